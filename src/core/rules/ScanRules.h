#pragma once

#include "core/base/Clock.h"
#include "core/list/SectionModel.h"

#include <string>
#include <string_view>
#include <vector>

namespace zelmox {

// What a failed fetch records when the page came but was empty.
inline constexpr const char* EmptyPageReason = "empty page";

// What the rule of a watch's scan type finds in a content: whether it differs from what the watch
// last recorded, and the digest the types 0, 1 and 4 keep; or, when the rule cannot be applied
// (the visible-text rule's region is not on the page, its filters do not parse), why, and then
// no change. A scan type outside 0..4 never reports a change. Touches nothing, so it may run on
// any thread.
struct RuleOutcome {
    bool Changed = false;
    std::string Digest;
    std::string Failure;
};

// contentType is the reply's Content-Type header value, whose charset the page's text is read in.
RuleOutcome CheckRule(const TWatch& watch, std::string_view content,
                      std::string_view contentType = {});

// Whether a rule that keeps a digest (0, 1, 4) or the size rule finds a change from one fetch of a
// page to the next, as a scan would: a page that changes at every load is one the rule cannot
// watch as it is. False for the other rules.
bool DiffersBetweenFetches(const TWatch& watch, std::string_view first, std::string_view second,
                           std::string_view contentType = {});

// A fetch that failed, for the reason given (or gave an empty page, or a page the rule could not
// be applied to): the row shows "?" and is no longer marked; the reason is recorded with its time
// and the failures in a row are counted.
void RecordFailedFetch(WatchRow& row, const std::string& reason, const Clock& clock);
// The reason of the watch's last failure without the time recorded before it (empty when none).
std::string_view LastFailureReason(const TWatch& watch);
// The watches of the list whose last fetch failed, in list order. Manual watches are left out: they
// are not scanned, so a reason one kept is no scan's.
std::vector<const TWatch*> FailedWatches(const SectionModel& model);

// A successful fetch whose content of this length gave the outcome: stamps the row, forgets the
// last failure and, on a change, raises the change level and moves digest, sizes, times and
// history along. Returns whether the content changed.
bool RecordFetchedContent(WatchRow& row, const RuleOutcome& outcome, std::size_t contentLength,
                          const Clock& clock);

} // namespace zelmox

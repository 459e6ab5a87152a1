/*
 * Applies a watch's scan rule to fetched content and writes the result into its grid row and
 * record. CheckRule only reads the watch and returns a RuleOutcome; RecordFetchedContent or
 * RecordFailedFetch then stores it, and the digest, sizes and change level they store are what the
 * next CheckRule compares against. DiffersBetweenFetches runs CheckRule twice to test a page
 * against itself, and FailedWatches collects the watches whose LastError holds a reason.
 */
#include "core/rules/ScanRules.h"

#include "core/filters/FilteredText.h"
#include "core/html/PageCharset.h"
#include "core/rules/Digest.h"

#include <limits>

namespace zelmox {

namespace {

bool KeepsDigest(std::int32_t scanType) {
    return scanType == ScanEntireFile || scanType == ScanTextBetweenTags ||
           scanType == ScanVisibleText;
}

} // namespace

RuleOutcome CheckRule(const TWatch& watch, std::string_view content, std::string_view contentType) {
    RuleOutcome outcome;
    switch (watch.ScanType) {
    case ScanEntireFile:
        outcome.Digest = MD5Print(MD5String(content));
        break;
    case ScanTextBetweenTags:
        outcome.Digest = ProcessNonTaggedContent(content);
        break;
    case ScanSizeComparison:
        // Compared with AfterSize, which RecordFetchedContent sets only on a change, so the size
        // rule reports any length other than the one last recorded.
        outcome.Changed = static_cast<std::int32_t>(content.size()) != watch.AfterSize;
        break;
    case ScanKeywords:
        // Not compared with anything kept: every scan whose content holds a keyword reports a
        // change.
        outcome.Changed = ProcessKeywords(content, watch.Keyword);
        break;
    case ScanVisibleText: {
        const FilteredText text = FilteredVisibleText(content, ContentTypeCharset(contentType),
                                                      watch.Address, FiltersOf(watch));
        if (!text.Failure.empty()) {
            outcome.Failure = text.Failure;
            // Leaves Changed false and Digest empty, so the digest comparison below is skipped.
            return outcome;
        }
        outcome.Digest = MD5Print(MD5String(text.Text));
        break;
    }
    default:
        break;
    }
    if (KeepsDigest(watch.ScanType)) {
        outcome.Changed = outcome.Digest != watch.MD5;
    }
    return outcome;
}

bool DiffersBetweenFetches(const TWatch& watch, std::string_view first, std::string_view second,
                           std::string_view contentType) {
    if (!KeepsDigest(watch.ScanType) && watch.ScanType != ScanSizeComparison) {
        return false;
    }
    // The copy takes the first fetch's digest and length as if they had been recorded, so the
    // second CheckRule compares the second fetch with the first rather than with the stored state.
    TWatch asFirst = watch;
    const RuleOutcome firstOutcome = CheckRule(asFirst, first, contentType);
    asFirst.MD5 = firstOutcome.Digest;
    asFirst.AfterSize = static_cast<std::int32_t>(first.size());
    const RuleOutcome secondOutcome = CheckRule(asFirst, second, contentType);
    // Two fetches that fail for the same reason count as no difference, since a failed outcome
    // never reports a change.
    return firstOutcome.Failure != secondOutcome.Failure || secondOutcome.Changed;
}

void RecordFailedFetch(WatchRow& row, const std::string& reason, const Clock& clock) {
    TWatchObject& object = row.Object;
    object.Changed = ChangedFailed;
    object.Highlighted = false;
    row.Cells[ColSortKey] = StatusSortKey::Failed;
    row.Cells[ColLastCheck] = GetTimeStamp(clock);
    object.Watch.LastError = GetTimeStamp(clock) + " " + reason;
    // Saturates instead of overflowing the signed counter.
    if (object.Watch.Failures < std::numeric_limits<std::int32_t>::max()) {
        ++object.Watch.Failures;
    }
}

std::string_view LastFailureReason(const TWatch& watch) {
    return SplitLastError(watch.LastError).Reason;
}

std::vector<const TWatch*> FailedWatches(const SectionModel& model) {
    std::vector<const TWatch*> failed;
    for (int tab = 0; tab < model.TabCount(); ++tab) {
        const Section& section = model.Tab(tab);
        // Starts at row 1, so row 0 of each section is never collected.
        for (int row = 1; row < section.RowCount(); ++row) {
            const TWatch& watch = section.Row(row).Object.Watch;
            if (section.Row(row).HoldsWatch() && watch.Manual == 0 &&
                !LastFailureReason(watch).empty()) {
                failed.push_back(&watch);
            }
        }
    }
    return failed;
}

bool RecordFetchedContent(WatchRow& row, const RuleOutcome& outcome, std::size_t contentLength,
                          const Clock& clock) {
    TWatchObject& object = row.Object;
    TWatch& watch = object.Watch;
    watch.LastScan = GetTimeStamp(clock);
    row.Cells[ColLastCheck] = GetTimeStamp(clock);
    watch.LastError.clear();
    watch.Failures = 0;
    // A failed row holds 999; resetting it means the first change after a failure is level 1, not
    // 1000.
    if (object.Changed >= ChangedFailed) {
        object.Changed = 0;
        object.Highlighted = false;
    }
    const std::string stamp = GetTimeStamp(clock);
    const bool changed = outcome.Changed;
    if (changed) {
        row.Cells[ColLastChange] = GetTimeStamp(clock);
        object.Highlighted = true;
        // The level climbs 1, 2, 3, 4 and then stays at 4.
        if (object.Changed != MaxChangeLevel) {
            ++object.Changed;
        }
        row.Cells[ColSortKey] = StatusSortKey::ForChangeLevel(object.Changed);
        if (KeepsDigest(watch.ScanType)) {
            watch.MD5 = outcome.Digest;
        }
        // Each old value is moved before it is overwritten: BeforeSize takes AfterSize and
        // BeforeChange takes LastChange.
        watch.BeforeSize = watch.AfterSize;
        watch.AfterSize = static_cast<std::int32_t>(contentLength);
        watch.BeforeChange = watch.LastChange;
        watch.LastChange = stamp;
        AddChangeHistory(object, stamp);
    }
    row.Cells[ColLastCheck] = GetTimeStamp(clock);
    return changed;
}

} // namespace zelmox

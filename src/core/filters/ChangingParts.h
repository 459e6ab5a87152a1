#pragma once

#include "core/filters/FilteredText.h"

#include <string>
#include <string_view>
#include <vector>

namespace zelmox {

// Filters that hide what changes on a page from one load to the next, found by comparing loads.
struct FilterProposals {
    // "Leave out" selectors, one element each ("#clock", "div.teaser").
    std::vector<std::string> Exclude;
    // Ignore patterns, each anchored on the words around a change within a line.
    std::vector<std::string> Ignore;
    // Whether, added to the filters they were found with, they make every load's text equal.
    bool Settled = false;
    // When they do not: lines that still differ between the loads, a few, each cut short.
    std::vector<std::string> Differing;

    bool operator==(const FilterProposals&) const = default;
};

// Compares the visible text of loads of one page, fetched a few seconds apart, and proposes
// filters for each part that differs: an ignore pattern where the difference lies within a line
// (its dates, times, numbers and tokens as the patterns of their kinds, the rest as written,
// with the unchanged word on either side, or the line's start or end, so that a change elsewhere
// on the line still shows), or a "Leave out" selector where lines
// differ as a whole (the innermost element with a stable name, StableSelector, that holds them
// all in each load, and less than half of either). Every proposal is one the filters accept, and
// the proposals are applied to the loads before they are given: Settled only when the loads then
// agree. Loads that agree give none, and Settled. Only one load's page is parsed at a time.
FilterProposals FindChangingParts(const std::vector<std::string>& loads,
                                  std::string_view headerCharset, std::string_view address,
                                  const TextFilters& filters);

// The filters with the proposals added: the selectors after the left-out list, the patterns after
// the ignore list.
TextFilters WithProposals(TextFilters filters, const FilterProposals& proposals);

} // namespace zelmox

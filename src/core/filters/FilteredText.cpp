/*
 * Turns a page into its filtered visible text: checks the filter lists, parses the page, picks
 * region and left-out elements, collects lines with optional link targets, then runs the ignore
 * patterns over each line. A FilteredPage holds either a failure reason or the kept lines, with
 * each line's holder beside it when asked; FilteredVisibleText wraps one for a single call.
 */
#include "core/filters/FilteredText.h"

#include "core/base/LineText.h"
#include "core/filters/ElementChoice.h"
#include "core/filters/IgnorePatterns.h"
#include "core/filters/LineCollector.h"
#include "core/filters/LinkResolver.h"
#include "core/filters/SelectorList.h"
#include "core/html/ParsedPage.h"

#include <optional>

namespace zelmox {

namespace {

// Resolved link targets may add this much to the page's own size.
constexpr std::size_t LinkBudgetBeyondPage = 1 << 20;

// A reason quotes a list edited by hand: it is cut and kept on one line.
constexpr std::size_t LongestReason = 200;

// Control characters become spaces after the cut to LongestReason characters, so the reason stays
// on one line.
std::string Reason(std::string_view what, std::string_view error) {
    return ControlsToSpaces(FirstCharacters(std::string(what) + std::string(error), LongestReason));
}

} // namespace

TextFilters FiltersOf(const TWatch& watch) {
    return {watch.Region, watch.Exclude, watch.Ignore, watch.LinkTargets != 0};
}

// The lists are checked in order, region, left-out, ignore, and only the first error is told; an
// empty string means all of them parse.
std::string FiltersError(const TextFilters& filters) {
    if (const std::string error = SelectorListError(filters.Region); !error.empty()) {
        return Reason("the region selector does not parse: ", error);
    }
    if (const std::string error = SelectorListError(filters.Exclude); !error.empty()) {
        return Reason("the left-out selector does not parse: ", error);
    }
    if (const std::string error = IgnoreListError(filters.Ignore); !error.empty()) {
        return Reason("an ignore pattern does not compile: ", error);
    }
    return {};
}

FilteredPage::FilteredPage(std::string_view page, std::string_view headerCharset,
                           std::string_view address, const TextFilters& filters, bool noteHolders) {
    // Every failure returns before lines are collected, so Text() then gives an empty string.
    failure_ = FiltersError(filters);
    if (!failure_.empty()) {
        return;
    }
    parsed_ = std::make_unique<ParsedPage>(page, headerCharset);
    const SelectorList exclude = ParseSelectorList(filters.Exclude);
    const ElementChoice choice(parsed_->Root(), ParseSelectorList(filters.Region), exclude);
    if (choice.HasRegion() && !choice.RegionFound()) {
        failure_ = std::string(RegionNotFoundReason) + (parsed_->Cut() ? PageCutReason : "");
        return;
    }
    // A left-out list that matches nothing fails only on a cut page; on a whole page it is
    // allowed.
    if (parsed_->Cut() && !exclude.Empty() && !choice.ExclusionFound()) {
        failure_ = std::string(ExcludedNotFoundReason) + PageCutReason;
        return;
    }
    std::optional<LinkResolver> links;
    if (filters.LinkTargets) {
        links.emplace(address);
    }
    // A 300000-byte page gives a link budget of 300000 + 1048576 = 1348576 bytes.
    LineCollector::Lines collected = CollectLines(parsed_->Root(), parsed_->MaxLines(),
                                                  {.Choice = &choice,
                                                   .Links = links ? &*links : nullptr,
                                                   .LinkBudget = page.size() + LinkBudgetBeyondPage,
                                                   .NoteHolders = noteHolders});
    const IgnorePatterns ignore(filters.Ignore);
    lines_.reserve(collected.Text.size());
    for (std::size_t i = 0; i < collected.Text.size(); ++i) {
        std::string& line = collected.Text[i];
        // A line is dropped only when Apply returns true and leaves it empty; one that Apply
        // returns false for stays, even when empty.
        if (ignore.Apply(line) && line.empty()) {
            continue;
        }
        lines_.push_back(std::move(line));
        // Holders are kept only when asked for, at the same index as their line in lines_.
        if (noteHolders) {
            holders_.push_back(std::move(collected.Holders[i]));
        }
    }
}

FilteredPage::~FilteredPage() = default;

std::string FilteredPage::Text() const {
    std::string text;
    for (const std::string& line : lines_) {
        // Lines are joined with a newline between them, none at the end.
        if (!text.empty()) {
            text += '\n';
        }
        text += line;
    }
    return text;
}

FilteredText FilteredVisibleText(std::string_view page, std::string_view headerCharset,
                                 std::string_view address, const TextFilters& filters) {
    const FilteredPage filtered(page, headerCharset, address, filters);
    return {filtered.Text(), filtered.Failure()};
}

} // namespace zelmox

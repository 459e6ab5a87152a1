/*
 * Compares two versions of one watch's page, off the window's thread. WatchDifferences records how
 * the watch's rule reads its pages; CompareVersions reads both versions, extracts their lines (in
 * parallel, through the filters for a visible-text watch) and diffs them, checking the stop token
 * between steps.
 */
#include "ui/viewers/DifferenceRequest.h"

#include "core/filters/VisibleText.h"

#include <filesystem>
#include <future>

namespace zelmox {

namespace {

// The lines a version is compared by, and why its filters gave none.
struct ComparedText {
    std::vector<std::string> Lines;
    std::string Failure;
};

ComparedText ExtractLines(const std::string& content, const DifferenceRequest& request) {
    // Without filters, lines come from the content by its kind, with no failure to report.
    if (!request.Filtered) {
        return {ComparedLines(content, request.Kind), {}};
    }
    // A stored copy keeps no reply header: its charset is the one the page declares.
    FilteredText filtered =
        FilteredVisibleText(content, {}, request.Filtered->Address, request.Filtered->Filters);
    ComparedText text{{}, std::move(filtered.Failure)};
    std::string_view rest = filtered.Text;
    // Splits on '\n': "a\n\nb" gives "a", "", "b", and a final newline adds no empty line.
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        text.Lines.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return text;
}

} // namespace

DifferenceRequest WatchDifferences(const TWatch& watch, PageVersion before, PageVersion after) {
    // Filters are set only for a visible-text watch; any other rule compares whole content by
    // kind.
    DifferenceRequest request{std::move(before), std::move(after), ContentOf(watch.Address), {}};
    if (watch.ScanType == ScanVisibleText) {
        request.Filtered = WatchTextFilters{FiltersOf(watch), watch.Address};
    }
    return request;
}

std::optional<std::string> PageVersion::TakeContent() {
    if (Fetched) {
        return std::move(Fetched);
    }
    std::error_code error;
    // The error_code overload means an unreadable path counts as not available instead of
    // throwing.
    if (Path.empty() || !std::filesystem::is_regular_file(Path, error)) {
        return std::nullopt;
    }
    return ReadWholeFile(Path);
}

DifferenceOutcome CompareVersions(DifferenceRequest request, std::stop_token stop) {
    DifferenceOutcome outcome;
    std::optional<std::string> before = request.Before.TakeContent();
    std::optional<std::string> after = request.After.TakeContent();
    outcome.BeforeAvailable = before.has_value();
    outcome.AfterAvailable = after.has_value();
    // Availability is reported even when the comparison does not go ahead.
    if (!before || !after || stop.stop_requested()) {
        return outcome;
    }
    // The text of a large page takes longest to extract: the two pages side by side.
    std::future<ComparedText> beforeText = std::async(std::launch::async, [&before, &request] {
        ComparedText text = ExtractLines(*before, request);
        // Each page's content is dropped once its lines are extracted, so that less is held during
        // the comparison.
        before.reset();
        return text;
    });
    ComparedText afterText = ExtractLines(*after, request);
    after.reset();
    const ComparedText extracted = beforeText.get();
    outcome.BeforeFailure = extracted.Failure;
    outcome.AfterFailure = afterText.Failure;
    if (stop.stop_requested()) {
        return outcome;
    }
    // The comparison checks the stop token itself; rows are kept only if it was not stopped by the
    // end.
    TextDifference difference = CompareTexts(extracted.Lines, afterText.Lines, WorkBudget(), stop);
    if (!stop.stop_requested()) {
        outcome.Rows.emplace(std::move(difference));
    }
    return outcome;
}

} // namespace zelmox

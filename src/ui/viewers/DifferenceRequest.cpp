#include "ui/viewers/DifferenceRequest.h"

#include "core/VisibleText.h"

#include <filesystem>
#include <future>

namespace zelmox {

std::optional<std::string> PageVersion::TakeContent() {
    if (Fetched) {
        return std::move(Fetched);
    }
    std::error_code error;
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
    if (!before || !after || stop.stop_requested()) {
        return outcome;
    }
    // The text of a large page takes longest to extract: the two pages side by side.
    std::future<std::vector<std::string>> beforeLines =
        std::async(std::launch::async, [&before, kind = request.Kind] {
            std::vector<std::string> lines = ComparedLines(*before, kind);
            before.reset();
            return lines;
        });
    std::vector<std::string> afterLines = ComparedLines(*after, request.Kind);
    after.reset();
    const std::vector<std::string> extracted = beforeLines.get();
    if (stop.stop_requested()) {
        return outcome;
    }
    TextDifference difference = CompareTexts(extracted, afterLines, WorkBudget(), stop);
    if (!stop.stop_requested()) {
        outcome.Rows.emplace(std::move(difference));
    }
    return outcome;
}

} // namespace zelmox

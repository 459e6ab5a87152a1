#pragma once

#include "core/filters/FilteredText.h"
#include "core/filters/PlainText.h"
#include "ui/viewers/DifferenceRows.h"

#include <optional>
#include <stop_token>
#include <string>

namespace zelmox {

// One side of a comparison: a stored copy, read when the comparison runs, or a page fetched just
// now. A stored copy with no path, or whose file is gone, is a version that is not available.
struct PageVersion {
    std::string Path;
    std::optional<std::string> Fetched;

    static PageVersion Stored(std::string path) { return {std::move(path), std::nullopt}; }
    static PageVersion Live(std::string content) { return {{}, std::move(content)}; }

    // The content (a fetched page is moved out), or nothing when the version is not available.
    std::optional<std::string> TakeContent();
};

// What a visible-text watch narrows its pages to, and the address its links resolve against.
struct WatchTextFilters {
    TextFilters Filters;
    std::string Address;
};

// Two versions of one watch to compare, and how its copies are read: a visible-text watch's by its
// filters, as its scans compare them.
struct DifferenceRequest {
    PageVersion Before;
    PageVersion After;
    SnapshotContent Kind = SnapshotContent::Html;
    std::optional<WatchTextFilters> Filtered = std::nullopt;
};

// The request that compares two versions of the watch as its rule does.
DifferenceRequest WatchDifferences(const TWatch& watch, PageVersion before, PageVersion after);

struct DifferenceOutcome {
    bool BeforeAvailable = false;
    bool AfterAvailable = false;
    // Why the filters gave no text of a version (its region is not on the page, say).
    std::string BeforeFailure;
    std::string AfterFailure;
    // Set when both versions are available and the work was not stopped.
    std::optional<DifferenceRows> Rows;
};

// Reads, extracts and compares; all the work of a comparison, for a worker thread. A stop request
// ends it at the next step with no rows.
DifferenceOutcome CompareVersions(DifferenceRequest request, std::stop_token stop);

} // namespace zelmox

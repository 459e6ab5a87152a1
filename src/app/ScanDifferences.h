#pragma once

#include <string>
#include <vector>

namespace zelmox {

class SectionModel;
class SnapshotStore;
struct TWatch;

// The line before the differences of a visible-text watch that says what its filters keep of the
// page ("Filters: watch only main; ignore 2 patterns"), ending in a line break.
std::string FiltersLine(const TWatch& watch);

// A unified difference of the visible text of two versions of the watch's page, headed by its
// address and the versions' names; a visible-text watch compares the text its filters leave, and
// says which filters apply. The lines are escaped for a terminal.
std::string VersionDifference(const TWatch& watch, const std::string& before,
                              const std::string& after, const std::string& beforeName,
                              const std::string& afterName);

// Tells which watches a scan changed (their change history moved on) and prints what changed in
// their visible text.
class ScanDifferences {
public:
    // Notes every row's change history before the scan.
    explicit ScanDifferences(const SectionModel& model);

    // For each watch changed since, once per set of snapshot files: a unified difference of the
    // visible text of its previous and current snapshots, headed by its address. A
    // visible-text watch compares the text its filters leave, and says which filters apply.
    std::string Differences(const SectionModel& model, const SnapshotStore& snapshots) const;

private:
    std::vector<std::vector<std::vector<std::string>>> histories_;
};

} // namespace zelmox

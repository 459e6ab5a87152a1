/*
 * Produces the text differences that zelmox-cli prints: VersionDifference compares two stored
 * copies of one watch's page, and ScanDifferences uses it after a scan. The constructor records
 * every row's change history beforehand; Differences then walks the same model, picks the watches
 * whose history changed, and diffs their previous and current snapshot files. Both calls index by
 * tab and row, so the model must keep its shape between them.
 */
#include "app/ScanDifferences.h"

#include "core/base/LineText.h"
#include "core/diff/LineDiff.h"
#include "core/filters/FilteredText.h"
#include "core/filters/VisibleText.h"
#include "core/list/SectionModel.h"
#include "core/snapshots/Snapshot.h"
#include "core/snapshots/SnapshotStore.h"

#include <set>

namespace zelmox {

namespace {

// What a watch compares of one copy of its page: the visible text, narrowed by its filters for the
// visible-text rule, or why the filters give none. The lines reach a terminal: each is escaped.
struct ComparedText {
    std::vector<std::string> Lines;
    std::string Failure;
};

ComparedText TextOfCopy(const TWatch& watch, const std::string& page) {
    ComparedText text;
    // Only the visible-text rule applies the watch's filters; other scan types compare every
    // visible line of the page.
    if (watch.ScanType == ScanVisibleText) {
        const FilteredPage filtered(page, {}, watch.Address, FiltersOf(watch));
        text.Failure = filtered.Failure();
        text.Lines = filtered.Lines();
    } else {
        text.Lines = VisibleLines(page);
    }
    for (std::string& line : text.Lines) {
        line = EscapeControls(line);
    }
    return text;
}

// Why a copy gives no text to compare, as a line; empty when it gives one.
std::string NoTextLine(const std::string& copy, const ComparedText& text) {
    return text.Failure.empty() ? std::string()
                                : "The " + copy + " copy gives no text: " + text.Failure + ".\n";
}

} // namespace

std::string VersionDifference(const TWatch& watch, const std::string& before,
                              const std::string& after, const std::string& beforeName,
                              const std::string& afterName) {
    const std::string address = EscapeControls(watch.Address);
    std::string out =
        "--- " + address + " (" + beforeName + ")\n+++ " + address + " (" + afterName + ")\n";
    // Only snapshots stored with the .html extension have visible text; any other gets just the
    // header and a note.
    if (SnapshotExtension(watch.Address) != ".html") {
        return out + "Not a web page: no text to compare.\n";
    }
    if (watch.ScanType == ScanVisibleText) {
        out += FiltersLine(watch);
    }
    const ComparedText beforeText = TextOfCopy(watch, before);
    const ComparedText afterText = TextOfCopy(watch, after);
    // If either copy gives no text, no diff is attempted; a line is added for each copy that
    // failed, and the other contributes an empty string.
    if (!beforeText.Failure.empty() || !afterText.Failure.empty()) {
        return out + NoTextLine(beforeName, beforeText) + NoTextLine(afterName, afterText);
    }
    WorkBudget budget;
    int wholeStretches = 0;
    // CompareLines matches the two line lists within a work budget, and UnifiedDifference turns
    // the match into hunks; no hunks means the texts agree.
    const std::string hunks =
        UnifiedDifference(beforeText.Lines, afterText.Lines,
                          CompareLines(beforeText.Lines, afterText.Lines, budget, wholeStretches));
    return out + (hunks.empty() ? "The visible text is the same.\n" : hunks);
}

std::string FiltersLine(const TWatch& watch) {
    std::vector<std::string> parts;
    if (!watch.Region.empty()) {
        parts.push_back("watch only " + watch.Region);
    }
    if (!watch.Exclude.empty()) {
        parts.push_back("leave out " + watch.Exclude);
    }
    if (!watch.Ignore.empty()) {
        parts.push_back("ignore " + std::to_string(watch.Ignore.size()) +
                        (watch.Ignore.size() == 1 ? " pattern" : " patterns"));
    }
    if (watch.LinkTargets != 0) {
        parts.push_back("link targets");
    }
    std::string line = "Filters: ";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        line += (i == 0 ? "" : "; ") + parts[i];
    }
    // Example: Region "main" and two ignore patterns give "Filters: watch only main; ignore 2
    // patterns"; a watch with no filter gives "Filters: none".
    return EscapeControls(parts.empty() ? line + "none" : line) + "\n";
}

ScanDifferences::ScanDifferences(const SectionModel& model) {
    for (int tab = 0; tab < model.TabCount(); ++tab) {
        const Section& section = model.Tab(tab);
        auto& rows = histories_.emplace_back();
        for (int row = 0; row < section.RowCount(); ++row) {
            // Row 0 gets an empty entry so that the inner vector's index equals the row number
            // used in Differences.
            rows.push_back(row == 0 ? std::vector<std::string>{}
                                    : section.Row(row).Object.ChangeHistory);
        }
    }
}

std::string ScanDifferences::Differences(const SectionModel& model,
                                         const SnapshotStore& snapshots) const {
    std::string out;
    std::set<std::string> shown;
    for (int tab = 0; tab < model.TabCount(); ++tab) {
        const Section& section = model.Tab(tab);
        for (int row = 1; row < section.RowCount(); ++row) {
            const TWatchObject& object = section.Row(row).Object;
            const auto& histories = histories_[static_cast<std::size_t>(tab)];
            // Rows that hold no watch, and watches whose change history equals the one noted
            // before the scan, are skipped.
            if (!section.Row(row).HoldsWatch() ||
                object.ChangeHistory == histories[static_cast<std::size_t>(row)]) {
                continue;
            }
            const TWatch& watch = object.Watch;
            const std::string previous = snapshots.FileName(watch, SuffixBefore);
            // Watches that share snapshot files produce the same previous file name; the set lets
            // only the first of them print a difference.
            if (!shown.insert(previous).second) {
                continue;
            }
            out += VersionDifference(watch, ReadWholeFile(previous),
                                     ReadWholeFile(snapshots.FileName(watch, SuffixAfter)),
                                     "previous", "current");
        }
    }
    return out;
}

} // namespace zelmox

/*
 * Turns a watch's stored fields and a section's rows into the text that the information page and
 * the statistics window show. WatchInformation builds labelled lines and, through
 * SnapshotFileName, checks whether the snapshot file behind each size exists in the data folder.
 * SizeText writes a byte count in bytes, K, MB or GB with a separator the caller gives.
 * StatisticsRow sums a section's rows into cells indexed by StatisticsColumn, so the enum's order
 * must match StatisticsHeader's.
 */
#include "core/rules/WatchFacts.h"

#include "core/snapshots/Snapshot.h"

#include <charconv>
#include <filesystem>

namespace zelmox {

namespace {

// A scan type outside the five known values shows as "...." and is not treated as an error.
std::string ScanTypeText(std::int32_t scanType) {
    switch (scanType) {
    case ScanEntireFile:
        return "Entire file.";
    case ScanTextBetweenTags:
        return "Only text between tags.";
    case ScanSizeComparison:
        return "Size comparison.";
    case ScanKeywords:
        return "Keyword scan.";
    case ScanVisibleText:
        return "Visible text.";
    default:
        return "....";
    }
}

// The missing flag is set when the file is absent, and also when exists fails: with an error code
// given it returns false instead of throwing.
InformationLine SizeLine(const char* label, std::int32_t size, const std::string& dataFolder,
                         const TWatch& watch, std::string_view suffix) {
    std::error_code error;
    const bool exists = std::filesystem::exists(SnapshotFileName(dataFolder, watch, suffix), error);
    return {label, std::to_string(size) + " bytes", !exists};
}

// Columns of StatisticsHeader.
enum StatisticsColumn : std::size_t {
    ColName,
    ColSize,
    ColWatches,
    ColLevel0,
    // Manual follows one column per change level from 0 to MaxChangeLevel. It lands on "Manual"
    // (index 8 of StatisticsHeader) only while MaxChangeLevel is 4.
    ColManual = ColLevel0 + MaxChangeLevel + 1,
    ColError,
};

} // namespace

std::vector<InformationLine> WatchInformation(const TWatchObject& object,
                                              const std::string& dataFolder) {
    const TWatch& watch = object.Watch;
    return {
        {"Description", watch.Description.empty() ? "<none>" : watch.Description},
        {"Address", watch.Address},
        {"Scan Type", ScanTypeText(watch.ScanType)},
        {"Added", watch.Added},
        {"Last Scan", std::string(LastCheckTime(watch))},
        {"Last Change", watch.LastChange},
        {"Before Change", watch.BeforeChange},
        SizeLine("Original Size", watch.OriginalSize, dataFolder, watch, SuffixOriginal),
        SizeLine("Before Size", watch.BeforeSize, dataFolder, watch, SuffixBefore),
        SizeLine("After Size", watch.AfterSize, dataFolder, watch, SuffixAfter),
        {"MD5", watch.MD5},
        {"Save Prefix", watch.AddressMD5},
    };
}

InformationLine VersionsLine(const HistoryUsage& usage, std::string_view decimalSeparator) {
    return {"Versions Kept",
            std::to_string(usage.Versions) + " (" + SizeText(usage.Bytes, decimalSeparator) + ")"};
}

std::vector<std::string> HistoryNewestFirst(const TWatchObject& object) {
    if (object.ChangeHistory.empty()) {
        return {"None available."};
    }
    // The reverse iterators copy the history back to front, so the entry appended last comes
    // first.
    return {object.ChangeHistory.rbegin(), object.ChangeHistory.rend()};
}

std::string SizeText(std::int64_t bytes, std::string_view decimalSeparator) {
    // Anything outside 1..1023 is divided. For example, 1536 bytes gives 1536/1024 = 1.5, written
    // as "1.50K", and 3 * 1024 * 1024 gives "3.00MB".
    if (bytes >= 1 && bytes <= 1023) {
        return std::to_string(bytes) + " bytes";
    }
    double value = static_cast<double>(bytes) / 1024.0;
    const char* unit = "K";
    if (bytes >= 1024LL * 1024 * 1024) {
        value = static_cast<double>(bytes) / (1024.0 * 1024.0 * 1024.0);
        unit = "GB";
    } else if (bytes >= 1024LL * 1024) {
        value = static_cast<double>(bytes) / (1024.0 * 1024.0);
        unit = "MB";
    }
    // to_chars ignores the C locale, which the window sets from the user's.
    char digits[64];
    // Fixed notation with two decimals always puts the point three characters from the end, which
    // the replace below relies on.
    const auto end =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2).ptr;
    std::string text(digits, end);
    // A small negative number rounds to zero, which has no sign.
    if (text == "-0.00") {
        text = "0.00";
    }
    // The '.' that to_chars wrote is swapped for the caller's separator, which may be more than
    // one character long.
    text.replace(text.size() - 3, 1, decimalSeparator);
    return text + unit;
}

std::array<std::string, StatisticsHeader.size()> StatisticsRow(const Section& section,
                                                               std::string_view decimalSeparator) {
    std::array<int, StatisticsHeader.size()> counts{};
    std::int64_t size = 0;
    // Row 0 is skipped, so the loop reads rows 1 to RowCount()-1; the Watches cell below reports
    // that same count.
    for (int row = 1; row < section.RowCount(); ++row) {
        const TWatchObject& object = section.Row(row).Object;
        size += object.Watch.AfterSize;
        // An unchanged manual watch counts as Manual, not level 0, while a changed manual watch
        // counts at its level. A Changed value outside 0..MaxChangeLevel that is not ChangedFailed
        // is counted in no column.
        if (object.Changed == 0 && object.Watch.Manual == 1) {
            ++counts[ColManual];
        } else if (object.Changed >= 0 && object.Changed <= MaxChangeLevel) {
            ++counts[ColLevel0 + static_cast<std::size_t>(object.Changed)];
        } else if (object.Changed == ChangedFailed) {
            ++counts[ColError];
        }
    }
    std::array<std::string, StatisticsHeader.size()> cells;
    cells[ColName] = section.Name;
    cells[ColSize] = SizeText(size, decimalSeparator);
    cells[ColWatches] = std::to_string(section.RowCount() - 1);
    // Every column from ColLevel0 on, Manual and Error included, is filled from counts. Those
    // entries of counts start at zero, so an unused column shows "0".
    for (std::size_t column = ColLevel0; column < cells.size(); ++column) {
        cells[column] = std::to_string(counts[column]);
    }
    return cells;
}

} // namespace zelmox

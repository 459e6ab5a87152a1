#include "app/WatchLookup.h"

#include "core/base/LineText.h"

#include <charconv>

namespace zelmox {

namespace {

std::optional<int> LineNumber(const std::string& name) {
    if (!name.starts_with('#')) {
        return std::nullopt;
    }
    int number = 0;
    const char* end = name.data() + name.size();
    const auto [at, error] = std::from_chars(name.data() + 1, end, number);
    if (error != std::errc() || at != end || at == name.data() + 1) {
        return 0;
    }
    return number;
}

} // namespace

std::optional<WatchPlace> FindWatch(const SectionModel& model, const std::string& name,
                                    std::string& error) {
    const std::optional<int> line = LineNumber(name);
    std::optional<WatchPlace> found;
    int lines = 0;
    int matches = 0;
    for (int tab = 0; tab < model.TabCount(); ++tab) {
        const Section& section = model.Tab(tab);
        for (int row = 1; row < section.RowCount(); ++row) {
            const WatchRow& watchRow = section.Row(row);
            if (!watchRow.HoldsWatch()) {
                continue;
            }
            ++lines;
            const bool match = line ? lines == *line : watchRow.Object.Watch.Address == name;
            if (match) {
                ++matches;
                found = WatchPlace{tab, row};
            }
        }
    }
    if (matches == 1) {
        return found;
    }
    const std::string shown = "\"" + EscapeControls(name) + "\"";
    if (matches > 1) {
        error = shown + " is the address of " + std::to_string(matches) +
                " watches: name one by its number (#N, its line of zelmox-cli list)";
    } else if (line && lines == 0) {
        error = shown + ": the list holds no watch";
    } else if (line) {
        error = shown + ": the list has " + std::to_string(lines) + " watches (#1 to #" +
                std::to_string(lines) + ")";
    } else {
        error = shown + " is no watch of the list";
    }
    return std::nullopt;
}

} // namespace zelmox

/*
 * Resolves the WATCH operand to a place in the list, either as "#N", the N-th watch in the order
 * of zelmox-cli list, or as an exact address, and words an error for each way that fails.
 */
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
    // A # followed by nothing, by a non-number or by trailing text gives 0, which is out of range,
    // so it gets the range message rather than an address lookup.
    if (error != std::errc() || at != end || at == name.data() + 1) {
        return 0;
    }
    return number;
}

} // namespace

std::vector<WatchPlace> NumberedWatches(const SectionModel& model) {
    std::vector<WatchPlace> places;
    for (int tab = 0; tab < model.TabCount(); ++tab) {
        const Section& section = model.Tab(tab);
        // Numbering runs across tabs in order, skipping row 0 and rows without a watch: with two
        // watches on the first tab, the first watch of the second tab is #3.
        for (int row = 1; row < section.RowCount(); ++row) {
            if (section.Row(row).HoldsWatch()) {
                places.push_back({tab, row});
            }
        }
    }
    return places;
}

std::optional<WatchPlace> FindWatch(const SectionModel& model, const std::string& name,
                                    std::string& error) {
    const std::optional<int> line = LineNumber(name);
    const std::vector<WatchPlace> places = NumberedWatches(model);
    const int lines = static_cast<int>(places.size());
    std::optional<WatchPlace> found;
    int matches = 0;
    if (line) {
        if (*line >= 1 && *line <= lines) {
            found = places[static_cast<std::size_t>(*line - 1)];
            matches = 1;
        }
    } else {
        // Every matching address is counted, so a shared address is reported as an error rather
        // than resolved to the last match.
        for (const WatchPlace& place : places) {
            if (model.Tab(place.Tab).Row(place.Row).Object.Watch.Address == name) {
                ++matches;
                found = place;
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

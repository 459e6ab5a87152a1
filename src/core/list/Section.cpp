/*
 * Stores a section's grid rows, with grid row n kept at rows_[n-1]. rows_ always holds at least
 * one entry, which is a placeholder with an empty address when the section is empty. AddWatchRow
 * fills the placeholder instead of appending after it. DeleteRow turns the last remaining row back
 * into a placeholder rather than erasing it, so the rule holds across any sequence of adds and
 * deletes.
 */
#include "core/list/Section.h"

#include <algorithm>
#include <utility>

namespace zelmox {

std::string StatusSortKey::ForChangeLevel(std::int32_t changed) {
    return std::to_string(changed);
}

// Calling Empty here makes the placeholder exist from construction onward.
Section::Section(int slot, std::string name) : Name(std::move(name)), slot_(slot) {
    Empty();
}

bool Section::IsEmpty() const {
    return rows_.size() == 1 && !rows_.front().HoldsWatch();
}

void Section::AddWatchRow(TWatchObject object, std::string sortKey) {
    WatchRow row;
    row.Cells[ColAddress] = object.Watch.Address;
    row.Cells[ColDescription] = object.Watch.Description;
    row.Cells[ColLastCheck] = LastCheckTime(object.Watch);
    row.Cells[ColLastChange] = object.Watch.LastChange;
    row.Cells[ColSortKey] = std::move(sortKey);
    row.Object = std::move(object);
    // Filling the placeholder in place makes the first watch of an empty section row 1, not row 2.
    if (IsEmpty()) {
        rows_.front() = std::move(row);
    } else {
        rows_.push_back(std::move(row));
    }
}

void Section::DeleteRow(int row) {
    if (!IsValidRow(row)) {
        return;
    }
    // The only row is cleared rather than erased, so that rows_ never becomes empty. Columns 0 to
    // 4 are blanked, the sort key is set back to "0" and the object is reset.
    if (rows_.size() == 1) {
        WatchRow& only = rows_.front();
        for (int column = ColStatus; column <= ColLastChange; ++column) {
            only.Cells[static_cast<std::size_t>(column)].clear();
        }
        only.Cells[ColSortKey] = StatusSortKey::ForChangeLevel(0);
        ResetWatch(only.Object);
        return;
    }
    // Converts the grid row to an index, so row 3 erases rows_[2].
    rows_.erase(rows_.begin() + (row - 1));
}

void Section::Empty() {
    rows_.assign(1, WatchRow{});
}

void Section::SortRows(int column, bool ascending) {
    const auto index = static_cast<std::size_t>(column);
    // Descending order swaps the operands instead of negating the test, which keeps equal rows in
    // their original order. Comparison is by bytes, so "10" sorts before "9".
    std::stable_sort(rows_.begin(), rows_.end(), [&](const WatchRow& a, const WatchRow& b) {
        return ascending ? a.Cells[index] < b.Cells[index] : b.Cells[index] < a.Cells[index];
    });
}

int Section::WatchCount() const {
    return static_cast<int>(std::count_if(rows_.begin(), rows_.end(),
                                          [](const WatchRow& r) { return r.HoldsWatch(); }));
}

int Section::HighlightedCount() const {
    return static_cast<int>(std::count_if(rows_.begin(), rows_.end(),
                                          [](const WatchRow& r) { return r.Object.Highlighted; }));
}

} // namespace zelmox

#pragma once

#include "core/list/Section.h"

#include <QAbstractTableModel>
#include <functional>

namespace zelmox {

// One section's rows as a table for its grid. The section stays the only copy of the data; the
// section tabs pass on what the workspace says changed in it.
class SectionTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The watch object of a row, for the painter of the status column.
    static constexpr int WatchRole = Qt::UserRole + 1;
    // The most characters a cell shows: more than the widest screen holds in the grid's font.
    static constexpr std::size_t LongestCellText = 4096;
    // The most characters of a failure's reason in the status cell's tooltip.
    static constexpr std::size_t LongestTipReason = 300;

    // nextCheck words when a watch is next due, for the tooltip of its "Last Check" cell.
    using NextCheckText = std::function<QString(const TWatch&)>;
    explicit SectionTableModel(const Section& section, NextCheckText nextCheck = {},
                               QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Grid row numbers count from 1 (row 0 is the header); table rows count from 0.
    static int TableRow(int gridRow) { return gridRow - 1; }
    static int GridRow(int tableRow) { return tableRow + 1; }

    void RowChanged(int gridRow);
    void AllRowsChanged();
    // A watch was appended as the last row (or took the empty section's placeholder row).
    void RowAppended();
    // A row is about to go from the section, and went.
    void RowAboutToBeDeleted(int gridRow);
    void RowDeleted();
    // The rows are about to be reordered, and were.
    void RowsAboutToBeReordered();
    void RowsReordered();

private:
    static QVariant FailureTip(const TWatchObject& object);
    // The status as words: "Unchanged", "Changed", "Changed 3 times", "Failed".
    static QString StatusWords(const TWatchObject& object);

    const Section& section_;
    NextCheckText nextCheck_;
    // The row count the views know of; the section's may run ahead until they are told.
    int rows_;
};

} // namespace zelmox

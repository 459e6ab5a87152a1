/*
 * Presents a Section as a Qt table model without copying it: cells, tooltips and accessible texts
 * are read from the section at each data call. rows_ is the count the views were last told of; the
 * Row methods, called by SectionTabs on the workspace's signals, wrap each change in Qt's begin
 * and end calls for insert, remove or reset and bring rows_ up to date. Table row r shows grid row
 * r + 1 of the section, because grid row 0 is the header.
 */
#include "ui/main/SectionTableModel.h"

#include "core/base/LineText.h"
#include "core/rules/ScanRules.h"
#include "ui/common/DisplayText.h"

namespace zelmox {

SectionTableModel::SectionTableModel(const Section& section, NextCheckText nextCheck,
                                     QObject* parent)
    : QAbstractTableModel(parent), section_(section), nextCheck_(std::move(nextCheck)),
      rows_(section.RowCount() - 1) {}

int SectionTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int SectionTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : GridColumnCount;
}

QVariant SectionTableModel::data(const QModelIndex& index, int role) const {
    // Indexes past rows_, or rows the section no longer holds, give no data while the section has
    // changed but the views have not yet been told.
    if (!index.isValid() || index.row() >= rows_ || !section_.IsValidRow(GridRow(index.row()))) {
        return {};
    }
    const WatchRow& row = section_.Row(GridRow(index.row()));
    if (role == Qt::DisplayRole && index.column() != ColStatus) {
        // Eliding and drawing measure every character of a text at each repaint: a cell is given
        // no more than it can show.
        return ShowText(
            FirstCharacters(row.Cells[static_cast<std::size_t>(index.column())], LongestCellText));
    }
    // The status column draws a picture: screen readers get its words and why a fetch failed.
    if (index.column() == ColStatus) {
        if (role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole) {
            return FailureTip(row.Object);
        }
        if (role == Qt::AccessibleTextRole) {
            return StatusWords(row.Object);
        }
    }
    // Only when a nextCheck function was given and the row holds a watch.
    if (role == Qt::ToolTipRole && index.column() == ColLastCheck && nextCheck_ &&
        row.HoldsWatch()) {
        return nextCheck_(row.Object.Watch);
    }
    if (role == WatchRole) {
        // The pointer points into the section itself, so a reader must use it before the section's
        // rows change.
        return QVariant::fromValue(static_cast<const void*>(&row));
    }
    return {};
}

QString SectionTableModel::StatusWords(const TWatchObject& object) {
    // Failed comes before every other state, and a count shows only while the row is highlighted.
    if (object.Changed == ChangedFailed) {
        return QStringLiteral("Failed");
    }
    if (!object.Highlighted || object.Changed <= 0) {
        return QStringLiteral("Unchanged");
    }
    // A Changed of 3 gives "Changed 3 times"; a Changed of 1 gives "Changed".
    return object.Changed == 1 ? QStringLiteral("Changed")
                               : QStringLiteral("Changed %1 times").arg(object.Changed);
}

// Why the "?" of a failed fetch is there.
QVariant SectionTableModel::FailureTip(const TWatchObject& object) {
    const TWatch& watch = object.Watch;
    // No tip unless the fetch failed and an error text was kept.
    if (object.Changed != ChangedFailed || watch.LastError.empty()) {
        return {};
    }
    const QString reason =
        ShowText(ControlsToSpaces(FirstCharacters(LastFailureReason(watch), LongestTipReason)));
    // With Failures at 4 the tip ends "(failed 4 scans in a row)"; a single failure shows the
    // reason alone.
    return watch.Failures > 1
               ? reason + QStringLiteral(" (failed %1 scans in a row)").arg(watch.Failures)
               : reason;
}

QVariant SectionTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The status header shows no text, since DisplayRole falls to the default, but names itself
    // "Status" to screen readers.
    if (orientation == Qt::Horizontal && role == Qt::AccessibleTextRole && section == ColStatus) {
        return QStringLiteral("Status");
    }
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
    case ColAddress:
        return QStringLiteral("Address");
    case ColDescription:
        return QStringLiteral("Description");
    case ColLastCheck:
        return QStringLiteral("Last Check");
    case ColLastChange:
        return QStringLiteral("Last Change");
    default:
        return QString();
    }
}

void SectionTableModel::RowChanged(int gridRow) {
    const int row = TableRow(gridRow);
    // Every column of the row is marked, the status picture included.
    emit dataChanged(index(row, 0), index(row, GridColumnCount - 1));
}

void SectionTableModel::AllRowsChanged() {
    emit dataChanged(index(0, 0), index(rowCount() - 1, GridColumnCount - 1));
}

void SectionTableModel::RowAppended() {
    const int rows = section_.RowCount() - 1;
    // When the count is unchanged the new watch took an existing row, so the last row is refreshed
    // instead of inserted.
    if (rows == rows_) {
        RowChanged(section_.RowCount() - 1);
        return;
    }
    // Inserts table rows rows_ to rows - 1, e.g. going from 4 to 5 rows inserts row 4; rows_ is
    // raised between begin and end so that rowCount gives the new count once endInsertRows runs.
    beginInsertRows({}, rows_, rows - 1);
    rows_ = rows;
    endInsertRows();
}

void SectionTableModel::RowAboutToBeDeleted(int gridRow) {
    // Opens a removal that RowDeleted closes after the section has dropped the row.
    beginRemoveRows({}, TableRow(gridRow), TableRow(gridRow));
}

void SectionTableModel::RowDeleted() {
    rows_ = section_.RowCount() - 1;
    endRemoveRows();
}

void SectionTableModel::RowsAboutToBeReordered() {
    // A reorder is treated as a full reset, which drops the views' selection.
    beginResetModel();
}

void SectionTableModel::RowsReordered() {
    rows_ = section_.RowCount() - 1;
    endResetModel();
}

} // namespace zelmox

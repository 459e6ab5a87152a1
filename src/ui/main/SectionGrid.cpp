/*
 * Sets up a QTableView for one section's SectionTableModel and keeps its column widths, sort
 * indicator and key handling. Rows cross between the model's 0-based table rows and the 1-based
 * grid rows through SectionTableModel's converters. Header clicks are only passed on as
 * SortRequested; the caller then asks NextSort for the column and direction, which also moves the
 * header's indicator. The widths are worked out again on each resize from the grid's width.
 */
#include "ui/main/SectionGrid.h"

#include "core/list/Section.h"
#include "ui/common/EnterKey.h"
#include "ui/main/SectionTableModel.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace zelmox {

namespace {

constexpr int StatusColumnWidth = 22;
constexpr int TimeColumnWidth = 113;
// The width kept out of the address and description split: the status column and both time columns
// (22 + 113 + 113 = 248) plus 25 more pixels.
constexpr int FixedColumnsWidth = 273;
constexpr int DefaultRowHeight = 19;

} // namespace

SectionGrid::SectionGrid(SectionTableModel* model, QAbstractItemDelegate* delegate,
                         bool firstSection, QWidget* parent)
    : QTableView(parent), model_(model) {
    setModel(model);
    setItemDelegate(delegate);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    // The sort key column holds what the status column sorts by and is never shown.
    setColumnHidden(ColSortKey, true);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(DefaultRowHeight);
    horizontalHeader()->setSortIndicatorShown(true);
    // Nothing is sorted until a header is clicked.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    horizontalHeader()->setMinimumSectionSize(StatusColumnWidth);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    // Where Tahoma is missing, a condensed face keeps the time stamps within their columns.
    QFont gridFont;
    gridFont.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"),
                          QStringLiteral("Liberation Sans")});
    gridFont.setPointSize(8);
    setFont(gridFont);
    // The first section gets a bold header and its own grid line and selection colours; every
    // other section gets white header sections.
    if (firstSection) {
        gridFont.setBold(true);
        horizontalHeader()->setFont(gridFont);
        setStyleSheet(QStringLiteral("QTableView { gridline-color: silver; "
                                     "selection-background-color: rgb(182, 202, 234); "
                                     "selection-color: black; }"));
    } else {
        horizontalHeader()->setStyleSheet(
            QStringLiteral("QHeaderView::section { background-color: white; }"));
    }
    // The clicked column goes out unchanged; the direction is not chosen here but in NextSort.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &SectionGrid::SortRequested);
    // Sets the widths once at construction, before any resize event arrives.
    TabSheetResize();
}

int SectionGrid::SelectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        return -1;
    }
    // The smallest selected row index is taken and turned into a grid row, so table row 0 comes
    // back as 1.
    int top = rows.constFirst().row();
    for (const QModelIndex& index : rows) {
        top = std::min(top, index.row());
    }
    return SectionTableModel::GridRow(top);
}

void SectionGrid::SelectRow(int gridRow) {
    selectRow(SectionTableModel::TableRow(gridRow));
}

int SectionGrid::AddressColumnWidth(int gridWidth) {
    // A grid narrower than 273 gives 0. For a width of 600, rest is 327 and half 163; both are
    // odd, so 164. For 602, rest is 329 and half 164 is even, so 164.
    const int rest = std::max(0, gridWidth - FixedColumnsWidth);
    const int half = rest / 2;
    // An odd rest is a half: round it to the even neighbour.
    return rest % 2 == 0 || half % 2 == 0 ? half : half + 1;
}

void SectionGrid::TabSheetResize() {
    // Description gets the same width as Address; the status and time columns keep fixed widths.
    const int addressWidth = AddressColumnWidth(width());
    setColumnWidth(ColStatus, StatusColumnWidth);
    setColumnWidth(ColAddress, addressWidth);
    setColumnWidth(ColDescription, addressWidth);
    setColumnWidth(ColLastCheck, TimeColumnWidth);
    setColumnWidth(ColLastChange, TimeColumnWidth);
}

SectionGrid::SortRequest SectionGrid::NextSort(int clickedColumn) {
    // The status column keeps its own direction flag apart from lastSortColumn_, so a status click
    // between two clicks on another column does not upset that column's toggling.
    if (clickedColumn == ColStatus) {
        // The status column sorts by its hidden key, and each click turns the direction.
        const SortRequest request{ColSortKey, statusAscending_};
        statusAscending_ = !statusAscending_;
        horizontalHeader()->setSortIndicator(ColStatus, request.Ascending ? Qt::AscendingOrder
                                                                          : Qt::DescendingOrder);
        return request;
    }
    // A new column starts ascending and a repeat click flips it; with lastSortColumn_ starting at
    // -1, the first click on any column sorts ascending, the second descending.
    const bool ascending = clickedColumn == lastSortColumn_ ? !lastAscending_ : true;
    lastSortColumn_ = clickedColumn;
    lastAscending_ = ascending;
    horizontalHeader()->setSortIndicator(clickedColumn,
                                         ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    return {clickedColumn, ascending};
}

void SectionGrid::resizeEvent(QResizeEvent* event) {
    // The base handler runs first, so width() already holds the new size when the widths are set.
    QTableView::resizeEvent(event);
    TabSheetResize();
}

void SectionGrid::keyPressEvent(QKeyEvent* event) {
    // Only a bare Delete is taken; Delete with any modifier goes on to the table view.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        emit DeleteKeyPressed();
        return;
    }
    // Enter goes out as a signal and is not passed to the base class.
    if (IsEnterKey(*event)) {
        emit EnterKeyPressed();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace zelmox

/*
 * Shows a modal table of statistics with one row per section of a SectionModel. The constructor
 * builds a read-only grid with one column per StatisticsHeader entry, fixed column widths and an
 * OK button that accepts the dialog. Fill writes the header labels and then one row per tab from
 * StatisticsRow. ShowStatistics calls Fill and then runs the dialog until it is closed.
 */
#include "ui/viewers/TfrmWatch.h"

#include "core/list/SectionModel.h"
#include "core/rules/WatchFacts.h"
#include "ui/common/DisplayText.h"
#include "ui/common/FixedSizeWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zelmox {

namespace {

// One width per header column, indexed by column number in the constructor; together they come to
// 681 pixels, within the grid's 705-pixel minimum width.
constexpr int ColumnWidths[StatisticsHeader.size()] = {190, 70, 53, 53, 53, 53, 53, 53, 53, 50};
constexpr int GridWidth = 705;
constexpr int GridHeight = 137;

} // namespace

TfrmWatch::TfrmWatch(QWidget* parent) : QDialog(parent), sgInfo_(new QTableWidget(this)) {
    setObjectName(QStringLiteral("frmWatch"));
    setWindowTitle(QStringLiteral("Info"));
    sgInfo_->setObjectName(QStringLiteral("sgInfo"));
    sgInfo_->setAccessibleName(QStringLiteral("Sections"));
    sgInfo_->setColumnCount(static_cast<int>(StatisticsHeader.size()));
    sgInfo_->verticalHeader()->hide();
    sgInfo_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgInfo_->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgInfo_->setAlternatingRowColors(true);
    sgInfo_->setFocusPolicy(Qt::NoFocus);
    // Row height follows the font: a 16-pixel font gives 22-pixel rows.
    sgInfo_->verticalHeader()->setDefaultSectionSize(sgInfo_->fontMetrics().height() + 6);
    sgInfo_->setMinimumSize(GridWidth, GridHeight);
    for (int column = 0; column < sgInfo_->columnCount(); ++column) {
        sgInfo_->setColumnWidth(column, ColumnWidths[column]);
    }
    auto* ok = new QPushButton(QStringLiteral("&OK"));
    ok->setObjectName(QStringLiteral("bOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(sgInfo_, 1);
    layout->addLayout(buttons);
    // The window keeps the larger of ClientWidth by ClientHeight and what the layout asks for, so
    // the grid and button are never cut off.
    FixWindowSize(*this, QSize(ClientWidth, ClientHeight).expandedTo(sizeHint()));
}

void TfrmWatch::Fill(const SectionModel& model) {
    QStringList header;
    for (const std::string_view title : StatisticsHeader) {
        // The explicit length is needed because a string_view need not end in a null character.
        header << QString::fromLatin1(title.data(), static_cast<qsizetype>(title.size()));
    }
    sgInfo_->setHorizontalHeaderLabels(header);
    // The default locale's decimal point goes to StatisticsRow, so a locale that writes commas
    // shows "1,5" rather than "1.5".
    const std::string separator = QLocale().decimalPoint().toStdString();
    // Setting the row count to the tab count drops rows left from an earlier fill; a model with no
    // tabs leaves only the header.
    sgInfo_->setRowCount(model.TabCount());
    for (int tab = 0; tab < model.TabCount(); ++tab) {
        const auto cells = StatisticsRow(model.Tab(tab), separator);
        for (int column = 0; column < sgInfo_->columnCount(); ++column) {
            // StatisticsRow must give at least one cell per header column, since cells is indexed
            // up to the column count; setItem replaces any item already at that place.
            auto* item = new QTableWidgetItem(ShowText(cells[static_cast<std::size_t>(column)]));
            // The first column keeps its left alignment; every other column is right-aligned so
            // the figures line up.
            if (column > 0) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            sgInfo_->setItem(tab, column, item);
        }
    }
}

void TfrmWatch::ShowStatistics(const SectionModel& model) {
    Fill(model);
    // Blocks until OK is pressed or the window is closed.
    exec();
}

} // namespace zelmox

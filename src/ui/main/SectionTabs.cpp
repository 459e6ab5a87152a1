/*
 * Keeps one tab page per workspace section, each holding a SectionGrid over a SectionTableModel
 * that reads its section directly. Workspace signals drive the pages: resets rebuild all of them,
 * additions and removals touch one page, and row signals are forwarded by tab index to that page's
 * table model. Grid events come back out as this widget's own signals, with double clicks and
 * Enter sharing one and sort and menu requests carrying the tab index or a screen point. All grids
 * share one WatchGridDelegate whose parent is this widget.
 */
#include "ui/main/SectionTabs.h"

#include "ui/common/DisplayText.h"
#include "ui/main/Images.h"
#include "ui/main/NextCheck.h"
#include "ui/main/SectionGrid.h"
#include "ui/main/SectionTabBar.h"
#include "ui/main/SectionTableModel.h"
#include "ui/main/WatchGridDelegate.h"
#include "workspace/Workspace.h"

#include <QVBoxLayout>

namespace zelmox {

SectionTabs::SectionTabs(Workspace& workspace, const TSettings& settings, QWidget* parent)
    : QTabWidget(parent), workspace_(workspace), settings_(settings),
      delegate_(new WatchGridDelegate(settings, this)) {
    setObjectName(QStringLiteral("pcMain"));
    // The custom bar is set before any tab exists.
    setTabBar(new SectionTabBar(this));
    // Pages are built from the sections the workspace holds now, before its signals are connected.
    Rebuild();
    ConnectWorkspace();
}

void SectionTabs::ConnectWorkspace() {
    // Each table model refers to its section directly, so the pages must be gone before the
    // sections are reset.
    connect(&workspace_, &Workspace::SectionsAboutToBeReset, this, &SectionTabs::RemoveAllPages);
    connect(&workspace_, &Workspace::SectionsReset, this, &SectionTabs::Rebuild);
    connect(&workspace_, &Workspace::SectionAdded, this, &SectionTabs::AppendSection);
    connect(&workspace_, &Workspace::SectionRemoved, this, &SectionTabs::RemovePage);
    connect(&workspace_, &Workspace::SectionRenamed, this,
            [this](int tab) { setTabText(tab, TabCaption(tab)); });
    connect(&workspace_, &Workspace::SectionMarkChanged, this, &SectionTabs::SetChangeImage);
    // Row signals reach pages by tab index, so the page order must match the workspace's section
    // order at all times.
    connect(&workspace_, &Workspace::RowChanged, this,
            [this](int tab, int row) { TableOf(tab).RowChanged(row); });
    connect(&workspace_, &Workspace::RowsChanged, this,
            [this](int tab) { TableOf(tab).AllRowsChanged(); });
    connect(&workspace_, &Workspace::RowAppended, this,
            [this](int tab) { TableOf(tab).RowAppended(); });
    connect(&workspace_, &Workspace::RowAboutToBeDeleted, this,
            [this](int tab, int row) { TableOf(tab).RowAboutToBeDeleted(row); });
    connect(&workspace_, &Workspace::RowDeleted, this,
            [this](int tab) { TableOf(tab).RowDeleted(); });
    connect(&workspace_, &Workspace::RowsAboutToBeReordered, this,
            [this](int tab) { TableOf(tab).RowsAboutToBeReordered(); });
    connect(&workspace_, &Workspace::RowsReordered, this, [this](int tab) {
        TableOf(tab).RowsReordered();
        // A reset drops the selection without a word.
        if (tab == currentIndex()) {
            emit SelectionChanged();
        }
    });
}

SectionTableModel& SectionTabs::TableOf(int tabIndex) const {
    // tabIndex must name an existing page, since the grid found there is dereferenced.
    return *Grid(tabIndex)->Model();
}

SectionGrid* SectionTabs::Grid(int tabIndex) const {
    QWidget* page = widget(tabIndex);
    // The grid is not stored; it is found among the page's children.
    return page == nullptr ? nullptr : page->findChild<SectionGrid*>();
}

QWidget* SectionTabs::MakePage(int tabIndex) {
    const Section& section = workspace_.Model().Tab(tabIndex);
    auto* page = new QWidget;
    // The section's slot is kept on the page as a property.
    page->setProperty("slot", section.Slot());
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tableModel = new SectionTableModel(
        section, [this](const TWatch& watch) { return NextCheckTip(workspace_, watch); }, page);
    // Slot 0 gets the first section's look. Object names are sg1 for slot 0 and sg plus slot + 1
    // otherwise, e.g. sg3 for slot 2.
    auto* grid = new SectionGrid(tableModel, delegate_, section.Slot() == 0, page);
    grid->setObjectName(section.Slot() == 0 ? QStringLiteral("sg1")
                                            : QStringLiteral("sg%1").arg(section.Slot() + 1));
    layout->addWidget(grid);
    connect(grid, &QTableView::doubleClicked, this, &SectionTabs::GridDoubleClicked);
    // Enter on a row takes the same path as a double click.
    connect(grid, &SectionGrid::EnterKeyPressed, this, &SectionTabs::GridDoubleClicked);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) {
        // The request's point is in viewport coordinates, so it is mapped from the viewport to the
        // screen.
        emit GridMenuRequested(grid->viewport()->mapToGlobal(at));
    });
    connect(grid, &SectionGrid::DeleteKeyPressed, this, &SectionTabs::DeleteKeyPressed);
    connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, page] {
        // Only a selection change on the shown page is reported.
        if (currentWidget() == page) {
            emit SelectionChanged();
        }
    });
    connect(grid, &SectionGrid::SortRequested, this,
            [this, page](int column) { emit SortRequested(indexOf(page), column); });
    return page;
}

// A section called "News & Weather" keeps its "&" on the tab.
QString SectionTabs::TabCaption(int tabIndex) const {
    return LiteralCaption(ShowText(workspace_.Model().Tab(tabIndex).Name));
}

int SectionTabs::SelectedRow() const {
    const SectionGrid* grid = ActiveGrid();
    return grid != nullptr ? grid->SelectedRow() : -1;
}

// The pages go before the sections they show.
void SectionTabs::RemoveAllPages() {
    // Signals are blocked so that removing tabs one by one emits no currentChanged for pages about
    // to go.
    const QSignalBlocker blocker(this);
    while (count() > 0) {
        QWidget* page = widget(count() - 1);
        removeTab(count() - 1);
        // removeTab does not delete the page, so it is deleted here, and its grid and model go
        // with it.
        delete page;
    }
}

void SectionTabs::Rebuild() {
    RemoveAllPages();
    {
        // Blocked so the added tabs emit no currentChanged each; a single currentChanged for the
        // active tab follows the block.
        const QSignalBlocker blocker(this);
        const SectionModel& model = workspace_.Model();
        for (int tab = 0; tab < model.TabCount(); ++tab) {
            addTab(MakePage(tab), TabCaption(tab));
            // Restores each tab's change icon from its section's mark.
            SetChangeImage(tab, model.Tab(tab).ChangeMark);
        }
        setCurrentIndex(model.ActiveTab());
    }
    emit currentChanged(currentIndex());
}

void SectionTabs::AppendSection(int tabIndex) {
    addTab(MakePage(tabIndex), TabCaption(tabIndex));
    // A new section becomes the shown tab.
    setCurrentIndex(tabIndex);
}

void SectionTabs::RemovePage(int tabIndex) {
    QWidget* page = widget(tabIndex);
    removeTab(tabIndex);
    delete page;
}

void SectionTabs::SetChangeImage(int tabIndex, bool changesFound) {
    // Without changes the icon is cleared with an empty QIcon.
    setTabIcon(tabIndex, changesFound ? TabChangedImage() : QIcon());
}

} // namespace zelmox

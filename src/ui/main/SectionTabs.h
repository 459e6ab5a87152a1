#pragma once

#include <QTabWidget>

namespace zelmox {

class SectionGrid;
class Workspace;
struct TSettings;

// The tab control pcMain: one page per section of the list, in the list's tab order, each holding
// the section's grid. The workspace's list stays the only copy of the sections; this class keeps
// the pages in step with what the workspace says changed.
class SectionTabs : public QTabWidget {
    Q_OBJECT

public:
    SectionTabs(Workspace& workspace, const TSettings& settings, QWidget* parent = nullptr);

    SectionGrid* Grid(int tabIndex) const;
    SectionGrid* ActiveGrid() const { return Grid(currentIndex()); }
    // The grid row selected in the shown section, or -1 when none is.
    int SelectedRow() const;
    // The image of a section whose last scan found changes.
    void SetChangeImage(int tabIndex, bool changesFound);

signals:
    void GridDoubleClicked();
    // The grid's pop-up menu was asked for at this point of the screen.
    void GridMenuRequested(const QPoint& globalPosition);
    // The selected row of the shown grid changed, by mouse, keyboard or command.
    void SelectionChanged();
    void DeleteKeyPressed();
    void SortRequested(int tabIndex, int column);

private:
    void ConnectWorkspace();
    // The table of a section's page; every section of the list has one.
    class SectionTableModel& TableOf(int tabIndex) const;
    QWidget* MakePage(int tabIndex);
    QString TabCaption(int tabIndex) const;
    void RemoveAllPages();
    // Every page anew from the list (after a load, a merge or a close).
    void Rebuild();
    void AppendSection(int tabIndex);
    void RemovePage(int tabIndex);

    Workspace& workspace_;
    const TSettings& settings_;
    class WatchGridDelegate* delegate_;
};

} // namespace zelmox

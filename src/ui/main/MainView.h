#pragma once

#include <QString>

class QWidget;

namespace zelmox {

// What the command classes may ask of the main window: which section is shown and which row is
// selected, and the few things they show there. They reach the list through the workspace and the
// user through the prompts port, never through the window itself.
class MainView {
public:
    // The direction a header click sorts a grid in, and the column it sorts on.
    struct SortOrder {
        int Column;
        bool Ascending;
    };

    virtual ~MainView() = default;

    virtual int ShownTab() const = 0;
    // The grid row selected in the shown section, or -1 when none is.
    virtual int SelectedRow() const = 0;
    virtual void SelectRow(int tab, int row) = 0;
    // The sort that a click on a grid's column header asks for.
    virtual SortOrder NextSort(int tab, int clickedColumn) = 0;

    virtual void SetTitle(const QString& title) = 0;
    // A word in the status bar that hover hints do not hide.
    virtual void ShowNotice(const QString& text) = 0;
    // Says so and answers true when the list is busy, before a command asks the user anything.
    virtual bool RefuseWhileBusy() = 0;
    // Whether "clear" is offered: after a clear it is not, until the selection or a scan's
    // changes offer it again.
    virtual void OfferClear(bool offered) = 0;
    // The window that the dialogs of a command belong to.
    virtual QWidget* DialogParent() = 0;
};

} // namespace zelmox

/*
 * Turns toolbar clicks, header clicks and grid double clicks into Workspace calls, asking the user
 * through UserPrompts for names and confirmations and reporting results through ReportResult or
 * the prompts. The view supplies the shown tab, the selected row and the next sort order. Its busy
 * refusal gates adding, deleting and sorting, while renaming and opening a watch go ahead without
 * it.
 */
#include "ui/main/SectionCommands.h"

#include "ui/common/DisplayText.h"
#include "ui/common/Ports.h"
#include "ui/main/CommandFeedback.h"
#include "ui/main/MainView.h"
#include "workspace/Workspace.h"

namespace zelmox {

SectionCommands::SectionCommands(Workspace& workspace, UserPrompts& prompts, MainView& view,
                                 ShellOpener& shell, QObject* parent)
    : QObject(parent), workspace_(workspace), prompts_(prompts), view_(view), shell_(shell) {}

bool SectionCommands::AddNewTab(const std::string& name) {
    const Result added = workspace_.AddSection(name);
    // A refusal while busy and a success both go to ReportResult; any other failure is shown as
    // information and returns false at once.
    if (!added.Ok && !added.RefusedWhileBusy) {
        // Twenty sections: the limit is said as information, not as an error.
        prompts_.Information(ShowText(added.Error));
        return false;
    }
    return ReportResult(added, prompts_, view_);
}

void SectionCommands::tbAddSectionClick() {
    if (view_.RefuseWhileBusy()) {
        return;
    }
    const QString name =
        prompts_.AskText(QStringLiteral("Section Name"), QStringLiteral("Name"), QString());
    // An empty name adds nothing.
    if (!name.isEmpty()) {
        AddNewTab(StoreText(name));
    }
}

void SectionCommands::tbRenameSectionClick() {
    const QString name =
        prompts_.AskText(QStringLiteral("New name for section"), QStringLiteral("Name"), QString());
    if (!name.isEmpty()) {
        workspace_.RenameSection(view_.ShownTab(), StoreText(name));
    }
}

void SectionCommands::tbDeleteSectionClick() {
    const int tab = view_.ShownTab();
    // Tab 0 is never deleted from here, and the tab test comes first, so the busy refusal is not
    // asked for it.
    if (tab <= 0 || view_.RefuseWhileBusy()) {
        return;
    }
    if (prompts_.AskYesNo(QStringLiteral("Are you sure you REALLY want to delete this section?"))) {
        ReportResult(workspace_.DeleteSection(tab), prompts_, view_);
    }
}

void SectionCommands::SortActiveGrid(int tabIndex, int column) {
    if (view_.RefuseWhileBusy()) {
        return;
    }
    // The view turns the clicked column into the column and direction to sort on.
    const MainView::SortOrder order = view_.NextSort(tabIndex, column);
    workspace_.SortSection(tabIndex, order.Column, order.Ascending);
}

void SectionCommands::sg1DblClick() {
    const int tab = view_.ShownTab();
    const int row = view_.SelectedRow();
    const Section& section = workspace_.Model().Tab(tab);
    // Rows outside the section, and rows that hold no watch, are ignored.
    if (!section.IsValidRow(row) || !section.Row(row).HoldsWatch()) {
        return;
    }
    // Opening a manual watch counts as checking it.
    workspace_.StampOpenedManualWatch(tab, row);
    // The address cell's text goes to the shell opener after the row has been stamped.
    shell_.RunProgram(ShowText(section.Row(row).Cells[ColAddress]));
}

} // namespace zelmox

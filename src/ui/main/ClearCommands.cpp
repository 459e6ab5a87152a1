/*
 * Turns the clear commands into workspace calls for the selected row, the shown section or the
 * whole list. Each is followed by Cleared, which resets the tray image and withdraws the clear
 * button's offer. The object is parented to the Tools menu it adds its two items to.
 */
#include "ui/main/ClearCommands.h"

#include "ui/main/MainView.h"
#include "ui/main/TrayCommands.h"
#include "workspace/Workspace.h"

#include <QMenu>

namespace zelmox {

ClearCommands::ClearCommands(Workspace& workspace, UserPrompts& prompts, MainView& view,
                             TrayCommands& tray, QMenu* toolsMenu)
    : QObject(toolsMenu), workspace_(workspace), prompts_(prompts), view_(view), tray_(tray) {
    toolsMenu->addAction(QStringLiteral("&Clear all"), this, &ClearCommands::miClearAllClick)
        ->setObjectName(QStringLiteral("miClearAll"));
    toolsMenu
        ->addAction(QStringLiteral("Clear all in the current &section"), this,
                    &ClearCommands::miClearThisTabClick)
        ->setObjectName(QStringLiteral("miClearThisTab"));
}

// The row is cleared even when it holds no watch (an empty section's placeholder).
void ClearCommands::sbClearClick() {
    const int tab = view_.ShownTab();
    const int row = view_.SelectedRow();
    // An invalid row gets a status-bar notice, and nothing is cleared.
    if (!workspace_.Model().Tab(tab).IsValidRow(row)) {
        view_.ShowNotice(QStringLiteral("Select the watch to clear first."));
        return;
    }
    workspace_.ClearWatch(tab, row);
    Cleared();
}

void ClearCommands::miClearAllClick() {
    // Clearing every section is the only clear that asks first; the current section clears without
    // a question.
    if (!prompts_.AskYesNo(QStringLiteral("Are you sure???"))) {
        return;
    }
    workspace_.ClearAll();
    Cleared();
}

void ClearCommands::miClearThisTabClick() {
    workspace_.ClearSection(view_.ShownTab());
    Cleared();
}

void ClearCommands::Cleared() {
    tray_.ShowIdleImage();
    view_.OfferClear(false);
}

} // namespace zelmox

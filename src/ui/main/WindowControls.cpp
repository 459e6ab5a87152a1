/*
 * Works out the enabled state of the window's controls from the list's activity, the selection and
 * two flags of its own (how the watch buttons follow and whether "clear" is offered), then hands
 * the result to the buttons, the tray, the views and the set-as-default action. Each event changes
 * the flags and then calls Update, which derives every state again.
 */
#include "ui/main/WindowControls.h"

#include "ui/main/AutoScanCommands.h"
#include "ui/main/SectionTabs.h"
#include "ui/main/ToolButtons.h"
#include "ui/main/TrayCommands.h"
#include "ui/main/ViewCommands.h"
#include "workspace/Workspace.h"

#include <QAction>

namespace zelmox {

WindowControls::WindowControls(const Workspace& workspace, const SectionTabs& tabs,
                               const AutoScanCommands& autoScan, Targets targets)
    : workspace_(workspace), tabs_(tabs), autoScan_(autoScan), targets_(targets) {}

void WindowControls::SelectionChanged() {
    const Section& section = workspace_.Model().Tab(tabs_.currentIndex());
    const int row = tabs_.SelectedRow();
    watchButtons_ = WatchButtons::FollowSelection;
    // "Clear" is offered only when the selected row exists and holds a watch.
    OfferClear(section.IsValidRow(row) && section.Row(row).HoldsWatch());
}

void WindowControls::BusyBegan() {
    watchButtons_ = WatchButtons::Off;
    Update();
}

void WindowControls::BusyEnded() {
    watchButtons_ = WatchButtons::On;
    OfferClear(true);
}

// After an add or an import the watch buttons follow the selection again; after a scan they
// stay on until it next changes.
void WindowControls::ActivityChanged() {
    // The previous activity is read before it is replaced, so that the check below knows which
    // activity just ended.
    const Activity ended = lastActivity_;
    lastActivity_ = workspace_.CurrentActivity();
    if (workspace_.IsBusy()) {
        BusyBegan();
        return;
    }
    BusyEnded();
    // After a scan SelectionChanged is skipped, so the watch buttons stay On until the selection
    // next changes.
    if (ended != Activity::Scanning) {
        SelectionChanged();
    }
}

void WindowControls::OfferClear(bool offered) {
    clearOffered_ = offered;
    Update();
}

void WindowControls::Update() {
    const int tab = tabs_.currentIndex();
    // With no tab shown currentIndex gives -1, so the first section is used for the row lookup;
    // ShownTab still receives -1.
    const Section& section = workspace_.Model().Tab(std::max(tab, 0));
    const int row = tabs_.SelectedRow();
    ControlInputs inputs;
    inputs.ListActivity = workspace_.CurrentActivity();
    inputs.AutoScanOn = autoScan_.IsOn();
    inputs.ShownTab = tab;
    // Null when nothing valid is selected.
    inputs.SelectedRow = section.IsValidRow(row) ? &section.Row(row) : nullptr;
    inputs.ClearOffered = clearOffered_;
    inputs.FileOpen = !workspace_.Model().CurrentFileName.empty();
    inputs.WatchButtonsFollow = watchButtons_;
    const ControlStates states = DeriveControlStates(inputs);
    targets_.Buttons.Apply(states);
    targets_.Tray.Apply(states);
    targets_.Views.Apply(states);
    targets_.SetAsDefault.setEnabled(states.SetAsDefault);
}

} // namespace zelmox

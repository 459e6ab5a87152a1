#pragma once

#include "ui/main/ControlState.h"

class QAction;

namespace zelmox {

class AutoScanCommands;
class SectionTabs;
class TrayCommands;
class ViewCommands;
class Workspace;
struct ToolButtons;

// The enabled state of the main window's buttons, menu items and tray items. It keeps what they
// follow besides the list and the selection (which watch buttons a busy time switched off or on,
// whether "clear" is offered) and applies what DeriveControlStates makes of it all.
class WindowControls {
public:
    // Where the states go.
    struct Targets {
        const ToolButtons& Buttons;
        const TrayCommands& Tray;
        const ViewCommands& Views;
        QAction& SetAsDefault;
    };

    WindowControls(const Workspace& workspace, const SectionTabs& tabs,
                   const AutoScanCommands& autoScan, Targets targets);

    // The selected row or the shown section changed: the watch buttons follow the selection, and
    // "clear" is offered for a watch.
    void SelectionChanged();
    // A scan, an add, an import or automatic scanning began: the watch buttons go off.
    void BusyBegan();
    // It ended: every watch button comes back, until the selection next changes.
    void BusyEnded();
    // The list's activity changed: a busy time began or ended.
    void ActivityChanged();
    void OfferClear(bool offered);
    // Derives every state anew and applies it.
    void Update();

private:
    const Workspace& workspace_;
    const SectionTabs& tabs_;
    const AutoScanCommands& autoScan_;
    Targets targets_;
    WatchButtons watchButtons_ = WatchButtons::Off;
    bool clearOffered_ = false;
    // What the list was busy with last.
    Activity lastActivity_ = Activity::Idle;
};

} // namespace zelmox

#pragma once

#include "workspace/Activity.h"

namespace zelmox {

struct WatchRow;

// What the four watch buttons of the bottom bar ("compare", "info", "clear", "edit") follow: off
// from the moment automatic scanning, a scan, an add or an import starts; all on when a scan ends
// or automatic scanning is switched off; and the selected row from the next change of the
// selection or the shown section.
enum class WatchButtons { Off, On, FollowSelection };

// What the enabled state of the window's controls depends on.
struct ControlInputs {
    Activity ListActivity = Activity::Idle;
    bool AutoScanOn = false;
    int ShownTab = 0;
    // The selected row of the shown section, the empty placeholder of a section included; null
    // when none is selected.
    const WatchRow* SelectedRow = nullptr;
    // "clear" was offered (by the selection, a scan's changes or the end of a busy time), and no
    // clear came since.
    bool ClearOffered = false;
    // A data file is open (not merged into, not closed).
    bool FileOpen = false;
    WatchButtons WatchButtonsFollow = WatchButtons::FollowSelection;
};

// Which controls can be used. Automatic scanning leaves only its own tool button (and the tray's
// "stop"); a scan, an add or an import leaves none of the tool buttons and no edit; Stop only
// while a scan runs.
struct ControlStates {
    bool Save = false;
    bool Scan = false;
    bool ScanCurrent = false;
    bool AutoScan = false;
    bool AddWatch = false;
    bool DeleteWatch = false;
    bool AddSection = false;
    bool DeleteSection = false;
    bool RenameSection = false;
    bool Compare = false;
    bool Info = false;
    bool Clear = false;
    bool Edit = false;
    bool Stop = false;
    bool TrayStart = false;
    bool TrayStop = false;
    bool SetAsDefault = false;
    // Items of a grid's pop-up menu.
    bool Differences = false;
    bool Information = false;

    bool operator==(const ControlStates&) const = default;
};

ControlStates DeriveControlStates(const ControlInputs& inputs);

// Whether a row's stored versions can be compared: a watch that scans fetch (a manual watch has
// no copies). The compare button and the grids' "Differences" both follow it.
bool CanCompareVersions(const WatchRow* row);

} // namespace zelmox

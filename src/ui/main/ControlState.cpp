#include "ui/main/ControlState.h"

#include "core/filters/PlainText.h"
#include "core/list/Section.h"

namespace zelmox {

bool CanCompareVersions(const WatchRow* row) {
    return row != nullptr && row->HoldsWatch() && row->Object.Watch.Manual != 1;
}

ControlStates DeriveControlStates(const ControlInputs& inputs) {
    const bool idle = inputs.ListActivity == Activity::Idle;
    // The tool buttons: off while the list is busy, and while automatic scanning is on but for
    // automatic scanning's own button, which stays to switch it off.
    const bool tools = idle && !inputs.AutoScanOn;
    const WatchRow* row = inputs.SelectedRow;
    const bool holdsWatch = row != nullptr && row->HoldsWatch();
    ControlStates states;
    states.Save = tools;
    states.Scan = tools;
    states.ScanCurrent = tools;
    states.AutoScan = idle;
    states.AddWatch = tools;
    states.DeleteWatch = tools;
    states.AddSection = tools;
    states.DeleteSection = tools && inputs.ShownTab > 0;
    states.RenameSection = tools;
    switch (inputs.WatchButtonsFollow) {
    case WatchButtons::Off:
        break;
    case WatchButtons::On:
        states.Compare = states.Info = states.Edit = true;
        states.Clear = inputs.ClearOffered;
        break;
    case WatchButtons::FollowSelection:
        // Looking at a watch and clearing its mark change no row or section, so they stay
        // usable while the list is busy; an edit waits.
        states.Compare = CanCompareVersions(row);
        states.Info = holdsWatch;
        states.Clear = inputs.ClearOffered;
        states.Edit = idle && holdsWatch;
        break;
    }
    states.Stop = inputs.ListActivity == Activity::Scanning;
    states.TrayStart = !inputs.AutoScanOn;
    states.TrayStop = inputs.AutoScanOn;
    states.SetAsDefault = inputs.FileOpen;
    // Only a page or a plain text has words to compare.
    states.Differences =
        CanCompareVersions(row) && ContentOf(row->Object.Watch.Address) != SnapshotContent::Other;
    // Unlike the "info" button, the menu also shows the page of an empty section's placeholder.
    states.Information = row != nullptr;
    return states;
}

} // namespace zelmox

/*
 * Both starts share one helper that gets the Workspace scan method as a member pointer, runs it
 * after the busy check and shows a failed start's error as a notice.
 */
#include "ui/main/ScanStart.h"

#include "ui/common/DisplayText.h"
#include "ui/main/MainView.h"
#include "workspace/Workspace.h"

namespace zelmox {

namespace {

bool Started(Workspace& workspace, MainView& view, Result (Workspace::*scan)()) {
    // The view's busy refusal is asked only when no scan runs; during a scan the workspace call
    // itself decides, and its error becomes the notice.
    if (!workspace.IsScanning() && view.RefuseWhileBusy()) {
        return false;
    }
    const Result started = (workspace.*scan)();
    if (!started.Ok) {
        view.ShowNotice(ShowText(started.Error));
    }
    return started.Ok;
}

} // namespace

bool StartScan(Workspace& workspace, MainView& view, bool allSections) {
    return Started(workspace, view,
                   allSections ? &Workspace::ScanAll : &Workspace::ScanShownSection);
}

bool StartTimedScan(Workspace& workspace, MainView& view) {
    return Started(workspace, view, &Workspace::ScanTimed);
}

} // namespace zelmox

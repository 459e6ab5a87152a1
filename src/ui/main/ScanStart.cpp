#include "ui/main/ScanStart.h"

#include "ui/common/DisplayText.h"
#include "ui/main/MainView.h"
#include "workspace/Workspace.h"

namespace zelmox {

bool StartScan(Workspace& workspace, MainView& view, bool allSections) {
    if (!workspace.IsScanning() && view.RefuseWhileBusy()) {
        return false;
    }
    const Result started = allSections ? workspace.ScanAll() : workspace.ScanShownSection();
    if (!started.Ok) {
        view.ShowNotice(ShowText(started.Error));
    }
    return started.Ok;
}

} // namespace zelmox

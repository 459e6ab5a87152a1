#pragma once

#include "workspace/DesktopNotice.h"

namespace zelmox {

class Workspace;

// The desktop notices of a scan run from the command line: one per page that crosses the failure
// threshold or answers again while it runs, and one naming the changed watches when it ends.
// Nothing stays to answer a button, so the notices offer none.
class ScanNotices {
public:
    ScanNotices(Workspace& workspace, Notifier& notifier);

    // After the scan: the notice of its changes, when it found any.
    void TellChanges();

private:
    Workspace& workspace_;
    Notifier& notifier_;
};

} // namespace zelmox

#pragma once

namespace zelmox {

class FreedesktopNotifier;
class Workspace;

// The desktop notices of a scan run from the command line: one per page that crosses the failure
// threshold or answers again while it runs, and one naming the changed watches when it ends.
// Nothing stays to answer a button, so the notices offer none.
class ScanNotices {
public:
    ScanNotices(Workspace& workspace, FreedesktopNotifier& notifier);

    // After the scan: the notice of its changes, when it found any; returns once the service has
    // answered every notice of the scan, so that none is cut off when the tool ends.
    void TellChanges();

private:
    Workspace& workspace_;
    FreedesktopNotifier& notifier_;
};

} // namespace zelmox

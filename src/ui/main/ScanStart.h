#pragma once

namespace zelmox {

class MainView;
class Workspace;

// Starts a scan of every section, or of the shown one, and says in the status bar why it did not
// start (a scan already runs, an add or an import runs, another program holds the list). True
// when it started.
bool StartScan(Workspace& workspace, MainView& view, bool allSections);
// The same for the scan of an Auto Scan tick.
bool StartTimedScan(Workspace& workspace, MainView& view);

} // namespace zelmox

#pragma once

#include <QString>
#include <QStringList>

namespace zelmox {

// What the command line asks of the program.
struct StartupOptions {
    bool SilentScan = false;

    // "silentscan" as a whole argument, exactly, in any position.
    static StartupOptions FromArguments(const QStringList& arguments);
};

class FileCommands;
class MainView;
class UserPrompts;
class Workspace;

// What the window does once it first shows: it opens the default data file, and scans after
// loading it when the settings ask, and then scans again for "silentscan". The scans run one
// after another.
class StartupScans {
public:
    StartupScans(Workspace& workspace, UserPrompts& prompts, MainView& view, FileCommands& files,
                 bool silentScan);

    // The settings are read: the default file is opened and the scans begin.
    void Start();
    // A scan ended: the next start-up scan, if one is due.
    void ScanFinished();
    // The silent scan runs: its changes are announced even with the window shown.
    bool SilentScanRunning() const { return silentScanRunning_; }

private:
    void RunNext();
    // Opens a list as the window starts, and plans its scan where the settings ask for one.
    void OpenAtStart(const QString& path);

    Workspace& workspace_;
    UserPrompts& prompts_;
    MainView& view_;
    FileCommands& files_;
    bool silentScan_;
    int pending_ = 0;
    bool silentScanRunning_ = false;
};

} // namespace zelmox

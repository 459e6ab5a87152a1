/*
 * Reads the "silentscan" argument and runs the window's start-up: it opens the default data file,
 * or else the most recently used one, and counts the scans still due in pending_. RunNext starts
 * one only while no scan runs, and ScanFinished, called after each scan ends, starts the next.
 */
#include "ui/main/StartupScans.h"

#include "ui/common/DisplayText.h"
#include "ui/common/Ports.h"
#include "ui/main/FileCommands.h"
#include "ui/main/ScanStart.h"
#include "workspace/Workspace.h"

#include <QFileInfo>
#include <QStringList>

namespace zelmox {

StartupOptions StartupOptions::FromArguments(const QStringList& arguments) {
    StartupOptions options;
    // mid(1) skips argument zero, the program's own path.
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QLatin1String("silentscan")) {
            options.SilentScan = true;
        }
    }
    return options;
}

StartupScans::StartupScans(Workspace& workspace, UserPrompts& prompts, MainView& view,
                           FileCommands& files, bool silentScan)
    : workspace_(workspace), prompts_(prompts), view_(view), files_(files),
      silentScan_(silentScan) {}

void StartupScans::Start() {
    MainWindowValues& values = workspace_.WindowValues();
    const TSettings& settings = workspace_.Settings();
    if (!values.DefaultFilename.empty()) {
        const QString path = QString::fromStdString(values.DefaultFilename);
        if (QFileInfo::exists(path)) {
            OpenAtStart(path);
        } else {
            prompts_.Error(QStringLiteral("Cannot find Zelmox file \"") + ShortenedName(path) +
                           QStringLiteral("\"."));
            // The window values, saved when the window closes, stop naming the missing file.
            values.DefaultFilename.clear();
        }
    } else if (settings.RecentlyCount > 0 && !settings.Recent[0].empty()) {
        // Without a default file the window comes back with the list it last had open, rather
        // than empty; one since removed is simply not opened.
        const QString last = QString::fromStdString(settings.Recent[0]);
        if (QFileInfo::exists(last)) {
            OpenAtStart(last);
        }
    }
    if (silentScan_) {
        ++pending_;
    }
    RunNext();
}

void StartupScans::OpenAtStart(const QString& path) {
    // Only a load that succeeded plans a scan.
    if (files_.LoadDataFile(path) && workspace_.Settings().AutoScanAfterLoad) {
        ++pending_;
    }
}

void StartupScans::ScanFinished() {
    silentScanRunning_ = false;
    RunNext();
}

void StartupScans::RunNext() {
    // A scan already running holds the queue back; its end calls ScanFinished, which comes back
    // here.
    if (pending_ == 0 || workspace_.IsScanning()) {
        return;
    }
    --pending_;
    // The last start-up scan is the silent one when "silentscan" was given.
    silentScanRunning_ = silentScan_ && pending_ == 0;
    StartScan(workspace_, view_, true);
}

} // namespace zelmox

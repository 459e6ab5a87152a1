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
    if (!values.DefaultFilename.empty()) {
        const QString path = QString::fromStdString(values.DefaultFilename);
        if (QFileInfo::exists(path)) {
            if (files_.LoadDataFile(path) && workspace_.Settings().AutoScanAfterLoad) {
                ++pending_;
            }
        } else {
            prompts_.Error(QStringLiteral("Cannot find Zelmox file \"") + ShortenedName(path) +
                           QStringLiteral("\"."));
            values.DefaultFilename.clear();
        }
    }
    if (silentScan_) {
        ++pending_;
    }
    RunNext();
}

void StartupScans::ScanFinished() {
    silentScanRunning_ = false;
    RunNext();
}

void StartupScans::RunNext() {
    if (pending_ == 0 || workspace_.IsScanning()) {
        return;
    }
    --pending_;
    // The last start-up scan is the silent one when "silentscan" was given.
    silentScanRunning_ = silentScan_ && pending_ == 0;
    StartScan(workspace_, view_, true);
}

} // namespace zelmox

#pragma once

#include "ui/common/Ports.h"
#include "workspace/DesktopNotice.h"

namespace zelmox {

// The outside world handed to the main window. Any port left empty is filled by the window with
// its Qt implementation; tests hand in doubles.
struct MainWindowPorts {
    UserPrompts* Prompts = nullptr;
    SoundPlayer* Sounds = nullptr;
    ShellOpener* Shell = nullptr;
    TrayIcon* Tray = nullptr;
    Notifier* Notices = nullptr;
};

} // namespace zelmox

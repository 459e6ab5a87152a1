#pragma once

#include "ui/common/Ports.h"

#include <QObject>

class QMenuBar;

namespace zelmox {

class Workspace;

// The Edit menu: the settings dialog.
class SettingsCommands : public QObject {
    Q_OBJECT

public:
    // Adds the Edit menu with "Settings" (F10) to the menu bar; window owns the dialog.
    SettingsCommands(Workspace& workspace, UserPrompts& prompts, SoundPlayer& sounds,
                     HelpOpener help, QWidget* window, QMenuBar* menuBar);

    void Settings1Click();
    // True when the dialog was closed with "Save".
    bool ShowSettingsDialog();

private:
    Workspace& workspace_;
    UserPrompts& prompts_;
    SoundPlayer& sounds_;
    HelpOpener help_;
    QWidget* window_;
};

} // namespace zelmox

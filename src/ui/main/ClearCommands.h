#pragma once

#include <QObject>

namespace zelmox {

class MainView;
class TrayCommands;
class UserPrompts;
class Workspace;

// Clearing the change marks of the selected watch, of the shown section or of every section.
class ClearCommands : public QObject {
    Q_OBJECT

public:
    ClearCommands(Workspace& workspace, UserPrompts& prompts, MainView& view, TrayCommands& tray,
                  QObject* parent);

    void sbClearClick();
    void miClearAllClick();
    void miClearThisTabClick();

private:
    // The tray image and the "clear" button after any clear.
    void Cleared();

    Workspace& workspace_;
    UserPrompts& prompts_;
    MainView& view_;
    TrayCommands& tray_;
};

} // namespace zelmox

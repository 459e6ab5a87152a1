#pragma once

#include <QObject>

class QMenu;

namespace zelmox {

class MainView;
class TrayCommands;
class UserPrompts;
class Workspace;

// Clearing the change marks of the selected watch, of the shown section or of every section.
class ClearCommands : public QObject {
    Q_OBJECT

public:
    // Adds "Clear all" and "Clear all in the current section" to the Tools menu.
    ClearCommands(Workspace& workspace, UserPrompts& prompts, MainView& view, TrayCommands& tray,
                  QMenu* toolsMenu);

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

#pragma once

#include <QObject>

class QAction;
class QMenu;

namespace zelmox {

class MainView;
class UserPrompts;
class Workspace;

// The File menu's exchange of address lists: "Export List" writes every watch's address to a
// text file, "Import Watches" makes watches of the shown section from one.
class ListCommands : public QObject {
    Q_OBJECT

public:
    // Adds the two commands to the File menu, before `before`.
    ListCommands(Workspace& workspace, UserPrompts& prompts, MainView& view, QMenu* fileMenu,
                 QAction* before);

    void Export1Click();
    void Import1Click();

private:
    Workspace& workspace_;
    UserPrompts& prompts_;
    MainView& view_;
};

} // namespace zelmox

#pragma once

#include <QObject>

namespace zelmox {

class MainView;
class UserPrompts;
class Workspace;

// Another program (the timer's scan, zelmox-cli, an editor) changed the open file: a list with
// nothing unsaved is read again at once, keeping the shown section and the selected row where
// they still exist; one with changes of its own is read again only when the user agrees.
class FileReload : public QObject {
    Q_OBJECT

public:
    FileReload(Workspace& workspace, UserPrompts& prompts, MainView& view,
               QObject* parent = nullptr);

private:
    void FileChanged();
    void ReadAgain();

    Workspace& workspace_;
    UserPrompts& prompts_;
    MainView& view_;
};

} // namespace zelmox

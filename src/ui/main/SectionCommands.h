#pragma once

#include <QObject>
#include <string>

namespace zelmox {

class MainView;
class ShellOpener;
class UserPrompts;
class Workspace;

// Adding, renaming, deleting and sorting sections, and opening a watch from its grid.
class SectionCommands : public QObject {
    Q_OBJECT

public:
    SectionCommands(Workspace& workspace, UserPrompts& prompts, MainView& view, ShellOpener& shell,
                    QObject* parent);

    // Adds a section named so, or says why not; false when none was added.
    bool AddNewTab(const std::string& name);

    void tbAddSectionClick();
    void tbRenameSectionClick();
    void tbDeleteSectionClick();
    // A click on the header of a column of a section's grid.
    void SortActiveGrid(int tabIndex, int column);
    void sg1DblClick();

private:
    Workspace& workspace_;
    UserPrompts& prompts_;
    MainView& view_;
    ShellOpener& shell_;
};

} // namespace zelmox

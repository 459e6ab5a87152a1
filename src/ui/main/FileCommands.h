#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;

namespace zelmox {

class MainView;
class TrayCommands;
class UserPrompts;
class Workspace;

// The File menu's data-file commands, the recent-file list, the window title and the question
// asked before a list would be lost.
class FileCommands : public QObject {
    Q_OBJECT

public:
    static constexpr const char* DataFileFilter = "Zelmox Data Files (*.zelmox)";

    // Adds the commands to the File menu.
    FileCommands(Workspace& workspace, UserPrompts& prompts, MainView& view, TrayCommands& tray,
                 QMenu* fileMenu);

    void Load1Click();
    void Merge1Click();
    void NewClick();
    enum class SaveOutcome { Saved, Cancelled, Failed };

    SaveOutcome Save1Click();
    SaveOutcome SaveAs1Click();
    void miSetAsDefaultClick();
    void MenuOpenRecent(int number);
    void BuildRecentDocsMenu();
    // Whether the window may close.
    bool FormCloseQuery();

    // Loads a data file into the window and reports what went wrong; false when it could not be
    // opened (and nothing changed). The title is left to the caller.
    bool LoadDataFile(const QString& path);
    // Right after the settings were read: the recent files.
    void SettingsLoaded();

    void SetTitleWithFile();
    QAction* SetAsDefaultItem() const { return miSetAsDefault_; }
    QMenu* RecentFilesMenu() const { return miRecentFiles_; }

private:
    // The save question: false when the command must stop (Cancel, or a save that did not happen).
    bool AskToSave(const QString& question);
    // Before another list replaces this one.
    bool AskToSaveUnsaved();
    SaveOutcome SaveTo(const QString& path);
    QString ChooseDataFile(const QString& title);
    void ShowTitleAfterLoad();
    // The sections a file held past the 20 that a list can have, each said once.
    void SayRefusedSections(int count);

    Workspace& workspace_;
    UserPrompts& prompts_;
    MainView& view_;
    TrayCommands& tray_;
    QAction* miSetAsDefault_ = nullptr;
    QMenu* miRecentFiles_ = nullptr;
};

} // namespace zelmox

#pragma once

#include "ui/main/MainView.h"
#include "ui/main/MainWindowPorts.h"
#include "ui/main/ScanSounds.h"
#include "ui/main/StartupScans.h"
#include "ui/main/ToolButtons.h"

#include <QMainWindow>
#include <QStringList>
#include <memory>

class QMenu;
class QProgressBar;

namespace zelmox {

class ActivityDisplay;
class AutoScanCommands;
class ClearCommands;
class DesktopNotices;
class FileCommands;
class HelpCommands;
class ListCommands;
class SectionCommands;
class SectionTabs;
class StatusPanels;
class TrayCommands;
class ViewCommands;
class WatchCommands;
class WindowControls;
class Workspace;

// The main window: the sections' tabs and grids, the tool and bottom bars, the status bar and
// the tray icon. It shows the workspace it is given and hands the commands of its menus and
// buttons to the command classes, which change the list through the workspace.
class TfrmMain : public QMainWindow, public MainView {
    Q_OBJECT

public:
    static constexpr int MinimumWidth = 890;
    static constexpr int MinimumHeight = 300;

    TfrmMain(StartupOptions options, Workspace& workspace, MainWindowPorts ports = {},
             QWidget* parent = nullptr);
    ~TfrmMain() override;

    Workspace& Space() { return workspace_; }
    SectionTabs* Tabs() const { return pcMain_; }
    StatusPanels* Status() const { return statusPanels_; }
    const ToolButtons& Buttons() const { return buttons_; }
    QProgressBar* ProgressBar() const { return buttons_.pbMain; }
    FileCommands& Files() { return *fileCommands_; }
    WatchCommands& Watches() { return *watchCommands_; }
    ListCommands& Lists() { return *listCommands_; }
    ViewCommands& Views() { return *viewCommands_; }
    HelpCommands& Help() { return *helpCommands_; }
    SectionCommands& Sections() { return *sectionCommands_; }
    ClearCommands& Clears() { return *clearCommands_; }
    TrayCommands& Tray() { return *trayCommands_; }
    AutoScanCommands& AutoScan() { return *autoScanCommands_; }

    // Commands of the tool bar, the bottom bar and the tray.
    void tbScanClick();
    void tbScanCurrentClick();
    void SpeedButton1Click();
    void sbMinimiseClick();
    void RestoreFromTray();

    // The handlers after which the buttons, menu items and tray items follow the window's state.
    void pcMainChange();
    void sg1Click();
    void DisableToolButtons();
    void EnableToolButtons();
    void RefreshStatusBar();

    // MainView
    int ShownTab() const override;
    int SelectedRow() const override;
    void SelectRow(int tab, int row) override;
    SortOrder NextSort(int tab, int clickedColumn) override;
    void SetTitle(const QString& title) override;
    void ShowNotice(const QString& text) override;
    bool RefuseWhileBusy() override;
    void OfferClear(bool offered) override;
    QWidget* DialogParent() override { return this; }

signals:
    // The window closed for good (the close was allowed and the settings were stored).
    void Closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void MakePorts(const MainWindowPorts& ports);
    void MakeCommands(const MainWindowPorts& ports);
    void BuildMenus();
    void ConnectButtons();
    void ConnectWorkspace();
    void ConnectTabs();
    void ApplyStoredBounds();
    void FormShow();
    void OnActivityChanged();
    void OnScanFinished();

    StartupOptions options_;
    Workspace& workspace_;
    std::string programPath_;

    std::unique_ptr<UserPrompts> ownPrompts_;
    std::unique_ptr<SoundPlayer> ownSounds_;
    std::unique_ptr<ShellOpener> ownShell_;
    UserPrompts* prompts_ = nullptr;
    SoundPlayer* sounds_ = nullptr;
    ShellOpener* shell_ = nullptr;
    std::unique_ptr<ScanSounds> scanSounds_;

    ToolButtons buttons_;
    SectionTabs* pcMain_ = nullptr;
    StatusPanels* statusPanels_ = nullptr;
    ActivityDisplay* activityDisplay_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* toolsMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    TrayCommands* trayCommands_ = nullptr;
    DesktopNotices* desktopNotices_ = nullptr;
    FileCommands* fileCommands_ = nullptr;
    ListCommands* listCommands_ = nullptr;
    WatchCommands* watchCommands_ = nullptr;
    ViewCommands* viewCommands_ = nullptr;
    HelpCommands* helpCommands_ = nullptr;
    SectionCommands* sectionCommands_ = nullptr;
    ClearCommands* clearCommands_ = nullptr;
    AutoScanCommands* autoScanCommands_ = nullptr;

    std::unique_ptr<WindowControls> controls_;
    bool startupDone_ = false;
    // Exit waits for a running scan, add or import to end.
    bool closeWhenIdle_ = false;
    std::unique_ptr<StartupScans> startup_;
};

} // namespace zelmox

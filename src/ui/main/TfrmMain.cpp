#include "ui/main/TfrmMain.h"

#include "ui/common/DisplayText.h"
#include "ui/main/ActivityDisplay.h"
#include "ui/main/AutoScanCommands.h"
#include "ui/main/ClearCommands.h"
#include "ui/main/DesktopNotices.h"
#include "ui/main/FileCommands.h"
#include "ui/main/FileReload.h"
#include "ui/main/HelpCommands.h"
#include "ui/main/Images.h"
#include "ui/main/ListCommands.h"
#include "ui/main/ProgramVersion.h"
#include "ui/main/QtPorts.h"
#include "ui/main/ScanStart.h"
#include "ui/main/SectionCommands.h"
#include "ui/main/SectionGrid.h"
#include "ui/main/SectionTabs.h"
#include "ui/main/SettingsCommands.h"
#include "ui/main/StartupScans.h"
#include "ui/main/StatusPanels.h"
#include "ui/main/TrayCommands.h"
#include "ui/main/ViewCommands.h"
#include "ui/main/WatchCommands.h"
#include "ui/main/WindowControls.h"
#include "ui/main/WindowPlacement.h"
#include "workspace/Workspace.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

namespace zelmox {

namespace {

const QString BusyRefusal = QStringLiteral(
    "Not while a scan, an add or an import is running: wait for it to end or press Stop.");

} // namespace

TfrmMain::TfrmMain(StartupOptions options, Workspace& workspace, MainWindowPorts ports,
                   QWidget* parent)
    : QMainWindow(parent), options_(options), workspace_(workspace) {
    InitialiseImages();
    MakePorts(ports);
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(PlainTitle());
    setWindowIcon(ProgramImage());
    setMinimumSize(MinimumWidth, MinimumHeight);

    buttons_.Create();
    buttons_.FillToolBar(*addToolBar(QStringLiteral("Tools")));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pcMain_ = new SectionTabs(workspace_, workspace_.Settings(), central);
    layout->addWidget(pcMain_, 1);
    layout->addWidget(buttons_.MakeBottomBar());
    setCentralWidget(central);
    statusPanels_ = new StatusPanels(this);
    setStatusBar(statusPanels_);
    activityDisplay_ = new ActivityDisplay(workspace_, *statusPanels_, *buttons_.pbMain, this);

    MakeCommands(ports);
    ConnectButtons();
    startup_ = std::make_unique<StartupScans>(workspace_, *prompts_, *this, *fileCommands_,
                                              options_.SilentScan);
    controls_ = std::make_unique<WindowControls>(
        workspace_, *pcMain_, *autoScanCommands_,
        WindowControls::Targets{buttons_, *trayCommands_, *viewCommands_,
                                *fileCommands_->SetAsDefaultItem()});
    ConnectTabs();
    ConnectWorkspace();
    controls_->Update();
    RefreshStatusBar();
}

TfrmMain::~TfrmMain() {
    // The grids show the workspace's sections: they go first, while the sections exist.
    delete pcMain_;
}

void TfrmMain::MakePorts(const MainWindowPorts& ports) {
    prompts_ = PortOrOwn(ports.Prompts, ownPrompts_,
                         [this] { return std::make_unique<QtUserPrompts>(this); });
    sounds_ = PortOrOwn(ports.Sounds, ownSounds_, [] { return std::make_unique<QtSoundPlayer>(); });
    shell_ = PortOrOwn(ports.Shell, ownShell_, [] { return std::make_unique<QtShellOpener>(); });
    scanSounds_ = std::make_unique<ScanSounds>(workspace_.Settings(), *sounds_);
}

// The commands reach the list through the workspace, the user through the prompts, and the
// window only through its view of the selection, the title and the notices.
void TfrmMain::MakeCommands(const MainWindowPorts& ports) {
    BuildMenus();
    trayCommands_ = new TrayCommands(ports.Tray, this);
    clearCommands_ = new ClearCommands(workspace_, *prompts_, *this, *trayCommands_, toolsMenu_);
    viewCommands_ = new ViewCommands(workspace_, *prompts_, *this, *shell_, this);
    viewCommands_->AddMenuItems(*toolsMenu_, *helpMenu_);
    desktopNotices_ =
        new DesktopNotices(workspace_, ports.Notices,
                           {*trayCommands_, *viewCommands_, *this, *shell_,
                            [this] { return !isVisible() || isMinimized() || !isActiveWindow(); }},
                           this);
    connect(desktopNotices_, &DesktopNotices::RestoreRequested, this, &TfrmMain::RestoreFromTray);
    const HelpOpener help = viewCommands_->HelpPages();
    helpCommands_ = new HelpCommands(*shell_, this, helpMenu_);
    fileCommands_ = new FileCommands(workspace_, *prompts_, *this, *trayCommands_, fileMenu_);
    new FileReload(workspace_, *prompts_, *this, this);
    listCommands_ = new ListCommands(workspace_, *prompts_, *this, fileMenu_,
                                     fileCommands_->RecentFilesMenu()->menuAction());
    new SettingsCommands(workspace_, *prompts_, *sounds_, help, this, menuBar());
    menuBar()->addMenu(toolsMenu_);
    menuBar()->addMenu(helpMenu_);
    watchCommands_ = new WatchCommands(workspace_, *prompts_, *this, help, this);
    sectionCommands_ = new SectionCommands(workspace_, *prompts_, *this, *shell_, this);
    autoScanCommands_ = new AutoScanCommands(workspace_, *prompts_, *this, *trayCommands_,
                                             *scanSounds_, buttons_.tbAutoScan);

    connect(trayCommands_, &TrayCommands::RestoreRequested, this, &TfrmMain::RestoreFromTray);
    connect(trayCommands_, &TrayCommands::AutoScanToggled, autoScanCommands_,
            &AutoScanCommands::tbAutoScanClick);
    connect(trayCommands_, &TrayCommands::ClearAllRequested, clearCommands_,
            &ClearCommands::miClearAllClick);
    connect(autoScanCommands_, &AutoScanCommands::Switched, this,
            [this](bool on) { on ? DisableToolButtons() : EnableToolButtons(); });
}

void TfrmMain::BuildMenus() {
    fileMenu_ = menuBar()->addMenu(QStringLiteral("&File"));
    fileMenu_->setObjectName(QStringLiteral("File1"));
    fileMenu_->addAction(QStringLiteral("E&xit"), this, &QWidget::close)
        ->setObjectName(QStringLiteral("Close1"));
    // The Edit menu comes between File and these two.
    toolsMenu_ = new QMenu(QStringLiteral("&Tools"), this);
    toolsMenu_->setObjectName(QStringLiteral("Tools1"));
    helpMenu_ = new QMenu(QStringLiteral("&Help"), this);
    helpMenu_->setObjectName(QStringLiteral("Help1"));
}

// The buttons' clicks go to the commands.
void TfrmMain::ConnectButtons() {
    const std::pair<QToolButton*, std::function<void()>> clicks[] = {
        {buttons_.tbSave, [this] { fileCommands_->Save1Click(); }},
        {buttons_.tbScan, [this] { tbScanClick(); }},
        {buttons_.tbScanCurrent, [this] { tbScanCurrentClick(); }},
        {buttons_.tbAddWatch, [this] { watchCommands_->tbAddWatchClick(); }},
        {buttons_.tbDeleteWatch, [this] { watchCommands_->tbDeleteWatchClick(); }},
        {buttons_.tbAddSection, [this] { sectionCommands_->tbAddSectionClick(); }},
        {buttons_.tbDeleteSection, [this] { sectionCommands_->tbDeleteSectionClick(); }},
        {buttons_.tbRenameSection, [this] { sectionCommands_->tbRenameSectionClick(); }},
        {buttons_.sbCompare, [this] { viewCommands_->sbCompareClick(); }},
        {buttons_.sbInfo, [this] { viewCommands_->sbInfoClick(); }},
        {buttons_.sbClear, [this] { clearCommands_->sbClearClick(); }},
        {buttons_.sbEdit, [this] { watchCommands_->sbEditClick(); }},
        {buttons_.sbStop, [this] { SpeedButton1Click(); }},
        {buttons_.sbMinimise, [this] { sbMinimiseClick(); }},
    };
    for (const auto& [button, click] : clicks) {
        connect(button, &QToolButton::clicked, this, click);
    }
}

void TfrmMain::ConnectTabs() {
    connect(pcMain_, &QTabWidget::currentChanged, this, [this](int index) {
        workspace_.SetActiveTab(index);
        pcMainChange();
    });
    connect(pcMain_, &SectionTabs::SelectionChanged, this, &TfrmMain::sg1Click);
    connect(pcMain_, &SectionTabs::GridDoubleClicked, sectionCommands_,
            &SectionCommands::sg1DblClick);
    connect(pcMain_, &SectionTabs::SortRequested, sectionCommands_,
            &SectionCommands::SortActiveGrid);
    connect(pcMain_, &SectionTabs::GridMenuRequested, viewCommands_, &ViewCommands::PopUpOpenDoc);
    // The Delete key on a grid is the "Delete Watch" button; while that is off for a scan, an add
    // or an import, the key is answered as a click on a refused command would be.
    connect(pcMain_, &SectionTabs::DeleteKeyPressed, this, [this] {
        if (buttons_.tbDeleteWatch->isEnabled()) {
            buttons_.tbDeleteWatch->click();
        } else {
            RefuseWhileBusy();
        }
    });
}

// The counts and the buttons follow every change of the list; during a scan the counts wait for
// its end, as every row passes through it.
void TfrmMain::ConnectWorkspace() {
    const auto listChanged = [this] {
        if (!workspace_.IsScanning()) {
            RefreshStatusBar();
        }
        controls_->Update();
    };
    for (const auto signal : {&Workspace::SectionsReset, &Workspace::ChangesFound}) {
        connect(&workspace_, signal, this, listChanged);
    }
    for (const auto signal : {&Workspace::SectionAdded, &Workspace::SectionRemoved,
                              &Workspace::RowsChanged, &Workspace::RowAppended}) {
        connect(&workspace_, signal, this, listChanged);
    }
    for (const auto signal : {&Workspace::RowChanged, &Workspace::RowDeleted}) {
        connect(&workspace_, signal, this, listChanged);
    }
    connect(&workspace_, &Workspace::ActivityChanged, this, &TfrmMain::OnActivityChanged);
    connect(&workspace_, &Workspace::ChangeFound, this,
            [this](int scanType) { scanSounds_->PlayChangeSound(scanType); });
    // The silent start-up scan announces its changes even with the window shown, once.
    connect(&workspace_, &Workspace::ChangesFound, this, [this] {
        desktopNotices_->AnnounceChanges(startup_->SilentScanRunning() || isMinimized() ||
                                         !isVisible());
        OfferClear(true);
    });
    connect(&workspace_, &Workspace::ScanFinished, this, &TfrmMain::OnScanFinished);
}

// ---- Lifecycle ------------------------------------------------------------------------------

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Start-up runs once: a return from the tray must not reload the default file over the
    // user's work.
    if (!startupDone_) {
        startupDone_ = true;
        ApplyStoredBounds();
        QTimer::singleShot(0, this, &TfrmMain::FormShow);
    }
}

// Runs before the first show reaches the screen. The stored bounds are set while the window is
// still in its normal state, and only then is it minimised for "silentscan": bounds set on a
// minimised window are not kept, and it would come back from the tray at its smallest.
void TfrmMain::ApplyStoredBounds() {
    workspace_.LoadSettings();
    PlaceOnDesktop(*this, workspace_.WindowValues());
    if (options_.SilentScan) {
        setWindowState(Qt::WindowMinimized);
    }
}

void TfrmMain::FormShow() {
    fileCommands_->SettingsLoaded();
    autoScanCommands_->SettingsLoaded(workspace_.WindowValues().Interval);
    startup_->Start();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // Exit stops a scan first, or lets an add's first fetch or an import end, and closes after
    // that.
    if (workspace_.IsBusy()) {
        closeWhenIdle_ = true;
        ShowNotice(activityDisplay_->ClosingNotice());
        workspace_.Stop();
        event->ignore();
        return;
    }
    closeWhenIdle_ = false;
    if (!fileCommands_->FormCloseQuery()) {
        event->ignore();
        return;
    }
    StoreBounds(*this, workspace_.WindowValues());
    workspace_.WindowValues().Interval = autoScanCommands_->Interval();
    const Result saved = workspace_.SaveSettings();
    if (!saved.Ok) {
        prompts_->Error(ShowText(saved.Error));
    }
    event->accept();
    emit Closed();
}

void TfrmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Minimised by any means, the window goes to the tray, where there is one.
    if (event->type() == QEvent::WindowStateChange && isMinimized() &&
        trayCommands_->Icon().IsAvailable()) {
        // A return from the tray may clear the state before this runs.
        QTimer::singleShot(0, this, [this] {
            if (isMinimized()) {
                hide();
            }
        });
    }
}

void TfrmMain::sbMinimiseClick() {
    showMinimized();
}

void TfrmMain::RestoreFromTray() {
    // Hidden in the tray, the native window keeps the desktop's minimised mark (an iconic start
    // hint), even where Qt already takes the window as normal, and the desktop would map it as an
    // icon again. A new native window starts without the mark; the minimised state is cleared
    // before it shows.
    if (!isVisible()) {
        destroy(true, false);
    }
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TfrmMain::OnActivityChanged() {
    controls_->ActivityChanged();
    if (workspace_.IsBusy()) {
        return;
    }
    RefreshStatusBar();
    // Exit waited for a scan, an add or an import: the window closes now that it ended.
    if (closeWhenIdle_) {
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

// ---- The view of the list -------------------------------------------------------------------

int TfrmMain::ShownTab() const {
    return pcMain_->currentIndex();
}

int TfrmMain::SelectedRow() const {
    return pcMain_->SelectedRow();
}

void TfrmMain::SelectRow(int tab, int row) {
    if (SectionGrid* grid = pcMain_->Grid(tab)) {
        grid->SelectRow(row);
    }
}

MainView::SortOrder TfrmMain::NextSort(int tab, int clickedColumn) {
    const SectionGrid::SortRequest request = pcMain_->Grid(tab)->NextSort(clickedColumn);
    return {request.Column, request.Ascending};
}

void TfrmMain::SetTitle(const QString& title) {
    setWindowTitle(title);
}

void TfrmMain::ShowNotice(const QString& text) {
    statusPanels_->ShowNotice(text);
}

bool TfrmMain::RefuseWhileBusy() {
    if (workspace_.IsBusy()) {
        ShowNotice(BusyRefusal);
    }
    return workspace_.IsBusy();
}

void TfrmMain::OfferClear(bool offered) {
    controls_->OfferClear(offered);
}

void TfrmMain::pcMainChange() {
    RefreshStatusBar();
    sg1Click();
}

void TfrmMain::sg1Click() {
    controls_->SelectionChanged();
}

void TfrmMain::DisableToolButtons() {
    controls_->BusyBegan();
}

void TfrmMain::EnableToolButtons() {
    controls_->BusyEnded();
}

void TfrmMain::RefreshStatusBar() {
    statusPanels_->RefreshStatusBar(workspace_.Model());
}

// ---- Scans ----------------------------------------------------------------------------------

void TfrmMain::tbScanClick() {
    StartScan(workspace_, *this, true);
}

void TfrmMain::tbScanCurrentClick() {
    StartScan(workspace_, *this, false);
}

void TfrmMain::SpeedButton1Click() {
    workspace_.Stop();
}

void TfrmMain::OnScanFinished() {
    scanSounds_->PlayFinishedSound();
    autoScanCommands_->ScanEnded();
    if (!closeWhenIdle_) {
        startup_->ScanFinished();
    }
}

} // namespace zelmox

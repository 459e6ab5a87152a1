#include "ui/main/TfrmMain.h"

#include "ui/common/DisplayText.h"
#include "ui/main/ActivityDisplay.h"
#include "ui/main/AutoScanCommands.h"
#include "ui/main/ClearCommands.h"
#include "ui/main/ControlState.h"
#include "ui/main/FileCommands.h"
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
#include "ui/main/StatusPanels.h"
#include "ui/main/TrayCommands.h"
#include "ui/main/ViewCommands.h"
#include "ui/main/WatchCommands.h"
#include "ui/main/WindowPlacement.h"
#include "workspace/Workspace.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>

namespace zelmox {

namespace {

constexpr int BottomBarHeight = 35;
const QString BusyRefusal = QStringLiteral(
    "Not while a scan, an add or an import is running: wait for it to end or press Stop.");
const QString ClosingAfterScan = QStringLiteral("Stopping the scan: Zelmox closes when it ends.");
const QString ClosingAfterAdd =
    QStringLiteral("Zelmox closes when the check of the new watch has ended.");
const QString ClosingAfterImport = QStringLiteral("Zelmox closes when the import has ended.");

template <typename Port, typename Own>
Port* PortOrOwn(Port* given, std::unique_ptr<Port>& own, Own make) {
    if (given != nullptr) {
        return given;
    }
    own = make();
    return own.get();
}

} // namespace

StartupOptions StartupOptions::FromArguments(const QStringList& arguments) {
    StartupOptions options;
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QLatin1String("silentscan")) {
            options.SilentScan = true;
        }
    }
    return options;
}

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
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pcMain_ = new SectionTabs(workspace_, workspace_.Settings(), central);
    layout->addWidget(pcMain_, 1);
    layout->addWidget(BuildBottomBar());
    setCentralWidget(central);
    statusPanels_ = new StatusPanels(this);
    setStatusBar(statusPanels_);
    new ActivityDisplay(workspace_, *statusPanels_, *pbMain_, this);

    MakeCommands(ports);
    BuildToolBar();
    ConnectTabs();
    ConnectWorkspace();
    UpdateControls();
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
    clearCommands_ = new ClearCommands(workspace_, *prompts_, *this, *trayCommands_, this);
    toolsMenu_->addAction(QStringLiteral("Clear all"), clearCommands_,
                          &ClearCommands::miClearAllClick)
        ->setObjectName(QStringLiteral("miClearAll"));
    toolsMenu_->addAction(QStringLiteral("Clear all in the current section"), clearCommands_,
                          &ClearCommands::miClearThisTabClick)
        ->setObjectName(QStringLiteral("miClearThisTab"));
    viewCommands_ = new ViewCommands(workspace_, *prompts_, *this, *shell_, this);
    viewCommands_->AddMenuItems(*toolsMenu_, *helpMenu_);
    const HelpOpener help = viewCommands_->HelpPages();
    helpCommands_ = new HelpCommands(*shell_, this, helpMenu_);
    fileCommands_ = new FileCommands(workspace_, *prompts_, *this, *trayCommands_, fileMenu_);
    listCommands_ = new ListCommands(workspace_, *prompts_, *this, fileMenu_,
                                     fileCommands_->RecentFilesMenu()->menuAction());
    new SettingsCommands(workspace_, *prompts_, *sounds_, help, this, menuBar());
    menuBar()->addMenu(toolsMenu_);
    menuBar()->addMenu(helpMenu_);
    watchCommands_ = new WatchCommands(workspace_, *prompts_, *this, help, this);
    sectionCommands_ = new SectionCommands(workspace_, *prompts_, *this, *shell_, this);
    autoScanCommands_ = new AutoScanCommands(workspace_, *prompts_, *this, *trayCommands_,
                                             *scanSounds_, ports.AutoScanTimer,
                                             buttons_.tbAutoScan);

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
    fileMenu_->addAction(QStringLiteral("Exit"), this, &QWidget::close)
        ->setObjectName(QStringLiteral("Close1"));
    // The Edit menu comes between File and these two.
    toolsMenu_ = new QMenu(QStringLiteral("&Tools"), this);
    toolsMenu_->setObjectName(QStringLiteral("Tools1"));
    helpMenu_ = new QMenu(QStringLiteral("&Help"), this);
    helpMenu_->setObjectName(QStringLiteral("Help1"));
}

void TfrmMain::BuildToolBar() {
    QToolBar* bar = addToolBar(QStringLiteral("Tools"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setIconSize(QSize(48, 48));
    for (QToolButton* button : {buttons_.tbSave, buttons_.tbScan, buttons_.tbScanCurrent,
                                buttons_.tbAutoScan, buttons_.tbAddWatch, buttons_.tbDeleteWatch,
                                buttons_.tbAddSection, buttons_.tbDeleteSection,
                                buttons_.tbRenameSection}) {
        bar->addWidget(button);
        if (button == buttons_.tbSave || button == buttons_.tbAutoScan ||
            button == buttons_.tbDeleteWatch) {
            bar->addSeparator();
        }
    }
    connect(buttons_.tbSave, &QToolButton::clicked, fileCommands_, &FileCommands::Save1Click);
    connect(buttons_.tbScan, &QToolButton::clicked, this, &TfrmMain::tbScanClick);
    connect(buttons_.tbScanCurrent, &QToolButton::clicked, this, &TfrmMain::tbScanCurrentClick);
    connect(buttons_.tbAddWatch, &QToolButton::clicked, watchCommands_,
            &WatchCommands::tbAddWatchClick);
    connect(buttons_.tbDeleteWatch, &QToolButton::clicked, watchCommands_,
            &WatchCommands::tbDeleteWatchClick);
    connect(buttons_.tbAddSection, &QToolButton::clicked, sectionCommands_,
            &SectionCommands::tbAddSectionClick);
    connect(buttons_.tbDeleteSection, &QToolButton::clicked, sectionCommands_,
            &SectionCommands::tbDeleteSectionClick);
    connect(buttons_.tbRenameSection, &QToolButton::clicked, sectionCommands_,
            &SectionCommands::tbRenameSectionClick);
    connect(buttons_.sbCompare, &QToolButton::clicked, viewCommands_,
            &ViewCommands::sbCompareClick);
    connect(buttons_.sbInfo, &QToolButton::clicked, viewCommands_, &ViewCommands::sbInfoClick);
    connect(buttons_.sbClear, &QToolButton::clicked, clearCommands_, &ClearCommands::sbClearClick);
    connect(buttons_.sbEdit, &QToolButton::clicked, watchCommands_, &WatchCommands::sbEditClick);
    connect(buttons_.sbStop, &QToolButton::clicked, this, &TfrmMain::SpeedButton1Click);
}

QWidget* TfrmMain::BuildBottomBar() {
    auto* bottomBar = new QWidget;
    bottomBar->setObjectName(QStringLiteral("pBottom"));
    bottomBar->setFixedHeight(BottomBarHeight);
    auto* layout = new QHBoxLayout(bottomBar);
    // The Stop button ends flush with the bar's right edge.
    layout->setContentsMargins(2, 2, 0, 2);
    layout->setSpacing(1);
    QToolButton* sbMinimise =
        MakeBottomButton("sbMinimise", "minimize", "minimize Zelmox to the tool tray", "minimise");
    for (QToolButton* button :
         {buttons_.sbCompare, buttons_.sbInfo, buttons_.sbClear, buttons_.sbEdit, sbMinimise}) {
        layout->addWidget(button);
    }
    layout->addSpacing(46);
    pbMain_ = new QProgressBar;
    pbMain_->setObjectName(QStringLiteral("pbMain"));
    pbMain_->setMinimumWidth(320);
    pbMain_->setFixedHeight(17);
    pbMain_->setTextVisible(false);
    layout->addWidget(pbMain_, 1);
    pbMain_->hide();
    layout->addStretch();
    layout->addWidget(buttons_.sbStop);
    connect(sbMinimise, &QToolButton::clicked, this, &TfrmMain::sbMinimiseClick);
    return bottomBar;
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
        UpdateControls();
    };
    for (const auto signal : {&Workspace::SectionsReset, &Workspace::ChangesFound}) {
        connect(&workspace_, signal, this, listChanged);
    }
    connect(&workspace_, &Workspace::SectionAdded, this, listChanged);
    connect(&workspace_, &Workspace::SectionRemoved, this, listChanged);
    connect(&workspace_, &Workspace::RowChanged, this, listChanged);
    connect(&workspace_, &Workspace::RowsChanged, this, listChanged);
    connect(&workspace_, &Workspace::RowAppended, this, listChanged);
    connect(&workspace_, &Workspace::RowDeleted, this, listChanged);
    connect(&workspace_, &Workspace::ActivityChanged, this, &TfrmMain::OnActivityChanged);
    connect(&workspace_, &Workspace::ChangeFound, this,
            [this](int scanType) { scanSounds_->PlayChangeSound(scanType); });
    // The silent start-up scan announces its changes even with the window shown, once.
    connect(&workspace_, &Workspace::ChangesFound, this, [this] {
        trayCommands_->ShowChangeNotice(silentScanRunning_ || isMinimized() || !isVisible());
        OfferClear(true);
    });
    connect(&workspace_, &Workspace::ScanFinished, this, &TfrmMain::OnScanFinished);
}

// ---- Lifecycle ------------------------------------------------------------------------------

bool TfrmMain::event(QEvent* event) {
    // Hints go through the status panels, which keep a notice in view over them.
    if (event->type() == QEvent::StatusTip) {
        statusPanels_->ShowHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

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
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        QList<QRect> screens;
        for (const QScreen* screen : QGuiApplication::screens()) {
            screens << screen->availableGeometry();
        }
        setGeometry(PlaceWindow(workspace_.WindowValues(), minimumSize(), screens,
                                primary->availableGeometry()));
    }
    if (options_.SilentScan) {
        setWindowState(Qt::WindowMinimized);
    }
}

void TfrmMain::FormShow() {
    fileCommands_->SettingsLoaded();
    MainWindowValues& values = workspace_.WindowValues();
    autoScanCommands_->SettingsLoaded(values.Interval);
    if (!values.DefaultFilename.empty()) {
        const QString path = QString::fromStdString(values.DefaultFilename);
        if (QFileInfo::exists(path)) {
            if (fileCommands_->LoadDataFile(path) && workspace_.Settings().AutoScanAfterLoad) {
                ++startupScansPending_;
            }
        } else {
            prompts_->Error(QStringLiteral("Cannot find Zelmox file \"") + ShortenedName(path) +
                            QStringLiteral("\"."));
            values.DefaultFilename.clear();
        }
    }
    if (options_.SilentScan) {
        ++startupScansPending_;
    }
    RunStartupScans();
}

void TfrmMain::RunStartupScans() {
    if (startupScansPending_ == 0 || workspace_.IsScanning()) {
        return;
    }
    --startupScansPending_;
    // The last start-up scan is the silent one when "silentscan" was given.
    silentScanRunning_ = options_.SilentScan && startupScansPending_ == 0;
    tbScanClick();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // Exit stops a scan first, or lets an add's first fetch or an import end, and closes after
    // that.
    if (workspace_.IsBusy()) {
        closeWhenIdle_ = true;
        const Activity activity = workspace_.CurrentActivity();
        ShowNotice(activity == Activity::Scanning    ? ClosingAfterScan
                   : activity == Activity::Importing ? ClosingAfterImport
                                                     : ClosingAfterAdd);
        workspace_.Stop();
        event->ignore();
        return;
    }
    closeWhenIdle_ = false;
    if (!fileCommands_->FormCloseQuery()) {
        event->ignore();
        return;
    }
    const QRect bounds = normalGeometry();
    MainWindowValues& values = workspace_.WindowValues();
    values.Left = bounds.left();
    values.Top = bounds.top();
    values.Width = bounds.width();
    values.Height = bounds.height();
    values.Interval = autoScanCommands_->Interval();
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
    const Activity ended = lastActivity_;
    lastActivity_ = workspace_.CurrentActivity();
    if (workspace_.IsBusy()) {
        DisableToolButtons();
        return;
    }
    EnableToolButtons();
    // After an add or an import the watch buttons follow the selection again; after a scan they
    // stay on until it next changes.
    if (ended != Activity::Scanning) {
        sg1Click();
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
    if (!workspace_.IsBusy()) {
        return false;
    }
    ShowNotice(BusyRefusal);
    return true;
}

void TfrmMain::OfferClear(bool offered) {
    clearOffered_ = offered;
    UpdateControls();
}

void TfrmMain::pcMainChange() {
    RefreshStatusBar();
    sg1Click();
}

// The selected row changed: "clear" is offered for a watch, and the watch buttons follow it.
void TfrmMain::sg1Click() {
    const Section& section = workspace_.Model().Tab(ShownTab());
    const int row = SelectedRow();
    watchButtons_ = WatchButtons::FollowSelection;
    OfferClear(section.IsValidRow(row) && section.Row(row).HoldsWatch());
}

void TfrmMain::DisableToolButtons() {
    watchButtons_ = WatchButtons::Off;
    UpdateControls();
}

void TfrmMain::EnableToolButtons() {
    watchButtons_ = WatchButtons::On;
    OfferClear(true);
}

void TfrmMain::UpdateControls() {
    const Section& section = workspace_.Model().Tab(std::max(ShownTab(), 0));
    const int row = SelectedRow();
    ControlInputs inputs;
    inputs.ListActivity = workspace_.CurrentActivity();
    inputs.AutoScanOn = autoScanCommands_->IsOn();
    inputs.ShownTab = ShownTab();
    inputs.SelectedRow = section.IsValidRow(row) ? &section.Row(row) : nullptr;
    inputs.WatchButtonsFollow = watchButtons_;
    inputs.ClearOffered = clearOffered_;
    inputs.FileOpen = !workspace_.Model().CurrentFileName.empty();
    const ControlStates states = DeriveControlStates(inputs);
    buttons_.Apply(states);
    trayCommands_->Apply(states);
    viewCommands_->Apply(states);
    fileCommands_->SetAsDefaultItem()->setEnabled(states.SetAsDefault);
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
    // The silent start-up scan announces its changes even with the window shown.
    silentScanRunning_ = false;
    if (!closeWhenIdle_) {
        RunStartupScans();
    }
}

} // namespace zelmox

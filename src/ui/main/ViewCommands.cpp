/*
 * Handles the commands that show what scans stored for a watch: the comparison window, the three
 * stored copies, the live address, the before/after differences and the information page. It also
 * opens the statistics window, the log window and the help. The watch commands read the shown tab
 * and selected row through MainView, look the row up in the workspace model, and do nothing when
 * no fitting row is found. The statistics and log windows are made once in the constructor, with
 * the main window as parent, and are reused on every call. Apply touches only the three popup
 * items that depend on the selection.
 */
#include "ui/main/ViewCommands.h"

#include "core/filters/PlainText.h"
#include "core/snapshots/Snapshot.h"
#include "ui/common/DisplayText.h"
#include "ui/main/ControlState.h"
#include "ui/main/MainView.h"
#include "ui/main/NextCheck.h"
#include "ui/main/PopupMenu.h"
#include "ui/notices/NoticeText.h"
#include "ui/viewers/TfrmComparison.h"
#include "ui/viewers/TfrmDifferences.h"
#include "ui/viewers/TfrmHelp.h"
#include "ui/viewers/TfrmInformation.h"
#include "ui/viewers/TfrmLogWindow.h"
#include "ui/viewers/TfrmWatch.h"
#include "workspace/Workspace.h"

#include <QMenu>
#include <QToolButton>

namespace zelmox {

ViewCommands::ViewCommands(Workspace& workspace, UserPrompts& prompts, MainView& view,
                           ShellOpener& shell, QWidget* window)
    : QObject(window), workspace_(workspace), prompts_(prompts), view_(view), shell_(shell),
      frmWatch_(new TfrmWatch(window)), frmLogWindow_(new TfrmLogWindow(window)) {
    BuildOpenDocMenu(window);
}

void ViewCommands::Apply(const ControlStates& states) const {
    miDifferences_->setEnabled(states.Differences);
    // Where the versions are compared, any of them picked.
    miHistory_->setEnabled(states.Compare);
    information1_->setEnabled(states.Information);
}

void ViewCommands::AddMenuItems(QMenu& tools, QMenu& help) {
    tools.addSeparator();
    QAction* info1 =
        tools.addAction(QStringLiteral("&Information"), this, &ViewCommands::Info1Click);
    info1->setObjectName(QStringLiteral("Info1"));
    info1->setShortcut(Qt::Key_F4);
    tools.addSeparator();
    tools.addAction(QStringLiteral("&Log Window"), this, &ViewCommands::LogWindow1Click)
        ->setObjectName(QStringLiteral("LogWindow1"));
    QAction* help2 = help.addAction(QStringLiteral("&Help"), this, &ViewCommands::Help2Click);
    help2->setObjectName(QStringLiteral("Help2"));
    help2->setShortcut(Qt::Key_F1);
    help.addSeparator();
}

HelpOpener ViewCommands::HelpPages() const {
    // The lambda holds a reference to shell_, so the returned opener must not be called after this
    // object is gone.
    return
        [&shell = shell_](const QString& page, QWidget* opener) { ShowHelp(page, shell, opener); };
}

void ViewCommands::BuildOpenDocMenu(QWidget* window) {
    puOpenDoc_ = new PopupMenu(QStringLiteral("puOpenDoc"), window);
    puOpenDoc_->addAction(QStringLiteral("- Open Watch -"))->setEnabled(false);
    puOpenDoc_->addSeparator();
    // add creates an item bound to a member handler and gives it an object name. It returns the
    // action so that the three items Apply toggles can be stored.
    const auto add = [this](const char* caption, const char* name,
                            void (ViewCommands::*handler)()) {
        QAction* action = puOpenDoc_->addAction(QString::fromUtf8(caption), this, handler);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    add("&Original", "miOriginal", &ViewCommands::miOriginalClick);
    add("&Previous Change", "miPrevious", &ViewCommands::miPreviousClick);
    add("&Current Change", "miCurrent", &ViewCommands::miCurrentClick);
    miHistory_ = add("&History\u2026", "miHistory", &ViewCommands::miHistoryClick);
    miDifferences_ = add("&Differences", "miDifferences", &ViewCommands::miDifferencesClick);
    puOpenDoc_->addSeparator();
    add("&Live Version", "miLive", &ViewCommands::miLiveClick);
    puOpenDoc_->addSeparator();
    information1_ = add("&Information", "Information1", &ViewCommands::Information1Click);
}

// The right-click selected its row; the items follow the selection as the buttons do.
void ViewCommands::PopUpOpenDoc(const QPoint& globalPosition) {
    puOpenDoc_->popup(globalPosition);
}

const WatchRow* ViewCommands::SelectedRow() const {
    const Section& section = workspace_.Model().Tab(view_.ShownTab());
    const int row = view_.SelectedRow();
    // IsValidRow turns a missing or out-of-range selection into null, so callers only need to test
    // the pointer.
    return section.IsValidRow(row) ? &section.Row(row) : nullptr;
}

const TWatchObject* ViewCommands::SelectedWatch() const {
    const WatchRow* row = SelectedRow();
    // A row that holds no watch, such as an empty section's placeholder, is returned by
    // SelectedRow but gives null here.
    return row != nullptr && row->HoldsWatch() ? &row->Object : nullptr;
}

// The button's enabled state decides when it can be used; the command tests only that a row is
// there to read.
void ViewCommands::sbCompareClick() {
    if (const TWatchObject* object = SelectedWatch()) {
        const TWatch& watch = object->Watch;
        TfrmComparison::ShowComparison(watch, workspace_.Snapshots(), workspace_.Settings(),
                                       workspace_.Sources().For(watch), prompts_,
                                       view_.DialogParent());
    }
}

void ViewCommands::OpenSnapshot(std::string_view suffix) {
    if (const TWatchObject* object = SelectedWatch()) {
        // The suffix picks which stored copy to open. The snapshot store turns the watch and
        // suffix into a file name, and that name is passed to the shell's RunProgram.
        shell_.RunProgram(ShowText(workspace_.Snapshots().FileName(object->Watch, suffix)));
    }
}

void ViewCommands::miOriginalClick() {
    OpenSnapshot(SuffixOriginal);
}

void ViewCommands::miPreviousClick() {
    OpenSnapshot(SuffixBefore);
}

void ViewCommands::miCurrentClick() {
    OpenSnapshot(SuffixAfter);
}

// Every kept version is listed in the comparison window's halves, to be shown, compared or saved.
void ViewCommands::miHistoryClick() {
    sbCompareClick();
}

void ViewCommands::miLiveClick() {
    if (const TWatchObject* object = SelectedWatch()) {
        // This opens the watch's own address, not a stored copy.
        shell_.RunProgram(ShowText(object->Watch.Address));
    }
}

void ViewCommands::miDifferencesClick() {
    if (const TWatchObject* object = SelectedWatch()) {
        const SnapshotStore& snapshots = workspace_.Snapshots();
        const TWatch& watch = object->Watch;
        // Both sides of the differences are the stored before and after files, not the live page.
        TfrmDifferences::ShowDifferences(
            WatchDifferences(watch, PageVersion::Stored(snapshots.FileName(watch, SuffixBefore)),
                             PageVersion::Stored(snapshots.FileName(watch, SuffixAfter))),
            watch.Description, view_.DialogParent());
    }
}

// The placeholder of an empty section has a page too: every field empty.
void ViewCommands::sbInfoClick() {
    if (const WatchRow* row = SelectedRow()) {
        SnapshotStore& snapshots = workspace_.Snapshots();
        // Only a row that holds a watch gets a next-check stamp; the placeholder passes an empty
        // string.
        ShowWatchInformation(row->Object, snapshots.Folder(), snapshots.Usage(row->Object.Watch),
                             view_.DialogParent(),
                             row->HoldsWatch() ? NextCheckStamp(workspace_, row->Object.Watch)
                                               : std::string());
    }
}

void ViewCommands::Information1Click() {
    sbInfoClick();
}

void ViewCommands::Info1Click() {
    // The statistics cover the whole model, not the selection, so no row is needed.
    frmWatch_->ShowStatistics(workspace_.Model());
}

void ViewCommands::LogWindow1Click() {
    // The window receives the log's stored lines together with the model, and LogWithFailures
    // builds the text shown from both.
    frmLogWindow_->ShowLog(LogWithFailures(workspace_.Log().Lines(), workspace_.Model()));
}

void ViewCommands::Help2Click() {
    // An empty page is passed here, whereas HelpPages passes the page that a dialog asks for.
    ShowHelp(QString(), shell_, view_.DialogParent());
}

} // namespace zelmox

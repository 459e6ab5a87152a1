/*
 * Adds, edits and deletes watches. Each command checks the selection and the busy state through
 * MainView, asks the user through a dialog or a question, then hands the change to the workspace;
 * ReportResult shows the outcome. The result of an add arrives through the workspace's AddFinished
 * signal and reaches EndAdd. EndAdd reports failures, selects the new row, starts the
 * changing-page check and re-emits AddFinished.
 */
#include "ui/main/WatchCommands.h"

#include "ui/common/DisplayText.h"
#include "ui/dialogs/TfrmAddWatch.h"
#include "ui/main/ChangingPageCheck.h"
#include "ui/main/CommandFeedback.h"
#include "ui/main/MainView.h"
#include "ui/notices/NoticeText.h"
#include "ui/viewers/TfrmSignIn.h"
#include "workspace/Workspace.h"

namespace zelmox {

WatchCommands::WatchCommands(Workspace& workspace, UserPrompts& prompts, MainView& view,
                             HelpOpener help, QObject* parent)
    : QObject(parent), workspace_(workspace), prompts_(prompts), view_(view),
      help_(std::move(help)), pageCheck_(new ChangingPageCheck(workspace, prompts, view, this)) {
    connect(&workspace, &Workspace::AddFinished, this, &WatchCommands::EndAdd);
}

int WatchCommands::SelectedWatchRow() const {
    const Section& section = workspace_.Model().Tab(view_.ShownTab());
    const int row = view_.SelectedRow();
    // Returns 0 when nothing is selected, the row is invalid or the row holds no watch;
    // sbEditClick treats that 0 as "no watch".
    return section.IsValidRow(row) && section.Row(row).HoldsWatch() ? row : 0;
}

void WatchCommands::tbAddWatchClick() {
    // When the view refuses, no dialog is opened.
    if (view_.RefuseWhileBusy()) {
        return;
    }
    TWatch record = ExecuteAddWatch(workspace_.Settings(), workspace_.Sources(), prompts_,
                                    view_.DialogParent(), DialogOpeners());
    // A record with an empty address is dropped without calling the workspace.
    if (!record.Address.empty()) {
        ReportResult(workspace_.AddWatch(std::move(record)), prompts_, view_);
    }
}

WatchDialogOpeners WatchCommands::DialogOpeners() const {
    const Workspace& workspace = workspace_;
    // The sign-in opener captures the workspace by reference, so these openers must not be used
    // after the workspace is gone.
    return {help_, workspace.Sessions(),
            [&workspace](const std::string& session, const QString& address, QWidget* opener) {
                return TfrmSignIn::SignIn(workspace.Sessions(), session, QUrl(address),
                                          ConnectionSettingsOf(workspace.Settings()), opener);
            }};
}

void WatchCommands::EndAdd(const AddOutcome& outcome) {
    if (!outcome.Added) {
        prompts_.Error(QStringLiteral("Error opening page: ") + ShowText(outcome.Address) +
                       QStringLiteral("\r\rProcess was cancelled."));
    } else {
        // The new watch's row is selected before any error prompt or the page check runs.
        view_.SelectRow(outcome.Tab, outcome.Row);
        // The watch is kept all the same: its next scans store their copies when the folder
        // allows.
        if (!outcome.SnapshotsSaved) {
            prompts_.Error(
                QStringLiteral("The watch was added, but its first copy could not be saved in \"") +
                ShortenedName(ShowText(outcome.SnapshotFolder)) + QStringLiteral("\"."));
        }
        pageCheck_->Start(outcome);
    }
    // AddFinished is emitted whether the add succeeded or failed.
    emit AddFinished();
}

void WatchCommands::sbEditClick() {
    const int row = SelectedWatchRow();
    if (row == 0) {
        view_.ShowNotice(QStringLiteral("Select the watch to edit first."));
        return;
    }
    // The selection is tested before the busy state, so a missing selection is reported even while
    // busy.
    if (view_.RefuseWhileBusy()) {
        return;
    }
    const int tab = view_.ShownTab();
    // The old watch is copied, so the dialog works on its own value rather than a reference into
    // the model.
    const TWatch old = workspace_.Model().Tab(tab).Row(row).Object.Watch;
    const TWatch edited =
        ExecuteEditWatch(old, workspace_.Settings(), workspace_.Sources(), prompts_,
                         workspace_.Time(), view_.DialogParent(), DialogOpeners());
    // The row may have gone meanwhile only through a refused command.
    if (!edited.Address.empty() && SelectedWatchRow() == row) {
        ReportResult(workspace_.EditWatch(tab, row, edited), prompts_, view_);
    }
}

void WatchCommands::tbDeleteWatchClick() {
    const int tab = view_.ShownTab();
    const int row = view_.SelectedRow();
    // Unlike edit, any valid row may be deleted, including an empty section's placeholder.
    if (!workspace_.Model().Tab(tab).IsValidRow(row)) {
        view_.ShowNotice(QStringLiteral("Select the watch to delete first."));
        return;
    }
    if (view_.RefuseWhileBusy()) {
        return;
    }
    // Named, so that the user sees which watch goes; a name from a page is one clean line.
    const TWatch& watch = workspace_.Model().Tab(tab).Row(row).Object.Watch;
    // The description is used when it is present, otherwise the address. If NoticeLine still
    // returns an empty name, the question without a name is asked.
    const QString name = NoticeLine(watch.Description.empty() ? watch.Address : watch.Description);
    const QString question =
        name.isEmpty() ? QStringLiteral("Delete Watch?\r\rAre you sure?")
                       : QStringLiteral("Delete Watch \"%1\"?\r\rAre you sure?").arg(name);
    if (prompts_.AskYesNo(question)) {
        ReportResult(workspace_.DeleteWatch(tab, row), prompts_, view_);
    }
}

} // namespace zelmox

/*
 * Inserts the File menu's Export and Import actions before a given action. Both refuse to run
 * while the list is busy, before any dialog opens. Export gets a file name from the export dialog.
 * If that file exists, it asks whether to append, overwrite or stop, and hands the choice to the
 * workspace. Import hands the dialog's lines to the workspace with the auto-description settings.
 * ReportResult shows the outcome of each.
 */
#include "ui/main/ListCommands.h"

#include "ui/common/Ports.h"
#include "ui/dialogs/TfrmExport.h"
#include "ui/dialogs/TfrmImport.h"
#include "ui/main/CommandFeedback.h"
#include "ui/main/MainView.h"
#include "workspace/Workspace.h"

#include <QMenu>
#include <filesystem>

namespace zelmox {

namespace {

// Lines break with carriage returns; the prompts port turns each into a line break, so the double
// return leaves a blank line.
const QString AppendQuestion = QStringLiteral(
    "File already exists! Append data to this file?\r\r(otherwise file will be overwritten)");

} // namespace

ListCommands::ListCommands(Workspace& workspace, UserPrompts& prompts, MainView& view,
                           QMenu* fileMenu, QAction* before)
    : QObject(fileMenu), workspace_(workspace), prompts_(prompts), view_(view) {
    auto* export1 = new QAction(QStringLiteral("&Export List"), fileMenu);
    export1->setObjectName(QStringLiteral("Export1"));
    connect(export1, &QAction::triggered, this, &ListCommands::Export1Click);
    auto* import1 = new QAction(QStringLiteral("&Import Watches"), fileMenu);
    import1->setObjectName(QStringLiteral("Import1"));
    connect(import1, &QAction::triggered, this, &ListCommands::Import1Click);
    // The separator is also inserted before `before`, so it lands between the two new actions and
    // `before`.
    fileMenu->insertActions(before, {export1, import1});
    fileMenu->insertSeparator(before);
}

void ListCommands::Export1Click() {
    if (view_.RefuseWhileBusy()) {
        return;
    }
    const TExport request = ExecuteExport(prompts_, view_.DialogParent());
    // An empty file name means the export dialog was cancelled.
    if (request.FileName.empty()) {
        return;
    }
    bool append = false;
    std::error_code ignored;
    // The error_code overload does not throw. If the check fails, the file counts as missing and
    // is written without asking.
    if (std::filesystem::exists(request.FileName, ignored)) {
        const UserPrompts::Answer answer = prompts_.AskYesNoCancel(AppendQuestion);
        if (answer == UserPrompts::Answer::Cancel) {
            return;
        }
        // No means overwrite; only Yes appends.
        append = answer == UserPrompts::Answer::Yes;
    }
    ReportResult(workspace_.Export(request.FileName, request.IncludeFullPath, append), prompts_,
                 view_);
}

// The window stays live while the pages are fetched; what would change the sections waits.
void ListCommands::Import1Click() {
    if (view_.RefuseWhileBusy()) {
        return;
    }
    ImportRequest request = ExecuteImport(prompts_, view_.DialogParent(), workspace_.Sessions());
    // No lines means the dialog was cancelled or gave nothing to import.
    if (request.Lines.empty()) {
        return;
    }
    // The auto-description options come from the settings; the lines and the session are moved
    // into the call.
    const TSettings& settings = workspace_.Settings();
    ReportResult(
        workspace_.Import(std::move(request.Lines),
                          {request.ScanType, settings.AutoDescription, settings.AutoDescriptionType,
                           request.Render, std::move(request.Session)}),
        prompts_, view_);
}

} // namespace zelmox

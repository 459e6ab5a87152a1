/*
 * Reloads the open file when the workspace signals it changed on disk. A list with unsaved changes
 * is reloaded only after the user agrees; on refusal the workspace is told to keep the list. A
 * reload remembers the shown tab and selected row first, then selects them again only where the
 * new model still has them.
 */
#include "ui/main/FileReload.h"

#include "ui/common/DisplayText.h"
#include "ui/common/Ports.h"
#include "ui/main/MainView.h"
#include "workspace/Workspace.h"

namespace zelmox {

namespace {

const QString LoadAgainQuestion =
    QStringLiteral("%1 was changed by another program. Load it again? The changes made in this "
                   "window since it was saved will be lost.");
const QString LoadedAgainNotice =
    QStringLiteral("%1 was changed by another program and was loaded again.");

} // namespace

FileReload::FileReload(Workspace& workspace, UserPrompts& prompts, MainView& view, QObject* parent)
    : QObject(parent), workspace_(workspace), prompts_(prompts), view_(view) {
    connect(&workspace_, &Workspace::FileChangedOnDisk, this, &FileReload::FileChanged);
}

void FileReload::FileChanged() {
    const QString name = ShortenedName(ShowText(workspace_.Model().CurrentFileName));
    // The question is asked only when there are unsaved changes, so a list without any is read
    // again at once.
    if (workspace_.HasUnsavedChanges() && !prompts_.AskYesNo(LoadAgainQuestion.arg(name))) {
        workspace_.KeepListOverChangedFile();
        return;
    }
    ReadAgain();
    view_.ShowNotice(LoadedAgainNotice.arg(name));
}

void FileReload::ReadAgain() {
    // Both are read before the workspace replaces the model, since the view may no longer show
    // them afterwards.
    const int tab = view_.ShownTab();
    const int row = view_.SelectedRow();
    const DataFileResult result = workspace_.ReadAgain();
    if (!result.Ok) {
        prompts_.Error(ShowText(result.Error));
        return;
    }
    const SectionModel& model = workspace_.Model();
    // For example, row 12 in tab 2 is selected again only if the reloaded file still has a tab 2
    // with a valid row 12.
    if (tab < model.TabCount() && model.Tab(tab).IsValidRow(row)) {
        view_.SelectRow(tab, row);
    }
}

} // namespace zelmox

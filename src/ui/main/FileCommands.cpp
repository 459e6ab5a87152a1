/*
 * Runs the File menu: opening, merging, closing and saving the data file, the default file and the
 * recent-files submenu. The constructor puts its items in front of the menu's first existing
 * action, so that one stays last. Any command that would drop the list goes first through
 * AskToSave or AskToSaveUnsaved, where a Save that ends Failed or Cancelled counts as a refusal.
 * Open and Merge share the refused-section and error feedback, and both may start a scan when the
 * settings ask for one after a load.
 */
#include "ui/main/FileCommands.h"

#include "core/base/FolderPath.h"
#include "settings/RecentFiles.h"
#include "ui/common/DisplayText.h"
#include "ui/common/Ports.h"
#include "ui/main/MainView.h"
#include "ui/main/ProgramVersion.h"
#include "ui/main/ScanStart.h"
#include "ui/main/TrayCommands.h"
#include "workspace/Workspace.h"

#include <QFileInfo>
#include <QMenu>

namespace zelmox {

namespace {

const QString SaveCurrentFile = QStringLiteral("Do you want to save the current file?");
const QString SaveChanges = QStringLiteral("Do you want to save your changes?");
const QString ChangedOnDisk =
    QStringLiteral("\"%1\" was changed by another program since it was opened or last saved."
                   "\n\nOverwrite it with this list? (No keeps that file: use Save As to keep "
                   "this list beside it.)");

// Gives the absolute folder of a chosen file, in the stored folder form, for the next file dialog
// to start in.
std::string FolderOf(const QString& path) {
    return AsFolder(StoreText(QFileInfo(path).absolutePath()));
}

} // namespace

FileCommands::FileCommands(Workspace& workspace, UserPrompts& prompts, MainView& view,
                           TrayCommands& tray, QMenu* fileMenu)
    : QObject(fileMenu), workspace_(workspace), prompts_(prompts), view_(view), tray_(tray) {
    // With an empty menu, value(0) gives null, and each insert then appends.
    QAction* exit = fileMenu->actions().value(0);
    auto add = [&](const QString& name, const QString& caption, auto slot) {
        auto* action = new QAction(caption, fileMenu);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, slot);
        fileMenu->insertAction(exit, action);
        return action;
    };
    add(QStringLiteral("Load1"), QStringLiteral("&Open"), &FileCommands::Load1Click);
    add(QStringLiteral("Merge1"), QStringLiteral("&Merge"), &FileCommands::Merge1Click)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+M")));
    add(QStringLiteral("New"), QStringLiteral("&Close"), &FileCommands::NewClick);
    fileMenu->insertSeparator(exit);
    add(QStringLiteral("Save1"), QStringLiteral("&Save"), &FileCommands::Save1Click)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    add(QStringLiteral("SaveAs1"), QStringLiteral("Save &As"), &FileCommands::SaveAs1Click);
    miSetAsDefault_ = add(QStringLiteral("miSetAsDefault"), QStringLiteral("Set As &Default"),
                          &FileCommands::miSetAsDefaultClick);
    miSetAsDefault_->setEnabled(false);
    fileMenu->insertSeparator(exit);
    miRecentFiles_ = new QMenu(QStringLiteral("&Recent Files"), fileMenu);
    miRecentFiles_->setObjectName(QStringLiteral("miRecentFiles"));
    fileMenu->insertMenu(exit, miRecentFiles_);
    fileMenu->insertSeparator(exit);
}

void FileCommands::SetTitleWithFile() {
    view_.SetTitle(PlainTitle() + QStringLiteral("   [") +
                   ShowText(workspace_.Model().CurrentFileName) + QStringLiteral("]"));
}

QString FileCommands::ChooseDataFile(const QString& title) {
    return prompts_.ChooseOpenFile(title, ShowText(workspace_.Settings().LastSaveLocation),
                                   QString::fromLatin1(DataFileFilter));
}

// A load stopped by a malformed number leaves no file open, and the title says so.
void FileCommands::ShowTitleAfterLoad() {
    if (workspace_.Model().CurrentFileName.empty()) {
        view_.SetTitle(PlainTitle());
    } else {
        SetTitleWithFile();
    }
}

void FileCommands::SayRefusedSections(int count) {
    // Each refused section gets its own box; a count of zero shows none.
    for (int i = 0; i < count; ++i) {
        prompts_.Information(QString::fromLatin1(SectionModel::MaxSectionsMessage));
    }
}

bool FileCommands::AskToSave(const QString& question) {
    // Cancel, or any answer other than Yes or No, keeps the list.
    switch (prompts_.AskYesNoCancel(question)) {
    case UserPrompts::Answer::Yes:
        // A save that did not happen counts as Cancel: the list is not thrown away.
        return Save1Click() == SaveOutcome::Saved;
    case UserPrompts::Answer::No:
        return true;
    default:
        return false;
    }
}

// Only a list that would lose something is worth the question: one opened and left as it was
// loses nothing (a list whose last save failed still does).
bool FileCommands::AskToSaveUnsaved() {
    // The model tells whether anything could be saved, and the workspace whether it changed; the
    // question is asked only when both hold.
    const bool unsaved = workspace_.Model().AnythingToSave() && workspace_.HasUnsavedChanges();
    return !unsaved || AskToSave(SaveCurrentFile);
}

bool FileCommands::LoadDataFile(const QString& path) {
    const DataFileResult result = workspace_.Open(StoreText(path));
    // A busy refusal gets only the status-bar notice, never the error box.
    if (result.RefusedWhileBusy) {
        view_.RefuseWhileBusy();
        return false;
    }
    // Nothing was opened: the error is shown, and the caller starts no scan.
    if (!result.Opened) {
        prompts_.Error(ShowText(result.Error));
        return false;
    }
    // From here the file counts as open even if reading stopped early. So the tray, refused
    // sections and recent list are updated before any late error is shown.
    tray_.ShowFirstImage();
    SayRefusedSections(result.SectionsRefused);
    // The menu is rebuilt only when the recent list changed.
    if (!result.RecentPath.empty() && AddRecentFile(workspace_.Settings(), result.RecentPath)) {
        BuildRecentDocsMenu();
    }
    if (!result.Ok) {
        prompts_.Error(ShowText(result.Error));
    }
    // What was read before a malformed number is in the window: it counts as loaded.
    return true;
}

void FileCommands::Load1Click() {
    if (view_.RefuseWhileBusy()) {
        return;
    }
    if (!AskToSaveUnsaved()) {
        return;
    }
    const QString path = ChooseDataFile(QStringLiteral("Load File"));
    if (path.isEmpty()) {
        return;
    }
    const bool opened = LoadDataFile(path);
    // The title follows every attempt, since a load that stops early may leave no file open.
    ShowTitleAfterLoad();
    if (opened && workspace_.Settings().AutoScanAfterLoad) {
        StartScan(workspace_, view_, true);
    }
    // The folder is remembered even when the load failed, so the next dialog opens there.
    workspace_.Settings().LastSaveLocation = FolderOf(path);
}

void FileCommands::Merge1Click() {
    if (view_.RefuseWhileBusy()) {
        return;
    }
    // Merging does not ask to save first, and leaves the title and the recent list as they are.
    const QString path = ChooseDataFile(QStringLiteral("Merge File"));
    if (path.isEmpty()) {
        return;
    }
    const DataFileResult result = workspace_.Merge(StoreText(path));
    if (result.RefusedWhileBusy) {
        view_.RefuseWhileBusy();
        return;
    }
    SayRefusedSections(result.SectionsRefused);
    if (!result.Ok) {
        prompts_.Error(ShowText(result.Error));
    }
    // As after a load, a scan starts only when result.Opened is set and the setting asks for it.
    if (result.Opened && workspace_.Settings().AutoScanAfterLoad) {
        StartScan(workspace_, view_, true);
    }
}

void FileCommands::NewClick() {
    // An empty list has nothing to close. Because the busy check comes second, an empty list gets
    // no notice either.
    if (workspace_.Model().WatchCount() == 0 || view_.RefuseWhileBusy()) {
        return;
    }
    // Unlike Open, Close asks even when the list was never changed.
    if (!AskToSave(SaveChanges)) {
        return;
    }
    // Checked again, because the list may have become busy while the question waited.
    if (workspace_.Close().RefusedWhileBusy) {
        view_.RefuseWhileBusy();
        return;
    }
    tray_.ShowFirstImage();
    view_.SetTitle(PlainTitle());
}

FileCommands::SaveOutcome FileCommands::SaveTo(const QString& path) {
    const std::string file = StoreText(path);
    // A file changed by another program is overwritten only on Yes; No cancels without writing.
    if (workspace_.ChangedOnDisk(file) &&
        !prompts_.AskYesNo(ChangedOnDisk.arg(ShortenedName(path)))) {
        return SaveOutcome::Cancelled;
    }
    const Result saved = workspace_.Save(file);
    // A failed write is shown here, so callers only read the outcome.
    if (!saved.Ok) {
        prompts_.Error(ShowText(saved.Error));
        return SaveOutcome::Failed;
    }
    return SaveOutcome::Saved;
}

FileCommands::SaveOutcome FileCommands::Save1Click() {
    const std::string current = workspace_.Model().CurrentFileName;
    // With no file yet, Save falls back to Save As. After either, the title is set from the name
    // now current.
    const SaveOutcome outcome = current.empty() ? SaveAs1Click() : SaveTo(ShowText(current));
    SetTitleWithFile();
    return outcome;
}

FileCommands::SaveOutcome FileCommands::SaveAs1Click() {
    const QString path = prompts_.ChooseSaveFile(
        QStringLiteral("Save File"), ShowText(workspace_.Settings().LastSaveLocation),
        QString::fromLatin1(DataFileFilter), QStringLiteral("zelmox"));
    if (path.isEmpty()) {
        return SaveOutcome::Cancelled;
    }
    const SaveOutcome outcome = SaveTo(path);
    // Only a save that happened moves the remembered folder; a cancelled or failed one leaves it.
    if (outcome == SaveOutcome::Saved) {
        workspace_.Settings().LastSaveLocation = FolderOf(path);
    }
    return outcome;
}

void FileCommands::miSetAsDefaultClick() {
    // With no file open there is no name to make the default, and the click does nothing.
    if (!workspace_.Model().CurrentFileName.empty()) {
        workspace_.WindowValues().DefaultFilename = workspace_.Model().CurrentFileName;
    }
}

void FileCommands::BuildRecentDocsMenu() {
    miRecentFiles_->clear();
    const TSettings& settings = workspace_.Settings();
    // Items run from 1 to RecentlyCount, item number reading slot number - 1.
    for (int number = 1; number <= settings.RecentlyCount; ++number) {
        const QString path = ShowText(settings.Recent[static_cast<std::size_t>(number - 1)]);
        QAction* item = miRecentFiles_->addAction(LiteralCaption(path));
        item->setData(number);
        // Each item captures its number, not its path, so a click opens whatever that slot holds
        // at that moment.
        connect(item, &QAction::triggered, this, [this, number] { MenuOpenRecent(number); });
    }
    miRecentFiles_->setEnabled(true);
}

void FileCommands::MenuOpenRecent(int number) {
    if (view_.RefuseWhileBusy()) {
        return;
    }
    if (!AskToSaveUnsaved()) {
        return;
    }
    // A number outside the slots opens nothing.
    if (number < 1 || number > TSettings::kRecentSlots) {
        return;
    }
    const QString path =
        ShowText(workspace_.Settings().Recent[static_cast<std::size_t>(number - 1)]);
    // A missing file gets a warning, and the current list stays.
    if (!QFileInfo::exists(path)) {
        prompts_.Warning(QStringLiteral("Cannot find Zelmox file: ") + ShortenedName(path));
        return;
    }
    // Unlike Open, a recent file never starts the scan after load and does not move the remembered
    // folder.
    LoadDataFile(path);
    ShowTitleAfterLoad();
}

void FileCommands::SettingsLoaded() {
    // With no recent files the submenu is disabled; otherwise it is rebuilt from the settings.
    if (workspace_.Settings().RecentlyCount != 0) {
        BuildRecentDocsMenu();
    } else {
        miRecentFiles_->setEnabled(false);
    }
}

bool FileCommands::FormCloseQuery() {
    // Without autosave the user is asked, and Cancel or a failed save keeps the window open.
    if (!workspace_.Settings().AutoSave) {
        return AskToSave(SaveChanges);
    }
    // Saving without a question: a cancelled Save As still lets the window close, but a write that
    // failed keeps it open, with the list, after the error was shown.
    return workspace_.Model().WatchCount() == 0 || Save1Click() != SaveOutcome::Failed;
}

} // namespace zelmox

/*
 * Holds the open watch list and keeps every change to it behind an activity check: any operation
 * that would change the sections returns Result::Busy unless the activity is Idle. Reading a file
 * and freeing the old list run on a worker thread while the event loop keeps painting. Adding a
 * watch waits for an asynchronous first fetch, and an import hands the work to an Importer until
 * it signals Finished. Each return to Idle rearranges the Auto Scan timer and runs any disk-change
 * check that was put off.
 */
#include "workspace/Workspace.h"

#include "core/filters/FilteredText.h"
#include "core/filters/VisibleText.h"
#include "core/list/Address.h"
#include "core/list/AddressList.h"
#include "core/rules/ScanRules.h"
#include "core/snapshots/Snapshot.h"
#include "scan/Importer.h"
#include "scan/QtIntervalTimer.h"
#include "scan/ServerManners.h"
#include "settings/PrivateFolder.h"
#include "settings/SettingsFile.h"

#include <QEventLoop>
#include <QThread>

namespace zelmox {

namespace {

// content_ is a reference, so the choice between the given source and the workspace's own client
// is made once, at construction, and holds for the workspace's whole life.
ContentSource& SourceOrOwn(ContentSource* given, HttpClient& own) {
    return given != nullptr ? *given : own;
}

// A visible-text watch whose filters alone were edited compares its next scan with its current
// copy's text under the new filters: the edit itself is no change of the page.
void RenewFilteredDigest(const SnapshotStore& snapshots, const TWatch& old, TWatch& edited) {
    // Only a pure filter edit qualifies: both the old and the edited watch scan visible text, the
    // address is the same, and the filters differ.
    if (old.ScanType != ScanVisibleText || edited.ScanType != ScanVisibleText ||
        old.Address != edited.Address || FiltersOf(old) == FiltersOf(edited)) {
        return;
    }
    const std::string copy = ReadWholeFile(snapshots.FileName(old, SuffixAfter));
    const RuleOutcome outcome = CheckRule(edited, copy);
    // An empty copy, or a rule that fails on it, leaves the edited record's digest as it came in.
    if (!copy.empty() && outcome.Failure.empty()) {
        edited.MD5 = outcome.Digest;
    }
}

} // namespace

// The initialisers depend on declaration order: clock_ is chosen before snapshots_ and scanner_
// take *clock_, and client_ exists before content_ may bind to it. The snapshot store asks for its
// folder through a lambda, so it sees later settings.
Workspace::Workspace(SettingsPaths paths, WorkspacePorts ports, QObject* parent)
    : QObject(parent), paths_(std::move(paths)), settings_(DefaultSettings(paths_)),
      clock_(ports.Time != nullptr ? ports.Time : &systemClock_),
      snapshots_([this] { return SnapshotFolder(); }, *clock_),
      content_(SourceOrOwn(ports.Content, client_)), rendering_(ports.Rendering),
      scanner_(model_, content_, *clock_, log_, snapshots_) {
    // Registered so that Qt can queue signals carrying these types.
    qRegisterMetaType<Activity>();
    qRegisterMetaType<AddOutcome>();
    scanner_.SetRenderingSource(rendering_);
    ConnectScanner();
    // The baseline starts as the empty list's text, so a fresh workspace has no unsaved changes.
    savedText_ = DataFileText(model_);
    connect(&fileWatcher_, &DataFileWatcher::Touched, this, &Workspace::CheckFileOnDisk);
    IntervalTimer* timer = ports.AutoScanTimer;
    if (timer == nullptr) {
        ownAutoScanTimer_ = std::make_unique<QtIntervalTimer>();
        timer = ownAutoScanTimer_.get();
    }
    // The schedule receives IsBusy, so a tick that finds the list working is not turned into a
    // scan.
    autoScan_ = std::make_unique<AutoScanSchedule>(
        *timer, [this] { return IsBusy(); }, [this] { AutoScanTick(); });
}

Workspace::~Workspace() {
    if (addFetch_ != nullptr) {
        // Disconnected before the abort, so that a Finished signal cannot reach a workspace that
        // is being destroyed.
        addFetch_->disconnect(this);
        addFetch_->Abort();
    }
}

// ---- Settings -----------------------------------------------------------------------------------

void Workspace::LoadSettings() {
    zelmox::LoadSettings(paths_, settings_, windowValues_);
    ApplySettings();
}

Result Workspace::SaveSettings() const {
    return zelmox::SaveSettings(paths_, settings_, windowValues_);
}

void Workspace::ApplySettings() {
    const ConnectionSettings connection = ConnectionSettingsOf(settings_);
    client_.ApplyConnectionSettings(connection);
    // When no source was given, content_ is client_ itself, and it would otherwise be configured
    // twice.
    if (&content_ != &client_) {
        content_.ApplyConnectionSettings(connection);
    }
    if (rendering_ != nullptr) {
        rendering_->ApplyConnectionSettings(connection);
    }
    snapshots_.SetRetention(
        {settings_.HistoryMaxVersions, settings_.HistoryMaxDays, settings_.HistoryMaxMegabytes});
}

std::string Workspace::SnapshotFolder() {
    // Runs each time the snapshot store asks for its folder, so a missing default is made when it
    // is needed.
    EnsureDefaultFolder(paths_, settings_.CCF);
    return settings_.CCF;
}

Result Workspace::CreateSnapshotFolder() {
    return zelmox::CreateSnapshotFolder(settings_.CCF);
}

Result Workspace::UseScratchSnapshots() {
    if (IsBusy()) {
        return Result::Busy();
    }
    return snapshots_.BeginScratch(model_);
}

// ---- The list -----------------------------------------------------------------------------------

void Workspace::SetActiveTab(int tab) {
    model_.SetActiveTab(tab);
}

void Workspace::SetActivity(Activity activity) {
    if (activity_ != activity) {
        activity_ = activity;
        emit ActivityChanged(activity);
    }
    // Every return to Idle sets the timer from the list again. A disk check put off while busy
    // runs once, with the flag cleared first.
    if (activity_ == Activity::Idle) {
        ScheduleFollowsList();
    }
    if (activity_ == Activity::Idle && checkFileWhenIdle_) {
        checkFileWhenIdle_ = false;
        CheckFileOnDisk();
    }
}

// ---- The data file ------------------------------------------------------------------------------

DataFileResult Workspace::Read(const std::string& path, bool merge, bool keepShownTab) {
    DataFileResult result;
    // Refused with Opened false, so callers can tell a busy refusal from an unreadable file.
    if (IsBusy()) {
        result.Ok = false;
        result.RefusedWhileBusy = true;
        result.Opened = false;
        return result;
    }
    // The shown section is taken before the model is replaced, for keepShownTab.
    const int shown = model_.ActiveTab();
    SectionModel loaded;
    std::string loadedText;
    if (!merge) {
        // A large list takes seconds to read: it is read aside while the list shown stays as it
        // is, and only the finished one is put in its place.
        SetActivity(Activity::Reading);
        // The lambda holds references to locals of Read. RunAside returns only after the thread
        // ends, so those locals outlive it.
        RunAside([&result, &loaded, &loadedText, &path] {
            result = LoadData(loaded, path);
            loadedText = DataFileText(loaded);
        });
        // A file that fails to open leaves model_ untouched; the activity simply goes back to
        // Idle.
        if (!result.Opened) {
            SetActivity(Activity::Idle);
            return result;
        }
    }
    emit SectionsAboutToBeReset();
    if (merge) {
        // A merge works on the live model on this thread, without the worker.
        result = MergeData(model_, path);
    } else {
        // After the swap, loaded holds the list that was shown, which is freed aside below.
        std::swap(model_, loaded);
    }
    // The file keeps no section mark: a section holding changes not yet cleared shows one.
    for (int tab = 0; tab < model_.TabCount(); ++tab) {
        Section& section = model_.Tab(tab);
        // A section that was unmarked in the file but has, say, two highlighted rows comes out
        // marked.
        section.ChangeMark = section.ChangeMark || section.HighlightedCount() > 0;
    }
    // If the section shown was 3 and the file now has 3 sections (0 to 2), the model's own choice
    // of section stays.
    if (keepShownTab && shown < model_.TabCount()) {
        model_.SetActiveTab(shown);
    }
    ScheduleFollowsList();
    emit SectionsReset();
    if (!merge) {
        // Remembered before the read counts as over: a change to the file meanwhile is then news.
        RememberFile(model_.CurrentFileName, std::move(loadedText));
        // The list that was shown goes aside too: freeing a large one takes its time as well.
        RunAside([&loaded] { loaded = SectionModel(); });
        SetActivity(Activity::Idle);
    }
    return result;
}

void Workspace::RunAside(const std::function<void()>& work) {
    QEventLoop waiting;
    const std::unique_ptr<QThread> worker(QThread::create(work));
    // finished is emitted on the worker thread, so the connection is queued here: a worker that
    // finishes before exec still quits the loop.
    connect(worker.get(), &QThread::finished, &waiting, &QEventLoop::quit);
    worker->start();
    // Only events that leave the list alone meanwhile: painting and timers, no user input (a
    // click must not start a command between the read and its result).
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop may end before the thread has fully stopped; waiting makes the destruction of the
    // QThread follow its end.
    worker->wait();
}

DataFileResult Workspace::Open(const std::string& path) {
    return Read(path, false);
}

DataFileResult Workspace::ReadAgain() {
    // A copy, so the path stays fixed while Read replaces model_.
    const std::string path = model_.CurrentFileName;
    return Read(path, false, true);
}

DataFileResult Workspace::Merge(const std::string& path) {
    DataFileResult result = Read(path, true);
    if (result.Opened) {
        // The merged list belongs to no file until it is saved.
        fileWatcher_.Watch({});
    }
    return result;
}

void Workspace::RememberFile(const std::string& path) {
    RememberFile(path, DataFileText(model_));
}

void Workspace::RememberFile(const std::string& path, std::string savedText) {
    // The guard notes the file's state, savedText_ becomes the base for HasUnsavedChanges, and the
    // watcher follows the new path.
    guard_.Remember(path);
    savedText_ = std::move(savedText);
    fileWatcher_.Watch(path);
}

bool Workspace::HasUnsavedChanges() const {
    // Builds the list's whole text on each call, so the cost grows with the list.
    return DataFileText(model_) != savedText_;
}

void Workspace::KeepListOverChangedFile() {
    guard_.Acknowledge(model_.CurrentFileName);
}

void Workspace::CheckFileOnDisk() {
    // A change the guard does not count as news (not newer than what was remembered or
    // acknowledged) is dropped here. News that comes while busy waits for SetActivity(Idle).
    if (!guard_.ChangeIsNews(model_.CurrentFileName)) {
        return;
    }
    if (IsBusy()) {
        checkFileWhenIdle_ = true;
        return;
    }
    emit FileChangedOnDisk();
}

Result Workspace::Close() {
    if (IsBusy()) {
        return Result::Busy();
    }
    emit SectionsAboutToBeReset();
    model_.ClearApplication();
    emit SectionsReset();
    // The emptied list becomes the baseline, so a closed list has no unsaved changes.
    RememberFile({});
    return Result::Success();
}

bool Workspace::ChangedOnDisk(const std::string& path) const {
    return guard_.ChangedSinceRemembered(path);
}

Result Workspace::Save(const std::string& path) {
    DataFileLock saveLock;
    // When the lock cannot be taken, nothing is written and the guard's error is returned.
    if (!guard_.LockForSave(path, saveLock)) {
        return Result::Failure(guard_.Error());
    }
    const Result saved = SaveData(model_, path);
    if (saved.Ok) {
        // Only a successful write becomes the open file and the base for later comparisons.
        RememberFile(path);
    }
    return saved;
}

Result Workspace::HoldLock(const std::string& path, std::chrono::milliseconds wait) {
    return guard_.HoldForCommand(path, wait) ? Result::Success() : Result::Failure(guard_.Error());
}

// ---- Watches ------------------------------------------------------------------------------------

Result Workspace::AddWatch(TWatch record) {
    if (IsBusy()) {
        return Result::Busy();
    }
    const int tab = model_.ActiveTab();
    // A manual watch is never fetched: its stamps read "n/a", its sizes are 0, and it is added at
    // once without the Adding activity.
    if (record.Manual == 1) {
        record.LastScan = "n/a";
        record.LastChange = "n/a";
        record.BeforeChange = "n/a";
        record.OriginalSize = 0;
        record.BeforeSize = 0;
        record.AfterSize = 0;
        model_.Tab(tab).AddWatchRow({false, 0, std::move(record), {}}, StatusSortKey::Cleared);
        emit RowAppended(tab);
        return Result::Success();
    }
    return StartAdd(std::move(record), false);
}

Result Workspace::AddWatchAsImported(TWatch record) {
    if (IsBusy()) {
        return Result::Busy();
    }
    return StartAdd(std::move(record), true);
}

Result Workspace::StartAdd(TWatch record, bool keepsFailed) {
    // The list stays live during the first fetch; what would change its sections waits.
    SetActivity(Activity::Adding);
    const int tab = model_.ActiveTab();
    const QByteArray address = QByteArray::fromStdString(record.Address);
    // addFetch_ is kept so that the destructor can abort the fetch while it is still open.
    addFetch_ = Sources().For(record).FetchContent(address);
    connect(addFetch_, &ContentFetch::Finished, this,
            [this, record = std::move(record), tab, keepsFailed](const FetchResult& result) {
                // Cleared first: once Finished has come, the destructor must not abort this fetch.
                addFetch_ = nullptr;
                if (keepsFailed) {
                    EndAddAsImported(record, tab, result);
                } else {
                    EndAdd(record, tab, result);
                }
            });
    emit AddStarted(address);
    return Result::Success();
}

void Workspace::EndAdd(TWatch record, int tab, const FetchResult& result) {
    AddOutcome outcome;
    outcome.Address = record.Address;
    // Nothing is added on a failed fetch, or on one that returns no bytes; an Ok fetch with no
    // content reports "the page is empty".
    if (!result.Ok || result.Content.isEmpty()) {
        outcome.FailureReason = result.Ok ? "the page is empty" : result.Reason.toStdString();
        SetActivity(Activity::Idle);
        emit AddFinished(outcome);
        return;
    }
    const std::string_view bytes(result.Content.constData(),
                                 static_cast<std::size_t>(result.Content.size()));
    RecordFirstContent(record, bytes, *clock_, result.ContentType.toStdString());
    ServerManners::KeepValidators(record, result);
    // ClaimCopies settles the snapshot name before WriteInitial writes under it.
    snapshots_.ClaimCopies(record, model_);
    outcome.SnapshotFolder = snapshots_.Folder();
    outcome.SnapshotsSaved = snapshots_.WriteInitial(record, bytes);
    outcome.FirstContent = result.Content;
    outcome.ContentType = result.ContentType;
    AppendAddedWatch(std::move(record), tab, std::move(outcome), StatusSortKey::Cleared);
}

void Workspace::EndAddAsImported(TWatch record, int tab, const FetchResult& result) {
    AddOutcome outcome;
    outcome.Address = record.Address;
    const std::string bytes = result.Content.toStdString();
    if (!result.Ok) {
        outcome.FailureReason = result.Reason.toStdString();
        // A page that cannot be fetched still gives a watch, as a manual one.
        record.Manual = 1;
    } else if (record.Description.empty() && settings_.AutoDescription &&
               IsWebAddress(record.Address)) {
        record.Description =
            PageDescription(bytes, settings_.AutoDescriptionType, result.ContentType.toStdString());
    }
    RecordFirstContent(record, bytes, *clock_, result.ContentType.toStdString());
    snapshots_.ClaimCopies(record, model_);
    outcome.SnapshotFolder = snapshots_.Folder();
    // After a failed fetch, files that exist already hold an earlier copy worth keeping.
    outcome.SnapshotsSaved = snapshots_.WriteInitial(record, bytes, !result.Ok);
    // An imported watch is sorted at change level 0 rather than as cleared.
    AppendAddedWatch(std::move(record), tab, std::move(outcome), StatusSortKey::ForChangeLevel(0));
}

void Workspace::AppendAddedWatch(TWatch record, int tab, AddOutcome outcome,
                                 const std::string& sortKey) {
    Section& section = model_.Tab(tab);
    section.AddWatchRow({false, 0, std::move(record), {}}, sortKey);
    outcome.Added = true;
    outcome.Tab = tab;
    // Row 0 is the header, so the appended row is RowCount - 1.
    outcome.Row = section.RowCount() - 1;
    // Idle is set before the signals, so a handler of AddFinished finds the list free for its next
    // command.
    SetActivity(Activity::Idle);
    emit RowAppended(tab);
    emit AddFinished(outcome);
}

Result Workspace::EditWatch(int tab, int row, const TWatch& edited) {
    if (IsBusy()) {
        return Result::Busy();
    }
    WatchRow& watchRow = model_.Tab(tab).Row(row);
    // A copy of the old record, because the row's record is overwritten below and CarryOver still
    // needs it.
    const TWatch old = watchRow.Object.Watch;
    TWatch record = edited;
    // The copies are renamed only for a new address or scan type, and then never onto another
    // watch's: a watch whose name was made unique keeps it through other edits.
    if (record.Address == old.Address && record.ScanType == old.ScanType) {
        record.AddressMD5 = old.AddressMD5;
    } else {
        snapshots_.ClaimCopies(record, model_);
    }
    RenewFilteredDigest(snapshots_, old, record);
    watchRow.Object.Watch = record;
    watchRow.Cells[ColAddress] = record.Address;
    watchRow.Cells[ColDescription] = record.Description;
    emit RowChanged(tab, row);
    ScheduleFollowsList();
    // The files are carried over only when ClaimCopies gave the watch a new name, and only after
    // the row holds the new record.
    if (record.AddressMD5 != old.AddressMD5) {
        snapshots_.CarryOver(old, record);
    }
    return Result::Success();
}

Result Workspace::DeleteWatch(int tab, int row) {
    if (IsBusy()) {
        return Result::Busy();
    }
    Section& section = model_.Tab(tab);
    // An invalid row counts as success and changes nothing.
    if (!section.IsValidRow(row)) {
        return Result::Success();
    }
    // The only row stays, as the empty section's placeholder.
    if (section.RowCount() == 2) {
        section.DeleteRow(row);
        emit RowChanged(tab, row);
        return Result::Success();
    }
    emit RowAboutToBeDeleted(tab, row);
    section.DeleteRow(row);
    emit RowDeleted(tab, row);
    ScheduleFollowsList();
    return Result::Success();
}

void Workspace::AppendWatchRow(int tab, TWatchObject object, std::string sortKey) {
    model_.Tab(tab).AddWatchRow(std::move(object), std::move(sortKey));
    emit RowAppended(tab);
    ScheduleFollowsList();
}

void Workspace::StampOpenedManualWatch(int tab, int row) {
    WatchRow& watchRow = model_.Tab(tab).Row(row);
    if (watchRow.Object.Watch.Manual == 1) {
        watchRow.Cells[ColLastCheck] = GetTimeStamp(*clock_);
        emit RowChanged(tab, row);
    }
}

// ---- Sections -----------------------------------------------------------------------------------

Result Workspace::AddSection(const std::string& name) {
    if (IsBusy()) {
        return Result::Busy();
    }
    // A null section means the limit was reached, and nothing was added.
    if (model_.AddSection(name) == nullptr) {
        return Result::Failure(SectionModel::MaxSectionsMessage);
    }
    emit SectionAdded(model_.TabCount() - 1);
    return Result::Success();
}

void Workspace::RenameSection(int tab, const std::string& name) {
    model_.Tab(tab).Name = name;
    emit SectionRenamed(tab);
}

Result Workspace::DeleteSection(int tab) {
    if (IsBusy()) {
        return Result::Busy();
    }
    // Section 0 and tabs out of range are ignored, and that still counts as success.
    if (tab <= 0 || tab >= model_.TabCount()) {
        return Result::Success();
    }
    model_.DeleteSection(tab);
    emit SectionRemoved(tab);
    return Result::Success();
}

Result Workspace::SortSection(int tab, int column, bool ascending) {
    if (IsBusy()) {
        return Result::Busy();
    }
    emit RowsAboutToBeReordered(tab);
    model_.Tab(tab).SortRows(column, ascending);
    emit RowsReordered(tab);
    return Result::Success();
}

// ---- Change marks -------------------------------------------------------------------------------

void Workspace::ClearWatch(int tab, int row) {
    WatchRow& watchRow = model_.Tab(tab).Row(row);
    watchRow.Object.Highlighted = false;
    watchRow.Object.Changed = 0;
    watchRow.Cells[ColSortKey] = StatusSortKey::Cleared;
    emit RowChanged(tab, row);
}

// Clearing a whole section keeps its rows' sort keys.
void Workspace::ClearSection(int tab) {
    Section& section = model_.Tab(tab);
    section.ChangeMark = false;
    // Starts at 1 to skip the header. Unlike ClearWatch, the status sort keys are left alone.
    for (int row = 1; row < section.RowCount(); ++row) {
        section.Row(row).Object.Highlighted = false;
        section.Row(row).Object.Changed = 0;
    }
    emit SectionMarkChanged(tab, false);
    emit RowsChanged(tab);
}

void Workspace::ClearAll() {
    for (int tab = 0; tab < model_.TabCount(); ++tab) {
        ClearSection(tab);
    }
}

// ---- Address lists ------------------------------------------------------------------------------

Result Workspace::Import(std::vector<std::string> lines, ImportOptions options) {
    if (IsBusy()) {
        return Result::Busy();
    }
    // A new importer for each import, working on the same model, source, clock and snapshot store
    // as the workspace.
    importer_ = std::make_unique<Importer>(model_, content_, *clock_, snapshots_);
    importer_->SetRenderingSource(rendering_);
    connect(importer_.get(), &Importer::Importing, this, &Workspace::ImportProgress);
    connect(importer_.get(), &Importer::WatchImported, this,
            [this](int tab, int) { emit RowAppended(tab); });
    connect(importer_.get(), &Importer::Finished, this, &Workspace::EndImport);
    SetActivity(Activity::Importing);
    emit ImportStarted(static_cast<int>(lines.size()));
    importer_->Import(std::move(lines), options);
    return Result::Success();
}

void Workspace::EndImport(int added) {
    // The failure count is read before the importer is let go, so it survives after it.
    importSnapshotFailures_ = importer_->SnapshotFailures();
    // The importer is still on the stack of its own signal.
    importer_.release()->deleteLater();
    SetActivity(Activity::Idle);
    emit ImportFinished(added);
}

int Workspace::ImportSnapshotFailures() const {
    return importSnapshotFailures_;
}

Result Workspace::Export(const std::string& path, bool includeFullPath, bool append) const {
    // A list still being scanned or imported would be written half way.
    if (IsBusy()) {
        return Result::Busy();
    }
    // Writes the list of addresses as ExportList builds it, adding to the file or replacing it as
    // append says.
    return WriteExportFile(path, ExportList(model_, includeFullPath), append);
}

} // namespace zelmox

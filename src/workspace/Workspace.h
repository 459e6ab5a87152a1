#pragma once

#include "core/base/Clock.h"
#include "core/base/Result.h"
#include "core/list/DataFile.h"
#include "core/list/DataFileGuard.h"
#include "core/list/ImportedWatch.h"
#include "core/list/SectionModel.h"
#include "core/snapshots/SnapshotStore.h"
#include "scan/HttpClient.h"
#include "scan/ScanLog.h"
#include "scan/Scanner.h"
#include "settings/SessionFolders.h"
#include "settings/Settings.h"
#include "settings/SettingsPaths.h"
#include "workspace/Activity.h"
#include "workspace/AddOutcome.h"
#include "workspace/AutoScanSchedule.h"
#include "workspace/DataFileWatcher.h"

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelmox {

class ContentFetch;
class Importer;

// What a workspace is handed from outside; what is left empty it makes itself.
struct WorkspacePorts {
    const Clock* Time = nullptr;
    // Where pages and local files come from; the workspace's own web client when empty.
    ContentSource* Content = nullptr;
    // Where the pages of watches that run their scripts come from; without one they are fetched
    // as other pages are.
    ContentSource* Rendering = nullptr;
    // The timer of automatic scanning; a Qt timer when empty.
    IntervalTimer* AutoScanTimer = nullptr;
};

// A row of the list, as the sections number them.
struct RowPlace {
    int Tab = 0;
    int Row = 0;
    friend bool operator==(const RowPlace&, const RowPlace&) = default;
};

// The one owner of the open watch list: its sections and rows, the data file they came from and
// its lock, the settings record, the scan log, the web client and the scanner, and what the list
// is busy with. Only the workspace changes the list, and every change goes through one of its
// operations, which refuses what the list's activity forbids (Result::Busy) in one place.
//
// It tells what changed through signals about the list itself; how a change is shown, heard or
// worded is left to whoever drives it (the window, the command-line tool). Rows are grid rows as
// the sections number them: from 1, row 0 being the header.
class Workspace : public QObject {
    Q_OBJECT

public:
    explicit Workspace(SettingsPaths paths, WorkspacePorts ports = {}, QObject* parent = nullptr);
    ~Workspace() override;

    // ---- Settings -----------------------------------------------------------------------------

    // Reads the settings file; one that cannot be read leaves the defaults.
    void LoadSettings();
    // Writes the settings file; nothing else writes it.
    Result SaveSettings() const;
    TSettings& Settings() { return settings_; }
    const TSettings& Settings() const { return settings_; }
    MainWindowValues& WindowValues() { return windowValues_; }
    const SettingsPaths& Paths() const { return paths_; }
    // The sessions (persistent browser profiles) that rendered watches sign in with.
    SessionFolders Sessions() const { return SessionFolders(paths_.SessionsFolder); }
    // The settings were changed: the web client takes the connection settings.
    void ApplySettings();

    // The folder the snapshot files are kept in; the per-user default is made when missing.
    std::string SnapshotFolder();
    // Makes the snapshot folder in use, with its parents, when it is missing.
    Result CreateSnapshotFolder();
    // The stored versions of every watch: their files and their history.
    SnapshotStore& Snapshots() { return snapshots_; }
    // From now on scans move a private copy of the snapshot files along and keep no history, so
    // that their findings are shown but not kept.
    Result UseScratchSnapshots();

    // ---- The list -----------------------------------------------------------------------------

    const SectionModel& Model() const { return model_; }
    const ScanLog& Log() const { return log_; }
    const Clock& Time() const { return *clock_; }
    HttpClient& WebClient() { return client_; }
    // Where pages come from outside a scan, as a scan fetches them.
    ContentSources Sources() { return {&content_, rendering_}; }
    Activity CurrentActivity() const { return activity_; }
    bool IsBusy() const { return activity_ != Activity::Idle; }
    bool IsScanning() const { return activity_ == Activity::Scanning; }
    void SetActiveTab(int tab);

    // ---- The data file ------------------------------------------------------------------------

    // Replaces the list with the file's (refused while busy; a file that cannot be read changes
    // nothing).
    DataFileResult Open(const std::string& path);
    // Reads the open file again, keeping the shown section where it still exists.
    DataFileResult ReadAgain();
    // Adds the file's sections to the list.
    DataFileResult Merge(const std::string& path);
    // Only an empty first section remains and no file is open.
    Result Close();
    // Whether the file at the path is the list as it was last read or written here, changed
    // since by another program.
    bool ChangedOnDisk(const std::string& path) const;
    // Whether the list differs from the file it was last read from or written to (from an empty
    // list when it has none).
    bool HasUnsavedChanges() const;
    // The open file changed on disk, FileChangedOnDisk told of it, and the list here is kept:
    // that version of the file is not told of again (a save still asks before overwriting it).
    void KeepListOverChangedFile();
    // Writes the list to the path, under its lock; the path becomes the open file.
    Result Save(const std::string& path);
    // For a command-line run: the file's lock from reading it to saving it, waiting up to `wait`
    // while another program holds it.
    Result HoldLock(const std::string& path, std::chrono::milliseconds wait);

    // ---- Watches ------------------------------------------------------------------------------

    // Appends the watch to the shown section: a manual watch at once, any other after its first
    // fetch, which AddFinished reports.
    Result AddWatch(TWatch record);
    // Appends the watch to the shown section after its first fetch whatever that fetch gives, as
    // an import adds a line's watch: a page that cannot be fetched makes a manual watch with sizes
    // 0 (AddFinished tells it added, with the fetch's FailureReason), and a watch without a
    // description takes the page's when the settings say so.
    Result AddWatchAsImported(TWatch record);
    // Puts the edited record in place of the row's; its snapshot files follow a new address or
    // scan type.
    Result EditWatch(int tab, int row, const TWatch& edited);
    Result DeleteWatch(int tab, int row);
    // Appends a watch to a section with its marks and history and the row's status sort key, as
    // a data file's reader does: for lists that are built rather than read.
    void AppendWatchRow(int tab, TWatchObject object, std::string sortKey);
    // A manual watch was opened, which counts as checking it: only its "Last Check" cell shows it.
    void StampOpenedManualWatch(int tab, int row);

    // ---- Sections -----------------------------------------------------------------------------

    // Appends a section and shows it; fails with MaxSectionsMessage when there are 20.
    Result AddSection(const std::string& name);
    void RenameSection(int tab, const std::string& name);
    // Any section but the first.
    Result DeleteSection(int tab);
    Result SortSection(int tab, int column, bool ascending);

    // ---- Change marks -------------------------------------------------------------------------

    void ClearWatch(int tab, int row);
    void ClearSection(int tab);
    void ClearAll();

    // ---- Address lists ------------------------------------------------------------------------

    // Makes watches of the shown section from the addresses, one fetch after another.
    Result Import(std::vector<std::string> lines, ImportOptions options);
    Result Export(const std::string& path, bool includeFullPath, bool append) const;
    // Watches of the last import whose snapshot files could not all be written.
    int ImportSnapshotFailures() const;

    // ---- Automatic scanning -------------------------------------------------------------------

    // Switched on, AutoScanDue comes each interval in which nothing else runs.
    AutoScanSchedule& AutoScan() { return *autoScan_; }
    const AutoScanSchedule& AutoScan() const { return *autoScan_; }
    // Whether some watch of the list has an interval of its own.
    bool HasOwnIntervals() const;
    // When the watch is next due (never for a manual watch).
    std::optional<LocalTime> NextDue(const TWatch& watch) const;
    // The watches whose time has come.
    int DueWatches() const;

    // ---- Scans --------------------------------------------------------------------------------

    void SetScanLimits(ScanLimits limits) { scanner_.SetLimits(limits); }
    Result ScanAll();
    Result ScanShownSection();
    // Fetches only the watches that are due; the others stay as they are.
    Result ScanDue();
    // The scan of an Auto Scan tick: every watch, or while some have intervals of their own,
    // those that are due.
    Result ScanTimed();
    void Stop();
    // Changes found by the last scan of all sections, fetches of the last scan that failed, and
    // its changed watches whose snapshot files could not all be written.
    int TotalChanges() const { return scanner_.TotalChanges(); }
    int FailedFetches() const { return scanner_.FailedFetches(); }
    int SnapshotFailures() const { return scanner_.SnapshotFailures(); }
    // The watches the last scan found changed, in the order it found them.
    const std::vector<RowPlace>& ScanChanges() const { return scanChanges_; }

signals:
    void ActivityChanged(zelmox::Activity activity);

    // The whole list is about to be replaced, and was (open, merge, close).
    void SectionsAboutToBeReset();
    void SectionsReset();
    void SectionAdded(int tab);
    void SectionRemoved(int tab);
    void SectionRenamed(int tab);
    void SectionMarkChanged(int tab, bool marked);

    void RowChanged(int tab, int row);
    void RowsChanged(int tab);
    void RowAppended(int tab);
    void RowAboutToBeDeleted(int tab, int row);
    void RowDeleted(int tab, int row);
    void RowsAboutToBeReordered(int tab);
    void RowsReordered(int tab);

    // Another program changed the open file on disk (told once the list is idle).
    void FileChangedOnDisk();

    // A scan takes steps from minimum to maximum, one per row.
    void ScanStarted(int minimum, int maximum);
    void ScanStepped();
    // The scan waits for this row's page (later rows may be fetched already).
    void RowAwaited(int tab, int row);
    // A watch of this scan type changed.
    void ChangeFound(int scanType);
    // The scan that ends now found changes.
    void ChangesFound();
    // The row's page has now failed as many scans in a row as the settings say to tell of.
    void PageKeepsFailing(int tab, int row);
    // The row's page, told of as failing, answered again.
    void PageAnswersAgain(int tab, int row);
    // The scan ended; the list is no longer locked.
    void ScanFinished(int changes);
    // Automatic scanning found the list idle at its tick: a timed scan is due.
    void AutoScanDue();

    void AddStarted(const QByteArray& address);
    void AddFinished(const zelmox::AddOutcome& outcome);

    void ImportStarted(int lines);
    void ImportProgress(int line, const QByteArray& address);
    void ImportFinished(int added);

private:
    void ConnectScanner();
    Result StartScan(bool allTabs);
    void SetActivity(Activity activity);
    // keepsFailed: a fetch that fails adds the watch all the same, as an import does.
    Result StartAdd(TWatch record, bool keepsFailed);
    void EndAdd(TWatch record, int tab, const FetchResult& result);
    void EndAddAsImported(TWatch record, int tab, const FetchResult& result);
    // Puts a watch whose first content is recorded at the end of the section and reports it.
    void AppendAddedWatch(TWatch record, int tab, AddOutcome outcome, const std::string& sortKey);
    void EndImport(int added);
    // Replaces or extends the list from a file, telling the views around it.
    DataFileResult Read(const std::string& path, bool merge, bool keepShownTab = false);
    // Runs the work on a thread of its own and waits for it with the event loop turning, so that
    // the window keeps painting.
    static void RunAside(const std::function<void()>& work);
    // The list is now what the file holds: the base of HasUnsavedChanges, and the file watched.
    void RememberFile(const std::string& path);
    // With the list's text as SaveData writes it, worked out already.
    void RememberFile(const std::string& path, std::string savedText);
    void CheckFileOnDisk();
    void AutoScanTick();
    // The timer follows the list: every minute while a watch has an interval of its own.
    void ScheduleFollowsList();
    bool IsDue(const TWatch& watch, std::int64_t now) const;
    // Under the scan's lock: a list older than its file is read again first, unless it holds
    // changes of its own.
    Result ReadFileChangedBeforeScan();

    SettingsPaths paths_;
    TSettings settings_;
    MainWindowValues windowValues_;
    SystemClock systemClock_;
    const Clock* clock_;
    SectionModel model_;
    ScanLog log_;
    SnapshotStore snapshots_;
    HttpClient client_;
    ContentSource& content_;
    ContentSource* rendering_;
    Scanner scanner_;
    std::vector<RowPlace> scanChanges_;
    DataFileGuard guard_;
    DataFileWatcher fileWatcher_;
    std::string savedText_;
    bool checkFileWhenIdle_ = false;
    Activity activity_ = Activity::Idle;
    // The first fetch of a watch being added, until it reports.
    ContentFetch* addFetch_ = nullptr;
    std::unique_ptr<Importer> importer_;
    std::unique_ptr<IntervalTimer> ownAutoScanTimer_;
    std::unique_ptr<AutoScanSchedule> autoScan_;
    int importSnapshotFailures_ = 0;
};

} // namespace zelmox

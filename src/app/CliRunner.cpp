/*
 * Carries out one parsed zelmox-cli command line against a workspace and turns the outcome into an
 * exit code. The constructor loads the settings, and Run then dispatches to one method per
 * command. Commands that change the list take the lock before loading and save at the end, while
 * export, list and the version commands only load. Scan, import and add connect a workspace signal
 * to QCoreApplication::quit, start the work and block in exec() until that signal comes, so a
 * QCoreApplication must exist before Run. Listings go to out_, and messages and tallies go to
 * err_.
 */
#include "app/CliRunner.h"

#include "app/FilterTrial.h"
#include "app/ScanDifferences.h"
#include "app/ScanNotices.h"
#include "app/VersionCommands.h"
#include "app/WatchLookup.h"
#include "core/base/LineText.h"
#include "core/list/Address.h"
#include "core/list/AddressList.h"
#include "core/rules/ScanRules.h"
#include "workspace/FreedesktopNotifier.h"

#include <QCoreApplication>
#include <filesystem>
#include <iostream>
#include <optional>
#include <ostream>
#include <unistd.h>

namespace zelmox {

namespace {

// 0 when every step succeeded, 1 when a step failed, 2 for a request the runner refuses: login, or
// set leaving scan type 3 without keywords.
constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

// The menu entry of the program, which the desktop's notices name.
constexpr const char* DesktopEntry = "org.zelmox.Zelmox";

} // namespace

CliRunner::CliRunner(const CliArguments& arguments, const SettingsPaths& paths, std::ostream& out,
                     std::ostream& err, ContentSource* rendering)
    : arguments_(arguments), out_(out), err_(err),
      workspace_(paths, WorkspacePorts{.Rendering = rendering}) {
    // Settings load before the override, so a given --data-dir wins over the stored value.
    workspace_.LoadSettings();
    if (!arguments_.DataDir.empty()) {
        workspace_.Settings().CCF = arguments_.DataDir;
    }
}

int CliRunner::Run() {
    switch (arguments_.Command) {
    case CliCommand::Scan:
        return Scan();
    case CliCommand::Import:
        return Import();
    case CliCommand::Export:
        return Export();
    case CliCommand::List:
        return List();
    case CliCommand::Add:
        return Add();
    case CliCommand::Text:
        return Text();
    case CliCommand::Learn:
        return Learn();
    case CliCommand::Set:
        return Set();
    case CliCommand::Remove:
        return Remove();
    case CliCommand::History:
    case CliCommand::Show:
    case CliCommand::Diff:
        return Versions();
    case CliCommand::Help:
        out_ << CliUsage;
        return ExitOk;
    // The command line parsed, but running it here is a usage error, so it exits with 2 rather
    // than 1.
    case CliCommand::Login:
        // A window needs widgets, which this library leaves out: main() runs it (RunLogin).
        err_ << "zelmox-cli: login opens a window and is not run here\n";
        return ExitUsage;
    }
    // Reached only with a value outside the enumerators.
    return ExitOk;
}

// Writes the error and passes Ok on, so callers can chain steps with && and stop at the first
// failure.
bool CliRunner::Reported(const Result& result) {
    if (!result.Ok) {
        err_ << result.Error << '\n';
    }
    return result.Ok;
}

bool CliRunner::Load() {
    const DataFileResult result = workspace_.Open(arguments_.File);
    // One message per refused section, then the open result itself decides.
    for (int i = 0; i < result.SectionsRefused; ++i) {
        err_ << SectionModel::MaxSectionsMessage << '\n';
    }
    return Reported(result);
}

bool CliRunner::Save() {
    return Reported(workspace_.Save(arguments_.File));
}

bool CliRunner::LockAndLoadForAdding() {
    if (!Lock()) {
        return false;
    }
    std::error_code ignored;
    // A missing list is not an error here, since adding to it starts a new one; a failing
    // existence check counts as missing.
    if (std::filesystem::exists(arguments_.File, ignored) && !Load()) {
        return false;
    }
    // New watches go to the last section.
    workspace_.SetActiveTab(workspace_.Model().TabCount() - 1);
    // Fails the whole add or import when the snapshot folder cannot be made.
    return Reported(workspace_.CreateSnapshotFolder());
}

bool CliRunner::Lock() {
    // Waits at most LockWaitSeconds (60 by default) for another holder of the lock.
    return Reported(
        workspace_.HoldLock(arguments_.File, std::chrono::seconds(arguments_.LockWaitSeconds)));
}

void CliRunner::ReportSnapshotFailures(int watches) {
    if (watches > 0) {
        err_ << "Snapshot files of " << watches << " watches could not be written in \""
             << workspace_.SnapshotFolder() << "\"\n";
    }
}

void CliRunner::ReportFailedWatches() {
    for (const TWatch* watch : FailedWatches(workspace_.Model())) {
        err_ << EscapeControls(watch->Address) << ": " << EscapeControls(LastFailureReason(*watch))
             << '\n';
    }
}

int CliRunner::Scan() {
    if (!Lock() || !Load()) {
        return ExitFailure;
    }
    // A scan that will not be saved moves a private copy of the snapshot files along: what it
    // finds is told, and the stored copies and history stay as they are.
    if (arguments_.NoSave && !Reported(workspace_.UseScratchSnapshots())) {
        return ExitFailure;
    }
    // A history problem is only reported; the scan still runs.
    if (const std::string problem = workspace_.Snapshots().HistoryProblem(); !problem.empty()) {
        err_ << EscapeControls(problem) << '\n';
    }
    std::optional<FreedesktopNotifier> notifier;
    std::optional<ScanNotices> notices;
    // The notifier and notices live in optionals for the whole method because notices is built on
    // both and used after the scan.
    if (arguments_.Notify) {
        notifier.emplace(QString::fromLatin1(DesktopEntry));
        notices.emplace(workspace_, *notifier);
    }
    // Built from the model as it stands before the scan; after the scan it is asked with the
    // scanned model and snapshots.
    const ScanDifferences differences(workspace_.Model());
    ScanLimits limits = workspace_.ScanLimitsInUse();
    limits.MaxInFlight = arguments_.Jobs;
    // Per-host never exceeds the total: --jobs 2 --per-host 4 gives 2 per host.
    limits.MaxPerHost = std::min(arguments_.Jobs, arguments_.PerHost);
    workspace_.SetScanLimits(limits);
    // Connected before the scan starts, so the finish signal ends the exec() below.
    QObject::connect(&workspace_, &Workspace::ScanFinished, QCoreApplication::instance(),
                     &QCoreApplication::quit);
    // With --due only the watches whose time has come are scanned, otherwise all of them.
    if (!Reported(arguments_.Due ? workspace_.ScanDue() : workspace_.ScanAll())) {
        return ExitFailure;
    }
    QCoreApplication::exec();

    // Its lines quote addresses, which a hand-edited list may fill with terminal commands.
    for (const std::string& line : workspace_.Log().Lines()) {
        out_ << EscapeControls(line) << '\n';
    }
    if (arguments_.Diff) {
        out_ << differences.Differences(workspace_.Model(), workspace_.Snapshots());
    }
    out_.flush();
    if (notices) {
        notices->TellChanges();
    }
    // With --no-save nothing is written and it counts as saved; the || skips Save.
    const bool saved = arguments_.NoSave || Save();
    // Failures are listed and tallied after saving, whatever the save gave.
    ReportFailedWatches();
    err_ << workspace_.Model().WatchCount() << " watches, " << workspace_.TotalChanges()
         << " changed, " << workspace_.FailedFetches() << " failed\n";
    ReportSnapshotFailures(workspace_.SnapshotFailures());
    // Failed fetches are printed but do not change the exit code; only a failed save or snapshot
    // write does.
    return saved && workspace_.SnapshotFailures() == 0 ? ExitOk : ExitFailure;
}

int CliRunner::Import() {
    // A list that is refused leaves no file behind, not even the lock file.
    std::vector<std::string> lines;
    // The list is read before the lock is taken, so a refused list stops before any file is made.
    if (!Reported(ReadImportList(arguments_.Second, lines))) {
        return ExitFailure;
    }
    if (!LockAndLoadForAdding()) {
        return ExitFailure;
    }
    int added = 0;
    QObject::connect(&workspace_, &Workspace::ImportFinished, QCoreApplication::instance(),
                     [&added](int count) {
                         added = count;
                         QCoreApplication::quit();
                     });
    const TSettings& settings = workspace_.Settings();
    // Render and session come from the command line; the automatic description choices come from
    // the settings.
    workspace_.Import(lines, {arguments_.ScanType, settings.AutoDescription,
                              settings.AutoDescriptionType, arguments_.Render, arguments_.Session});
    QCoreApplication::exec();
    // The imported watches are saved before the count is printed.
    if (!Save()) {
        return ExitFailure;
    }
    err_ << added << " watches imported\n";
    ReportSnapshotFailures(workspace_.ImportSnapshotFailures());
    return workspace_.ImportSnapshotFailures() == 0 ? ExitOk : ExitFailure;
}

int CliRunner::Export() {
    if (!Load()) {
        return ExitFailure;
    }
    // The full export unless --names-only; --append adds to OUT instead of replacing it.
    return Reported(workspace_.Export(arguments_.Second, !arguments_.NamesOnly, arguments_.Append))
               ? ExitOk
               : ExitFailure;
}

int CliRunner::List() {
    if (!Load()) {
        return ExitFailure;
    }
    const SectionModel& model = workspace_.Model();
    // The same numbering that a "#N" WATCH refers to.
    for (const WatchPlace& place : NumberedWatches(model)) {
        const Section& section = model.Tab(place.Tab);
        const WatchRow& watchRow = section.Row(place.Row);
        // A field may hold anything a page or a hand-edited list put there: the terminal shows it
        // rather than obeying it, and a tab or a line end in it keeps to its column.
        const auto& cells = watchRow.Cells;
        out_ << EscapeControls(section.Name);
        for (const int column :
             {ColSortKey, ColAddress, ColDescription, ColLastCheck, ColLastChange}) {
            // Section name, then sort key, address, description, last check and last change,
            // tab-separated.
            out_ << '\t' << EscapeControls(cells[static_cast<std::size_t>(column)]);
        }
        // The last column holds the watch's last failure reason.
        out_ << '\t' << EscapeControls(LastFailureReason(watchRow.Object.Watch)) << '\n';
    }
    return ExitOk;
}

TWatch CliRunner::NewWatch() const {
    TWatch watch;
    watch.Address = arguments_.Address;
    watch.Description = arguments_.Description;
    watch.ScanType = arguments_.ScanType;
    watch.Keyword = arguments_.Keywords;
    watch.Region = arguments_.Filters.Region;
    watch.Exclude = arguments_.Filters.Exclude;
    watch.Ignore = arguments_.Filters.Ignore;
    watch.LinkTargets = arguments_.Filters.LinkTargets ? 1 : 0;
    watch.SeenBefore = arguments_.SeenBefore;
    // A local file has no scripts to run.
    watch.Render = arguments_.Render && IsWebAddress(arguments_.Address) ? 1 : 0;
    watch.Session = watch.Render != 0 ? arguments_.Session : std::string();
    watch.MustContain = arguments_.MustContain;
    // 0 leaves the watch on the settings' interval.
    watch.Interval = arguments_.Every;
    return watch;
}

TWatch CliRunner::ChangedWatch(TWatch watch) const {
    // Only the options named on the command line change the watch; everything else keeps its
    // stored value.
    const auto given = [this](const char* option) { return arguments_.Given.count(option) != 0; };
    if (given("--every")) {
        watch.Interval = arguments_.Every;
    }
    if (given("--description")) {
        watch.Description = arguments_.Description;
    }
    // Setting the scan type it already has does not start the watch afresh; a real change restarts
    // it stamped with the workspace's time.
    if (given("--scan-type") && watch.ScanType != arguments_.ScanType) {
        watch.ScanType = arguments_.ScanType;
        StartWatchAfresh(watch, GetTimeStamp(workspace_.Time()));
    }
    if (given("--keyword")) {
        watch.Keyword = arguments_.Keywords;
    }
    if (given("--region")) {
        watch.Region = arguments_.Filters.Region;
    }
    if (given("--exclude")) {
        watch.Exclude = arguments_.Filters.Exclude;
    }
    if (given("--ignore")) {
        watch.Ignore = arguments_.Filters.Ignore;
    }
    if (given("--link-targets")) {
        // This option can only switch link targets on.
        watch.LinkTargets = 1;
    }
    if (given("--render")) {
        // Rendering follows the watch's own address, not the value of --render.
        watch.Render = IsWebAddress(watch.Address) ? 1 : 0;
    }
    if (given("--seen-before")) {
        watch.SeenBefore = arguments_.SeenBefore;
    }
    if (given("--session")) {
        watch.Session = arguments_.Session;
    }
    if (given("--must-contain")) {
        watch.MustContain = arguments_.MustContain;
    }
    // The stored copies are named after the address and the scan type.
    watch.AddressMD5 = ComputeAddressMD5(watch);
    return watch;
}

// tab and row are written only when the watch is found.
bool CliRunner::LockLoadAndFind(int& tab, int& row) {
    if (!Lock() || !Load()) {
        return false;
    }
    std::string error;
    const std::optional<WatchPlace> place = FindWatch(workspace_.Model(), arguments_.Watch, error);
    if (!place) {
        err_ << error << '\n';
        return false;
    }
    tab = place->Tab;
    row = place->Row;
    return true;
}

int CliRunner::Set() {
    int tab = 0;
    int row = 0;
    if (!LockLoadAndFind(tab, row)) {
        return ExitFailure;
    }
    const TWatch changed = ChangedWatch(workspace_.Model().Tab(tab).Row(row).Object.Watch);
    // Checked on the merged watch, so a keyword watch left without keywords by this set is refused
    // with 2.
    if (changed.ScanType == ScanKeywords && changed.Keyword.empty()) {
        err_ << "--scan-type 3 needs at least one --keyword\n";
        return ExitUsage;
    }
    // The edit is saved only if the workspace accepts it.
    return Reported(workspace_.EditWatch(tab, row, changed)) && Save() ? ExitOk : ExitFailure;
}

int CliRunner::Remove() {
    int tab = 0;
    int row = 0;
    if (!LockLoadAndFind(tab, row)) {
        return ExitFailure;
    }
    // A copy is taken first, because after the deletion the row no longer holds this watch.
    const TWatch removed = workspace_.Model().Tab(tab).Row(row).Object.Watch;
    // The copies go only once the list without the watch is saved: a failed save keeps both.
    return Reported(workspace_.DeleteWatch(tab, row)) && Save() &&
                   Reported(workspace_.ForgetCopies(removed))
               ? ExitOk
               : ExitFailure;
}

int CliRunner::Add() {
    if (!LockAndLoadForAdding()) {
        return ExitFailure;
    }
    AddOutcome outcome;
    QObject::connect(&workspace_, &Workspace::AddFinished, QCoreApplication::instance(),
                     [&outcome](const AddOutcome& finished) {
                         outcome = finished;
                         QCoreApplication::quit();
                     });
    // A refused watch ends here, before the event loop runs.
    if (!Reported(workspace_.AddWatchAsImported(NewWatch()))) {
        return ExitFailure;
    }
    QCoreApplication::exec();
    // The list is saved even when the fetch failed, before the reason is printed.
    if (!Save()) {
        return ExitFailure;
    }
    if (!outcome.FailureReason.empty()) {
        err_ << EscapeControls(outcome.Address) << ": " << EscapeControls(outcome.FailureReason)
             << '\n';
    }
    // A single watch, so at most one snapshot failure is reported.
    ReportSnapshotFailures(outcome.SnapshotsSaved ? 0 : 1);
    return outcome.FailureReason.empty() && outcome.SnapshotsSaved ? ExitOk : ExitFailure;
}

int CliRunner::Versions() {
    if (!Load()) {
        return ExitFailure;
    }
    // Only the real standard output can count as a terminal; any other stream, or stdout sent to a
    // pipe or file, does not.
    const bool toTerminal = &out_ == &std::cout && ::isatty(STDOUT_FILENO) == 1;
    return VersionCommands(arguments_, workspace_.Model(), workspace_.Snapshots(), out_, err_,
                           toTerminal)
        .Run();
}

int CliRunner::Text() {
    // Text and learn neither lock nor load the list; they fetch through the workspace's sources
    // alone.
    return FilterTrial(arguments_, workspace_.Sources(), out_, err_).Text();
}

int CliRunner::Learn() {
    return FilterTrial(arguments_, workspace_.Sources(), out_, err_).Learn();
}

} // namespace zelmox

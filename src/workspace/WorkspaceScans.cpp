// The workspace's scans: when they may start, what they report, and which watches are due.
#include "workspace/WatchSchedule.h"
#include "workspace/Workspace.h"

namespace zelmox {

namespace {

std::string StaleListMessage(const std::string& path) {
    return "\"" + path +
           "\" was changed by another program. Load it again before scanning: a scan of this "
           "list would not see what was found meanwhile.";
}

} // namespace

// ---- Scans --------------------------------------------------------------------------------------

void Workspace::ConnectScanner() {
    connect(&scanner_, &Scanner::ProgressStarted, this, &Workspace::ScanStarted);
    connect(&scanner_, &Scanner::ProgressStepped, this, &Workspace::ScanStepped);
    connect(&scanner_, &Scanner::RowAwaited, this, &Workspace::RowAwaited);
    connect(&scanner_, &Scanner::RowUpdated, this, &Workspace::RowChanged);
    connect(&scanner_, &Scanner::TabImageChanged, this, &Workspace::SectionMarkChanged);
    connect(&scanner_, &Scanner::ChangesAnnounced, this, &Workspace::ChangesFound);
    connect(&scanner_, &Scanner::NotifySound, this, &Workspace::ChangeFound);
    connect(&scanner_, &Scanner::WatchChanged, this, [this](int tab, int row) {
        scanChanges_.push_back({tab, row});
    });
    connect(&scanner_, &Scanner::FetchFailed, this, &Workspace::TellFailure);
    connect(&scanner_, &Scanner::AnswersAgain, this, &Workspace::TellRecovery);
    connect(&scanner_, &Scanner::ScanFinished, this, [this](int changes) {
        // The size of all history is weighed once a scan, not at every version it keeps.
        snapshots_.PruneToSize();
        guard_.UnlockAfterScan();
        SetActivity(Activity::Idle);
        emit ScanFinished(changes);
    });
}

// The number to tell at may change between two scans: a run of failures that reached it without
// being told is told at its next failure, and a recovery only once its failure was told, so that
// the user never hears "answers again" of a page never said to fail.
void Workspace::TellFailure(int tab, int row, int failedScans) {
    TWatch& watch = model_.Tab(tab).Row(row).Object.Watch;
    if (failedScans == 1) {
        watch.FailureTold = 0;
    }
    const int tellAt = settings_.FailedScansToTell;
    if (tellAt > 0 && failedScans >= tellAt && watch.FailureTold == 0) {
        watch.FailureTold = 1;
        emit PageKeepsFailing(tab, row);
    }
}

void Workspace::TellRecovery(int tab, int row) {
    TWatch& watch = model_.Tab(tab).Row(row).Object.Watch;
    const bool told = watch.FailureTold != 0;
    watch.FailureTold = 0;
    if (told && settings_.FailedScansToTell > 0) {
        emit PageAnswersAgain(tab, row);
    }
}

Result Workspace::StartScan(bool allTabs) {
    if (IsScanning()) {
        return Result::Failure(Scanner::AlreadyRunningMessage);
    }
    // An add or an import changes the rows a scan walks.
    if (IsBusy()) {
        return Result::Busy();
    }
    if (!guard_.LockForScan(model_.CurrentFileName)) {
        return Result::Failure(guard_.Error());
    }
    if (const Result fresh = ReadFileChangedBeforeScan(); !fresh.Ok) {
        guard_.UnlockAfterScan();
        return fresh;
    }
    SetActivity(Activity::Scanning);
    scanChanges_.clear();
    if (!(allTabs ? scanner_.ScanAllTabs() : scanner_.ScanCurrent())) {
        guard_.UnlockAfterScan();
        SetActivity(Activity::Idle);
        return Result::Failure(Scanner::AlreadyRunningMessage);
    }
    return Result::Success();
}

Result Workspace::ReadFileChangedBeforeScan() {
    const std::string path = model_.CurrentFileName;
    if (!guard_.ChangedSinceRemembered(path)) {
        return Result::Success();
    }
    // Scanning from older digests would rotate the stored versions a second time.
    if (HasUnsavedChanges()) {
        return Result::Failure(StaleListMessage(path));
    }
    const DataFileResult read = ReadAgain();
    return read.Ok ? Result::Success() : Result::Failure(read.Error);
}

// ---- Automatic scanning -------------------------------------------------------------------------

bool Workspace::HasOwnIntervals() const {
    for (int tab = 0; tab < model_.TabCount(); ++tab) {
        const Section& section = model_.Tab(tab);
        for (int row = 1; row < section.RowCount(); ++row) {
            if (section.Row(row).Object.Watch.Interval > 0) {
                return true;
            }
        }
    }
    return false;
}

bool Workspace::IsDue(const TWatch& watch, std::int64_t now) const {
    return WatchSchedule::IsDue(watch, now,
                                WatchSchedule::IntervalSeconds(watch, autoScan_->Interval()));
}

std::optional<LocalTime> Workspace::NextDue(const TWatch& watch) const {
    const std::optional<std::int64_t> due =
        WatchSchedule::NextDue(watch, WatchSchedule::IntervalSeconds(watch, autoScan_->Interval()));
    if (!due) {
        return std::nullopt;
    }
    // A watch never checked is due now.
    return FromCalendarSeconds(std::max(*due, CalendarSeconds(clock_->Now())));
}

int Workspace::DueWatches() const {
    const std::int64_t now = CalendarSeconds(clock_->Now());
    int due = 0;
    for (int tab = 0; tab < model_.TabCount(); ++tab) {
        const Section& section = model_.Tab(tab);
        for (int row = 1; row < section.RowCount(); ++row) {
            const WatchRow& watchRow = section.Row(row);
            due += watchRow.HoldsWatch() && IsDue(watchRow.Object.Watch, now) ? 1 : 0;
        }
    }
    return due;
}

void Workspace::ScheduleFollowsList() {
    autoScan_->SetCheckEveryMinute(HasOwnIntervals());
}

void Workspace::AutoScanTick() {
    // Checking every minute, a tick with nothing due starts nothing.
    if (autoScan_->ChecksEveryMinute() && DueWatches() == 0) {
        return;
    }
    emit AutoScanDue();
}

Result Workspace::ScanDue() {
    const std::int64_t now = CalendarSeconds(clock_->Now());
    scanner_.SetWatchFilter([this, now](const TWatch& watch) { return IsDue(watch, now); });
    const Result started = StartScan(true);
    scanner_.SetWatchFilter({});
    return started;
}

Result Workspace::ScanTimed() {
    return autoScan_->ChecksEveryMinute() ? ScanDue() : ScanAll();
}

Result Workspace::ScanAll() {
    return StartScan(true);
}

Result Workspace::ScanShownSection() {
    return StartScan(false);
}

void Workspace::Stop() {
    scanner_.Stop();
}

} // namespace zelmox

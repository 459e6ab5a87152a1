#include "scan/Scanner.h"

#include "core/rules/ScanRules.h"
#include "core/snapshots/SnapshotStore.h"
#include "scan/HttpClient.h"
#include "scan/ServerManners.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace zelmox {

namespace {

// How far past the row being applied fetches may start, in multiples of the fetches allowed at
// once: enough to keep every slot busy behind a slow row, without holding many pages in memory.
constexpr std::size_t LookAheadFactor = 4;

// How long one pass of applying rows may keep the event loop waiting before it yields.
constexpr qint64 PassBudgetMs = 10;
// Pages already coming in may take the bytes held past the bound for new fetches, up to this many
// times it; then those ahead are dropped. The margin lets the pages started under the bound end
// as a rule, so that few are fetched twice.
constexpr qint64 DropFactor = 2;

} // namespace

Scanner::Scanner(SectionModel& model, ContentSource& source, const Clock& clock, ScanLog& log,
                 SnapshotStore& snapshots, QObject* parent)
    : QObject(parent), model_(model), source_(source), clock_(clock), log_(log),
      snapshots_(snapshots), rule_(&CheckRule) {
    SetLimits(limits_);
}

Scanner::~Scanner() {
    ruleThreads_.clear();
    ruleThreads_.waitForDone();
    if (snapshotWork_.valid()) {
        snapshotWork_.wait();
    }
    AbortFetches();
}

void Scanner::SetLimits(ScanLimits limits) {
    limits_ = limits;
    ruleThreads_.setMaxThreadCount(
        limits.RuleThreads > 0 ? limits.RuleThreads : std::max(1, QThread::idealThreadCount()));
}

bool Scanner::ScanAllTabs() {
    std::vector<int> tabs;
    for (int tab = 0; tab < model_.TabCount(); ++tab) {
        tabs.push_back(tab);
    }
    return Start(tabs, true);
}

bool Scanner::ScanCurrent() {
    return Start({model_.ActiveTab()}, false);
}

void Scanner::Stop() {
    if (!running_ || stopRequested_) {
        return;
    }
    stopRequested_ = true;
    AbortFetches();
    QTimer::singleShot(0, this, &Scanner::Finish);
}

bool Scanner::Start(const std::vector<int>& tabs, bool allTabs) {
    if (running_) {
        return false;
    }
    running_ = true;
    ++scanNumber_;
    stopRequested_ = false;
    finishPending_ = false;
    allTabs_ = allTabs;
    scanChanges_ = 0;
    failedFetches_ = 0;
    snapshotFailures_ = 0;
    log_.Clear();
    if (allTabs) {
        totalChanges_ = 0;
    }
    plan_.clear();
    tabChanges_.assign(static_cast<std::size_t>(model_.TabCount()), 0);
    nextToApply_ = 0;
    announcedRow_ = NoRow;
    inFlight_ = 0;
    heldBytes_ = 0;
    receivingBytes_ = 0;
    heldBack_ = false;
    hostLoad_.clear();
    for (const int tab : tabs) {
        PlanTab(tab);
    }
    emit ProgressStarted(1, allTabs ? 1 + static_cast<int>(plan_.size())
                                    : static_cast<int>(plan_.size()));
    // The caller gets control back before the first row is touched.
    QTimer::singleShot(0, this, &Scanner::ApplyReadyRows);
    return true;
}

void Scanner::PlanTab(int tab) {
    const Section& section = model_.Tab(tab);
    for (int row = 1; row < section.RowCount(); ++row) {
        const WatchRow& watchRow = section.Row(row);
        PlannedRow planned;
        planned.Tab = tab;
        planned.Row = row;
        planned.Address = QByteArray::fromStdString(watchRow.Cells[ColAddress]);
        const TWatch& watch = watchRow.Object.Watch;
        planned.NeedsFetch = watchRow.HoldsWatch() && watch.Manual == 0 &&
                             (!fetches_ || fetches_(watch)) && !ServerManners::Waits(watch, clock_);
        planned.RunScripts = watchRow.HoldsWatch() && watch.Render != 0;
        planned.Session = watch.Session;
        planned.Conditions = ServerManners::ConditionsFor(watch, planned.RunScripts);
        planned.Host = planned.NeedsFetch ? FetchHost(planned.Address) : QString();
        plan_.push_back(std::move(planned));
    }
}

void Scanner::Pump() {
    const std::size_t window =
        std::min(plan_.size(),
                 nextToApply_ + LookAheadFactor * static_cast<std::size_t>(limits_.MaxInFlight));
    for (std::size_t index = nextToApply_; index < window && inFlight_ < limits_.MaxInFlight;
         ++index) {
        const PlannedRow& planned = plan_[index];
        const bool waiting = planned.NeedsFetch && !planned.InFlight && !planned.Done;
        const bool hostFree =
            planned.Host.isEmpty() || hostLoad_.value(planned.Host) < limits_.MaxPerHost;
        // The row the scan waits for always starts; pages further ahead wait while many bytes are
        // held already.
        const bool roomToHold =
            index == nextToApply_ ||
            (!heldBack_ && heldBytes_ + receivingBytes_ <= limits_.MaxHeldBytes);
        if (waiting && hostFree && roomToHold) {
            StartFetch(index);
        }
    }
}

void Scanner::StartFetch(std::size_t index) {
    PlannedRow& planned = plan_[index];
    planned.InFlight = true;
    ++inFlight_;
    if (!planned.Host.isEmpty()) {
        ++hostLoad_[planned.Host];
    }
    planned.Fetch =
        SourceFor(planned.Address, planned.RunScripts, planned.Session, source_, rendering_)
            .FetchIfChanged(planned.Address, planned.Conditions);
    connect(planned.Fetch, &ContentFetch::Finished, this,
            [this, index](const FetchResult& result) { OnFetched(index, result); });
    connect(planned.Fetch, &ContentFetch::Received, this,
            [this, index](qint64 bytes) { OnReceived(index, bytes); });
}

void Scanner::OnFetched(std::size_t index, const FetchResult& result) {
    PlannedRow& planned = plan_[index];
    ReleaseFetch(planned);
    // A page ahead that went past the bound as it came in is not held either, even when it ended
    // before it could be dropped.
    const bool dropped = planned.DropRequested && index != nextToApply_;
    planned.DropRequested = false;
    if (dropped) {
        heldBack_ = true;
        return;
    }
    planned.Done = true;
    planned.Ok = result.Ok && (!result.Content.isEmpty() || result.NotModified);
    planned.Content = result.Content;
    planned.Reply = result;
    planned.Reply.Content.clear();
    planned.ContentLength = planned.Content.size();
    planned.ContentType = result.ContentType;
    planned.FailureReason = result.Ok ? EmptyPageReason : result.Reason.toStdString();
    heldBytes_ += planned.Content.size();
    // A page the server said is unchanged has no body for the rule.
    if (planned.Ok && !planned.Reply.NotModified) {
        StartRule(index);
    }
    // Applied in a turn of its own, apart from the network work that brought the page in; the
    // pass starts further fetches too.
    ContinueApplyingLater();
}

// The rule is worked out as soon as the page is in, while earlier rows are still awaited. The
// watch cannot change before its row is applied, so the outcome is the one the row would get
// then. Rows nearer the one awaited go first.
void Scanner::StartRule(std::size_t index) {
    const PlannedRow& planned = plan_[index];
    const int priority =
        -static_cast<int>(std::min<std::size_t>(index, std::numeric_limits<int>::max()));
    ruleThreads_.start(
        [this, rule = rule_, scan = scanNumber_, index,
         watch = model_.Tab(planned.Tab).Row(planned.Row).Object.Watch, content = planned.Content,
         contentType = planned.ContentType] {
            const RuleOutcome outcome =
                rule(watch, std::string_view(content.constData(), content.size()),
                     std::string_view(contentType.constData(), contentType.size()));
            QMetaObject::invokeMethod(
                this, [this, scan, index, outcome] { OnRuleDone(scan, index, outcome); },
                Qt::QueuedConnection);
        },
        priority);
}

void Scanner::OnRuleDone(unsigned scan, std::size_t index, const RuleOutcome& outcome) {
    if (scan != scanNumber_ || !running_ || index >= plan_.size()) {
        return;
    }
    PlannedRow& planned = plan_[index];
    planned.RuleDone = true;
    planned.Outcome = outcome;
    // A page the rule could not be applied to is kept nowhere: the room goes to pages ahead.
    if (!outcome.Failure.empty()) {
        ReleaseContent(planned);
    }
    // A turn of its own already: applied at once.
    ApplyReadyRows();
}

bool Scanner::Pending(const PlannedRow& planned) {
    return planned.NeedsFetch &&
           (!planned.Done || (planned.Ok && !planned.Reply.NotModified && !planned.RuleDone));
}

void Scanner::ReleaseContent(PlannedRow& planned) {
    heldBytes_ -= planned.Content.size();
    planned.Content.clear();
}

void Scanner::ReleaseFetch(PlannedRow& planned) {
    planned.Fetch = nullptr;
    planned.InFlight = false;
    receivingBytes_ -= planned.Received;
    planned.Received = 0;
    --inFlight_;
    if (!planned.Host.isEmpty()) {
        --hostLoad_[planned.Host];
    }
}

// Pages still coming in count against the bytes held as well, so that memory stays bounded however
// many hosts send at once behind a row that does not answer.
void Scanner::OnReceived(std::size_t index, qint64 bytes) {
    PlannedRow& planned = plan_[index];
    planned.Received += bytes;
    receivingBytes_ += bytes;
    if (index != nextToApply_ && heldBytes_ + receivingBytes_ > DropFactor * limits_.MaxHeldBytes) {
        planned.DropRequested = true;
        // Never from within the transfer's own report of its data: in the next turn.
        QTimer::singleShot(0, this, &Scanner::DropRequestedFetches);
    }
}

void Scanner::DropRequestedFetches() {
    for (std::size_t index = nextToApply_ + 1; index < plan_.size(); ++index) {
        PlannedRow& planned = plan_[index];
        if (planned.DropRequested && planned.InFlight) {
            planned.Fetch->disconnect(this);
            planned.Fetch->Abort();
            ReleaseFetch(planned);
            heldBack_ = true;
        }
        planned.DropRequested = false;
    }
}

void Scanner::ApplyReadyRows() {
    // A handler that waits in an event loop (a sound playing to its end) can let more results
    // arrive; the pass already running applies them in turn.
    if (applying_) {
        return;
    }
    applying_ = true;
    QElapsedTimer pass;
    pass.start();
    bool outOfTime = false;
    while (running_ && !stopRequested_ && !snapshotWorkRunning_ && nextToApply_ < plan_.size()) {
        PlannedRow& planned = plan_[nextToApply_];
        if (Pending(planned)) {
            break;
        }
        if (pass.hasExpired(PassBudgetMs)) {
            outOfTime = true;
            break;
        }
        ++nextToApply_;
        if (ApplyRow(planned)) {
            CompleteRow(planned);
        }
    }
    applying_ = false;
    // The awaited row is named also when it is the last and its snapshots are being written.
    if (running_ && !stopRequested_ && (snapshotWorkRunning_ || nextToApply_ < plan_.size())) {
        AnnounceAwaitedRow();
    }
    if (finishPending_ || (running_ && !stopRequested_ && nextToApply_ == plan_.size())) {
        Finish();
    } else if (running_ && !stopRequested_) {
        Pump();
        if (outOfTime) {
            ContinueApplyingLater();
        }
    }
}

// Ready rows are applied in a later turn of the event loop, after it painted and answered what
// came meanwhile.
void Scanner::ContinueApplyingLater() {
    if (continuationPending_) {
        return;
    }
    continuationPending_ = true;
    QTimer::singleShot(0, this, [this] {
        continuationPending_ = false;
        ApplyReadyRows();
    });
}

// The status text names the row the scan waits for: rows after it may be fetched already, but
// a page that never answers holds the scan here.
void Scanner::AnnounceAwaitedRow() {
    // While snapshots are written, their row is the one not yet applied.
    const std::size_t awaited = snapshotWorkRunning_ ? nextToApply_ - 1 : nextToApply_;
    if (awaited == announcedRow_) {
        return;
    }
    announcedRow_ = awaited;
    const PlannedRow& planned = plan_[awaited];
    emit RowAwaited(planned.Tab, planned.Row);
}

bool Scanner::ApplyRow(PlannedRow& planned) {
    Section& section = model_.Tab(planned.Tab);
    WatchRow& row = section.Row(planned.Row);
    if (!planned.NeedsFetch) {
        return true;
    }
    if (!planned.Ok) {
        RecordFailure(planned, row,
                      ServerManners::KeepRetryAfter(row.Object.Watch, planned.Reply,
                                                    planned.FailureReason, clock_));
        return true;
    }
    if (planned.Reply.NotModified) {
        // The page is as the last scan left it: only the check is recorded.
        const int failedBefore = row.Object.Watch.Failures;
        RecordFetchedContent(row, {}, 0, clock_);
        if (failedBefore > 0) {
            emit AnswersAgain(planned.Tab, planned.Row, failedBefore);
        }
        return true;
    }
    // Every page the rule was applied to is kept: a change rotates the files, and a page that
    // differs from the last version kept joins the history.
    if (planned.Outcome.Failure.empty()) {
        StartSnapshotWork(planned, row.Object.Watch);
        return false;
    }
    RecordOutcome(planned, {});
    return true;
}

void Scanner::StartSnapshotWork(const PlannedRow& planned, const TWatch& watch) {
    snapshotWorkRunning_ = true;
    snapshotWork_ = std::async(std::launch::async, [this, watch, changed = planned.Outcome.Changed,
                                                    content = planned.Content,
                                                    folder = snapshots_.Folder()] {
        const std::string_view bytes(content.constData(), static_cast<std::size_t>(content.size()));
        SnapshotWork work;
        work.SeenBefore = changed && watch.SeenBefore > 0 &&
                          snapshots_.SeenBefore(watch, bytes, watch.SeenBefore, folder);
        work.Failures = changed && !work.SeenBefore ? snapshots_.Rotate(watch, bytes, folder)
                                                    : snapshots_.Keep(watch, bytes, folder);
        QMetaObject::invokeMethod(this, &Scanner::FinishSnapshotRow, Qt::QueuedConnection);
        return work;
    });
}

void Scanner::FinishSnapshotRow() {
    // The row whose snapshots were written is the last one taken up.
    PlannedRow& planned = plan_[nextToApply_ - 1];
    RecordOutcome(planned, snapshotWork_.get());
    CompleteRow(planned);
    // Only now may the next row start: a sound waited for above lets other events run first.
    snapshotWorkRunning_ = false;
    ApplyReadyRows();
}

void Scanner::RecordOutcome(const PlannedRow& planned, SnapshotWork work) {
    WatchRow& row = model_.Tab(planned.Tab).Row(planned.Row);
    RuleOutcome outcome = planned.Outcome;
    // A page that comes back to a version kept lately is no change.
    outcome.Changed = outcome.Changed && !work.SeenBefore;
    // A page the rule cannot be applied to counts as a failed fetch, never as a change.
    const int failedBefore = row.Object.Watch.Failures;
    if (!outcome.Failure.empty()) {
        RecordFailure(planned, row, outcome.Failure);
    } else if (RecordFetchedContent(row, outcome, static_cast<std::size_t>(planned.ContentLength),
                                    clock_)) {
        const TWatch& watch = row.Object.Watch;
        emit WatchChanged(planned.Tab, planned.Row);
        emit NotifySound(watch.ScanType);
        log_.AddToLog("Change: " + watch.Address);
        ++tabChanges_[static_cast<std::size_t>(planned.Tab)];
        ++scanChanges_;
    } else if (work.SeenBefore) {
        log_.AddToLog("Seen before: " + row.Object.Watch.Address);
    }
    if (outcome.Failure.empty()) {
        ServerManners::KeepValidators(row.Object.Watch, planned.Reply);
    }
    // Also a version fetched without a change may fail to be kept.
    if (!work.Failures.empty()) {
        ++snapshotFailures_;
    }
    for (std::string& line : work.Failures) {
        log_.AddToLog(std::move(line));
    }
    if (failedBefore > 0 && row.Object.Watch.Failures == 0) {
        emit AnswersAgain(planned.Tab, planned.Row, failedBefore);
    }
}

void Scanner::RecordFailure(const PlannedRow& planned, WatchRow& row, const std::string& reason) {
    ++failedFetches_;
    RecordFailedFetch(row, reason, clock_);
    emit FetchFailed(planned.Tab, planned.Row, row.Object.Watch.Failures);
}

void Scanner::CompleteRow(PlannedRow& planned) {
    Section& section = model_.Tab(planned.Tab);
    const bool tabChanged = tabChanges_[static_cast<std::size_t>(planned.Tab)] > 0;
    section.ChangeMark = tabChanged;
    ReleaseContent(planned);
    heldBack_ = false;
    emit RowUpdated(planned.Tab, planned.Row);
    emit TabImageChanged(planned.Tab, tabChanged);
    emit ProgressStepped();
}

void Scanner::Finish() {
    if (!running_) {
        return;
    }
    // Never in the middle of applying a row: the pass, or the row's snapshot work, ends the scan.
    if (applying_ || snapshotWorkRunning_) {
        finishPending_ = true;
        return;
    }
    finishPending_ = false;
    // Rules still running end on their own; what they find is for no row any more.
    ruleThreads_.clear();
    AbortFetches();
    if (allTabs_) {
        totalChanges_ = scanChanges_;
    }
    if (scanChanges_ > 0) {
        emit ChangesAnnounced();
    }
    stopRequested_ = false;
    log_.AddToLog("");
    log_.AddToLog("__end of log.");
    running_ = false;
    plan_.clear();
    emit ScanFinished(scanChanges_);
}

void Scanner::AbortFetches() {
    for (PlannedRow& planned : plan_) {
        if (planned.Fetch != nullptr) {
            planned.Fetch->disconnect(this);
            planned.Fetch->Abort();
            planned.Fetch = nullptr;
        }
    }
    inFlight_ = 0;
    heldBytes_ = 0;
    receivingBytes_ = 0;
    hostLoad_.clear();
}

} // namespace zelmox

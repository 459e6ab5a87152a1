#pragma once

#include "core/base/Clock.h"
#include "core/list/SectionModel.h"
#include "core/rules/ScanRules.h"
#include "scan/ContentFetch.h"
#include "scan/ScanLog.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace zelmox {

class SnapshotStore;

struct ScanLimits {
    // Fetches at once, in all and to one host (the politeness that servers care about).
    int MaxInFlight = 64;
    int MaxPerHost = 4;
    // Pages fetched ahead while an earlier row is still awaited, and the parts of pages still
    // coming in, are held in memory: past this many bytes no further fetch starts, and past twice
    // as many a page ahead that is coming in is dropped, to be fetched again once the awaited row
    // is applied.
    // A page is held until its rule finds no change, or else until its row is applied.
    qint64 MaxHeldBytes = 256LL * 1024 * 1024;
    // Pages whose rules are worked on at once, each on a thread of its own; 0: one for each core.
    int RuleThreads = 0;
};

// The change rule a scan applies to a fetched page: CheckRule but where a test stands in for it.
// Called on worker threads, several at once.
using PageRule = std::function<RuleOutcome(const TWatch& watch, std::string_view content,
                                           std::string_view contentType)>;

// Scans sections: fetches every watch, applies its change rule, rotates its snapshots and logs.
// Several fetches run at once, and each page's rule is worked out on a pool of worker threads as
// soon as the page arrives, but results are applied strictly in row order, so watches, cells,
// snapshot files and log lines end exactly as a one-at-a-time scan leaves them. Rows are applied in
// short passes that hand control back to the event loop, and a changed row's snapshot files are
// written on a worker thread while the event loop goes on, so the window never stalls for long,
// even on large pages. The window's part (buttons, progress, tray, sounds) is reached through the
// signals. While a scan runs, the rows and sections of the model must not be added, removed or
// reordered, nor their watches edited.
class Scanner : public QObject {
    Q_OBJECT

public:
    static constexpr const char* AlreadyRunningMessage = "A scan is already running.";

    Scanner(SectionModel& model, ContentSource& source, const Clock& clock, ScanLog& log,
            SnapshotStore& snapshots, QObject* parent = nullptr);
    ~Scanner() override;

    void SetLimits(ScanLimits limits);
    void SetRule(PageRule rule) { rule_ = std::move(rule); }
    // Where the pages of watches that run their scripts come from; without one they are fetched
    // as other pages are.
    void SetRenderingSource(ContentSource* rendering) { rendering_ = rendering; }

    // Which watches the next scan fetches; the others are passed over untouched. Every watch when
    // empty; it holds for the scans started until it is changed.
    void SetWatchFilter(std::function<bool(const TWatch&)> fetches) {
        fetches_ = std::move(fetches);
    }

    // Scan All Tabs; false (nothing started) while another scan runs.
    bool ScanAllTabs();
    // Scan Current: the active tab only; TotalChanges stays as it was.
    bool ScanCurrent();
    // The rows not yet reached are left untouched and the fetches in flight are dropped.
    void Stop();

    bool IsRunning() const { return running_; }
    // Changes found by the last Scan All Tabs.
    int TotalChanges() const { return totalChanges_; }
    // Fetches of the last scan that failed.
    int FailedFetches() const { return failedFetches_; }
    // Changed watches of the last scan whose snapshot files could not all be rotated and written.
    int SnapshotFailures() const { return snapshotFailures_; }

signals:
    // The scan waits for this row's page; rows after it may be fetched already.
    void RowAwaited(int tabIndex, int row);
    void ProgressStarted(int minimum, int maximum);
    void ProgressStepped();
    void RowUpdated(int tabIndex, int row);
    void TabImageChanged(int tabIndex, bool changesFound);
    void NotifySound(int scanType);
    // The row's watch changed in this scan.
    void WatchChanged(int tabIndex, int row);
    // The row's page failed, as many scans in a row as failedScans says.
    void FetchFailed(int tabIndex, int row, int failedScans);
    // The row's page answered after failing this many scans in a row.
    void AnswersAgain(int tabIndex, int row, int failedScans);
    // The scan that ends now found changes.
    void ChangesAnnounced();
    void ScanFinished(int changes);

private:
    struct PlannedRow {
        int Tab = 0;
        int Row = 0;
        QByteArray Address;
        QString Host;
        bool NeedsFetch = false;
        bool RunScripts = false;
        std::string Session;
        bool InFlight = false;
        bool Done = false;
        bool Ok = false;
        QByteArray Content;
        // The reply's Content-Type, whose charset the page is read in; why a fetch failed.
        QByteArray ContentType;
        std::string FailureReason;
        // What the request asks to spare an unchanged page, and what the reply told besides its
        // body (a 304, validators, a pause asked for).
        FetchConditions Conditions;
        FetchResult Reply;
        // The page's length, kept when its bytes are let go once the rule found no change.
        qint64 ContentLength = 0;
        bool RuleDone = false;
        RuleOutcome Outcome;
        ContentFetch* Fetch = nullptr;
        // What the fetch in flight has brought in so far.
        qint64 Received = 0;
        bool DropRequested = false;
    };

    bool Start(const std::vector<int>& tabs, bool allTabs);
    void PlanTab(int tab);
    void Pump();
    void StartFetch(std::size_t index);
    void OnFetched(std::size_t index, const FetchResult& result);
    void OnReceived(std::size_t index, qint64 bytes);
    void DropRequestedFetches();
    // The row's fetch no longer counts as in flight.
    void ReleaseFetch(PlannedRow& planned);
    void StartRule(std::size_t index);
    void OnRuleDone(unsigned scan, std::size_t index, const RuleOutcome& outcome);
    // Whether the row waits for its page or for its page's rule.
    static bool Pending(const PlannedRow& planned);
    void ReleaseContent(PlannedRow& planned);

    void ApplyReadyRows();
    void ContinueApplyingLater();
    // Applies a row, or hands a changed page's snapshots to the worker thread (false):
    // FinishSnapshotRow then ends it.
    bool ApplyRow(PlannedRow& planned);
    void StartSnapshotWork(const PlannedRow& planned, const TWatch& watch);
    void FinishSnapshotRow();
    // A fetched page's row, its rule's outcome known and, on a change, the log lines of the
    // snapshot steps that failed.
    // What the snapshot worker did with a fetched page: whether it was one the watch had kept
    // lately (then no change), and the scan-log lines of the steps that failed.
    struct SnapshotWork {
        bool SeenBefore = false;
        std::vector<std::string> Failures;
    };
    void RecordOutcome(const PlannedRow& planned, SnapshotWork work);
    void CompleteRow(PlannedRow& planned);
    void RecordFailure(const PlannedRow& planned, WatchRow& row, const std::string& reason);
    void AnnounceAwaitedRow();
    void Finish();
    void AbortFetches();

    SectionModel& model_;
    ContentSource& source_;
    ContentSource* rendering_ = nullptr;
    const Clock& clock_;
    ScanLog& log_;
    SnapshotStore& snapshots_;
    ScanLimits limits_;
    std::function<bool(const TWatch&)> fetches_;
    PageRule rule_;
    QThreadPool ruleThreads_;

    bool running_ = false;
    bool stopRequested_ = false;
    bool applying_ = false;
    bool finishPending_ = false;
    bool continuationPending_ = false;
    bool snapshotWorkRunning_ = false;
    std::future<SnapshotWork> snapshotWork_;
    // Tells the rules of an earlier scan, still running after it ended, from this one's.
    unsigned scanNumber_ = 0;
    bool allTabs_ = false;
    int totalChanges_ = 0;
    int scanChanges_ = 0;
    int failedFetches_ = 0;
    int snapshotFailures_ = 0;
    std::vector<PlannedRow> plan_;
    std::vector<int> tabChanges_;
    std::size_t nextToApply_ = 0;
    static constexpr std::size_t NoRow = static_cast<std::size_t>(-1);
    // The row the status text names.
    std::size_t announcedRow_ = NoRow;
    int inFlight_ = 0;
    qint64 heldBytes_ = 0;
    qint64 receivingBytes_ = 0;
    // A page ahead was dropped for want of room: none starts again until a row is applied.
    bool heldBack_ = false;
    QHash<QString, int> hostLoad_;
};

} // namespace zelmox

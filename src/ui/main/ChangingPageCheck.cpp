/*
 * Runs the check that follows an add. Start picks a web watch whose rule reads the entire file or
 * the text between tags, and has PageLoads fetch it once more after delay_. Compare drops the
 * loader and compares the two loads on a worker thread. The watcher's finished signal then hands
 * the Verdict to Offer on the window's thread. RowUnchanged is checked before the work starts and
 * again after each wait, so nothing is offered for a row that has changed meanwhile. Each Start
 * first drops any load still pending.
 */
#include "ui/main/ChangingPageCheck.h"

#include "core/filters/ChangingParts.h"
#include "core/filters/VisibleText.h"
#include "core/html/PageCharset.h"
#include "core/list/Address.h"
#include "core/rules/ScanRules.h"
#include "ui/common/DisplayText.h"
#include "ui/common/Ports.h"
#include "ui/dialogs/PageLoads.h"
#include "ui/main/CommandFeedback.h"
#include "workspace/Workspace.h"

#include <QtConcurrent>

namespace zelmox {

namespace {

// Start lets only these two rules through, so any type other than text between tags is named as
// the entire file.
QString RuleName(std::int32_t scanType) {
    return scanType == ScanTextBetweenTags ? QStringLiteral("Text Between Tags")
                                           : QStringLiteral("Entire File");
}

} // namespace

ChangingPageCheck::ChangingPageCheck(Workspace& workspace, UserPrompts& prompts, MainView& view,
                                     QObject* parent)
    : QObject(parent), workspace_(workspace), prompts_(prompts), view_(view),
      comparison_(new QFutureWatcher<Verdict>(this)) {
    // The result is taken on this object's thread. comparing_ is cleared before Offer, so Running
    // is already false while Offer waits on a question.
    connect(comparison_, &QFutureWatcherBase::finished, this, [this] {
        comparing_ = false;
        Offer(comparison_->result());
    });
}

void ChangingPageCheck::Start(const AddOutcome& outcome) {
    Drop();
    // An add that failed, or whose first copies were not kept, has no first load to compare with.
    if (!outcome.Added || !outcome.SnapshotsSaved) {
        return;
    }
    const TWatch& watch = workspace_.Model().Tab(outcome.Tab).Row(outcome.Row).Object.Watch;
    const bool everyLoadMatters =
        watch.ScanType == ScanEntireFile || watch.ScanType == ScanTextBetweenTags;
    // A manual watch has no loads of its own to compare, and only a web address is loaded again.
    if (!everyLoadMatters || watch.Manual == 1 || !IsWebAddress(watch.Address)) {
        return;
    }
    tab_ = outcome.Tab;
    row_ = outcome.Row;
    // The watch as added is kept for two uses: to tell later whether the row still holds it, and
    // as the base of the proposal.
    added_ = watch;
    firstLoad_ = outcome.FirstContent;
    const QByteArray address = QByteArray::fromStdString(watch.Address);
    // Asks for a single load after delay_. The Loaded handler takes only the first of the loads it
    // reports.
    loads_ = new PageLoads(workspace_.Sources().For(watch), address,
                           {1, delay_, std::chrono::milliseconds{0}}, this);
    connect(loads_, &PageLoads::Loaded, this,
            [this](const std::vector<std::string>& loads, const QByteArray& contentType) {
                Compare(loads.front(), contentType);
            });
    // A page that fails now will show it at its next scan; nothing to offer here.
    connect(loads_, &PageLoads::Failed, this, &ChangingPageCheck::Drop);
    loads_->Start();
}

void ChangingPageCheck::Drop() {
    if (loads_ != nullptr) {
        // Disconnected so that nothing more from this loader reaches the check. deleteLater is
        // used because Drop runs from inside the loader's own Failed or Loaded signal.
        loads_->disconnect(this);
        loads_->deleteLater();
        loads_ = nullptr;
    }
}

void ChangingPageCheck::Compare(const std::string& second, const QByteArray& contentType) {
    // The loader has done its part, so from here Running depends on comparing_ alone.
    Drop();
    // The row may have been scanned, edited or deleted during the delay, and a comparison would
    // then be wasted.
    if (!RowUnchanged()) {
        return;
    }
    // Parsing two pages takes a while: not on the window's thread.
    comparing_ = true;
    comparison_->setFuture(QtConcurrent::run(
        [watch = added_, firstLoad = firstLoad_, second, contentType = contentType.toStdString()] {
            Verdict verdict;
            const std::string first = firstLoad.toStdString();
            // First, whether the watch's own rule tells the two loads apart; when it does not,
            // there is nothing to offer.
            verdict.Differs = DiffersBetweenFetches(watch, first, second, contentType);
            if (!verdict.Differs) {
                return verdict;
            }
            // Both loads go in with no starting filters. Settled tells whether the proposals hide
            // every difference.
            const FilterProposals proposals = FindChangingParts(
                {first, second}, ContentTypeCharset(contentType), watch.Address, TextFilters{});
            // When not settled, only the first line still differing is kept, for the warning; an
            // empty list leaves it empty.
            if (!proposals.Settled) {
                verdict.StillDiffering =
                    proposals.Differing.empty() ? std::string() : proposals.Differing.front();
                return verdict;
            }
            verdict.Quiets = true;
            // The proposals are merged into the filters the watch already had, and the copy
            // becomes a visible-text watch that uses them.
            const TextFilters filters = WithProposals(FiltersOf(watch), proposals);
            TWatch& proposed = verdict.Proposed;
            proposed = watch;
            proposed.ScanType = ScanVisibleText;
            proposed.Region = filters.Region;
            proposed.Exclude = filters.Exclude;
            proposed.Ignore = filters.Ignore;
            proposed.LinkTargets = filters.LinkTargets ? 1 : 0;
            // The copies kept are of the first load: the digest is too, so that the first scan
            // compares against what they show.
            proposed.MD5 = CheckRule(proposed, first, contentType).Digest;
            proposed.AddressMD5 = ComputeAddressMD5(proposed);
            return verdict;
        }));
}

bool ChangingPageCheck::RowUnchanged() const {
    // While the list is busy no edit can be made. A tab index past the end means sections were
    // removed.
    if (workspace_.IsBusy() || tab_ >= workspace_.Model().TabCount()) {
        return false;
    }
    const Section& section = workspace_.Model().Tab(tab_);
    // A scan meanwhile changed the record: the offer would undo what it recorded.
    return section.IsValidRow(row_) && section.Row(row_).HoldsWatch() &&
           section.Row(row_).Object.Watch == added_;
}

void ChangingPageCheck::Offer(const Verdict& verdict) {
    // The row check is repeated because the comparison took time.
    if (!verdict.Differs || !RowUnchanged()) {
        return;
    }
    const QString changes = QStringLiteral("This page changes at every load: ") +
                            RuleName(added_.ScanType) +
                            QStringLiteral(" will report a change at every scan.");
    // No filters quiet the page, so the user is warned and shown the differing line, with nothing
    // offered.
    if (!verdict.Quiets) {
        prompts_.Warning(changes +
                         QStringLiteral(" No filters were found that hide every change; this "
                                        "line still differs:\r\r") +
                         ShowText(verdict.StillDiffering));
        return;
    }
    const QString question = changes + QStringLiteral(" Use Visible Text instead?");
    // The question waits for the user, and the list may change meanwhile.
    if (prompts_.AskYesNo(question) && RowUnchanged()) {
        // The proposed watch, with its new digest, replaces the row. ReportResult shows any
        // refusal or failure.
        ReportResult(workspace_.EditWatch(tab_, row_, verdict.Proposed), prompts_, view_);
    }
}

} // namespace zelmox

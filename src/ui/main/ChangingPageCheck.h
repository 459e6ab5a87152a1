#pragma once

#include "core/list/Watch.h"

#include <QFutureWatcher>
#include <QObject>
#include <chrono>
#include <string>

namespace zelmox {

class MainView;
class PageLoads;
class UserPrompts;
class Workspace;
struct AddOutcome;

// "This page changes at every load": a web watch just added with the whole file or the text
// between tags is loaded once more a little after its first fetch, as its scans load it. When its
// rule already tells the two loads apart, every scan would report a change, so the user is offered
// the visible-text rule with filters that hide what changed; when no filters found make the loads
// agree, the offer would not help, and the user is told so instead. The add itself never waits for
// this.
class ChangingPageCheck : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds DefaultDelay{2000};

    ChangingPageCheck(Workspace& workspace, UserPrompts& prompts, MainView& view,
                      QObject* parent = nullptr);

    // After an add; a check still running for an earlier add is dropped.
    void Start(const AddOutcome& outcome);
    bool Running() const { return loads_ != nullptr || comparing_; }

    // For tests: how long after the add's own fetch the page is loaded again.
    void SetDelay(std::chrono::milliseconds delay) { delay_ = delay; }

private:
    // What the two loads tell: whether the rule differs between them, and the watch as a
    // visible-text watch with the filters that hide the difference, or the first line they leave
    // differing.
    struct Verdict {
        bool Differs = false;
        // Whether the proposed filters make the loads agree.
        bool Quiets = false;
        TWatch Proposed;
        std::string StillDiffering;
    };

    void Compare(const std::string& second, const QByteArray& contentType);
    void Offer(const Verdict& verdict);
    // The added row is there as it was added, and the list is free to change.
    bool RowUnchanged() const;
    void Drop();

    Workspace& workspace_;
    UserPrompts& prompts_;
    MainView& view_;
    std::chrono::milliseconds delay_ = DefaultDelay;
    PageLoads* loads_ = nullptr;
    QFutureWatcher<Verdict>* comparison_;
    // From the start of the comparison until its verdict is taken in.
    bool comparing_ = false;
    int tab_ = 0;
    int row_ = 0;
    TWatch added_;
    QByteArray firstLoad_;
};

} // namespace zelmox

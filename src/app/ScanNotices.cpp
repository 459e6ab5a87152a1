/*
 * Wires a workspace's failing and answering-again signals to desktop notices while a command-line
 * scan runs, then sends the summary of changes when it ends.
 */
#include "app/ScanNotices.h"

#include "ui/notices/NoticeText.h"
#include "workspace/FreedesktopNotifier.h"
#include "workspace/Workspace.h"

namespace zelmox {

ScanNotices::ScanNotices(Workspace& workspace, FreedesktopNotifier& notifier)
    : workspace_(workspace), notifier_(notifier) {
    // The watch is looked up by tab and row when the signal arrives, so the notice names what the
    // model holds at that moment.
    const auto watchAt = [this](int tab, int row) -> const TWatch& {
        return workspace_.Model().Tab(tab).Row(row).Object.Watch;
    };
    QObject::connect(&workspace_, &Workspace::PageKeepsFailing, &workspace_,
                     [this, watchAt](int tab, int row) {
                         notifier_.Notify(FailingNotice(watchAt(tab, row)), {}, {});
                     });
    QObject::connect(&workspace_, &Workspace::PageAnswersAgain, &workspace_,
                     [this, watchAt](int tab, int row) {
                         notifier_.Notify(AnswersAgainNotice(watchAt(tab, row)), {}, {});
                     });
}

void ScanNotices::TellChanges() {
    if (!workspace_.ScanChanges().empty()) {
        notifier_.Notify(ChangesNotice(ScanChangesFacts(workspace_, false)), {}, {});
    }
    notifier_.WaitUntilSent();
}

} // namespace zelmox

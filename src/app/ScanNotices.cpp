#include "app/ScanNotices.h"

#include "workspace/Workspace.h"

namespace zelmox {

ScanNotices::ScanNotices(Workspace& workspace, Notifier& notifier)
    : workspace_(workspace), notifier_(notifier) {
    const auto watchAt = [this](int tab, int row) -> const TWatch& {
        return workspace_.Model().Tab(tab).Row(row).Object.Watch;
    };
    QObject::connect(&workspace_, &Workspace::PageKeepsFailing, &workspace_,
                     [this, watchAt](int tab, int row) {
                         notifier_.Notify(FailingNotice(watchAt(tab, row)), {});
                     });
    QObject::connect(&workspace_, &Workspace::PageAnswersAgain, &workspace_,
                     [this, watchAt](int tab, int row) {
                         notifier_.Notify(AnswersAgainNotice(watchAt(tab, row)), {});
                     });
}

void ScanNotices::TellChanges() {
    if (!workspace_.ScanChanges().empty()) {
        notifier_.Notify(ScanChangesNotice(workspace_, false), {});
    }
}

} // namespace zelmox

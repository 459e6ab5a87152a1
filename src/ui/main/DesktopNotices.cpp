/*
 * Sends the window's desktop notices through a Notifier, its own one unless one is given. The
 * workspace's PageKeepsFailing and PageAnswersAgain signals become notices read from the row's
 * watch. AnnounceChanges words the scan's changes on a worker thread before sending them. The
 * notifier's callbacks hold only a QPointer, so an answer or fallback that arrives after this
 * object is gone does nothing. The fallback callback puts up the tray balloon instead.
 */
#include "ui/main/DesktopNotices.h"

#include "ui/common/Ports.h"
#include "ui/main/MainView.h"
#include "ui/main/TrayCommands.h"
#include "ui/main/ViewCommands.h"
#include "ui/notices/NoticeText.h"
#include "workspace/FreedesktopNotifier.h"

#include <QFutureWatcher>
#include <QGuiApplication>
#include <QPointer>
#include <QtConcurrent>

namespace zelmox {

namespace {

constexpr int BalloonMs = 10'000;

// Builds a notifier only when none was given. notifier_ refers to whichever one lives, so
// ownNotifier_ must be set up before notifier_, as their declaration order makes it.
std::unique_ptr<Notifier> OwnUnlessGiven(const Notifier* given) {
    if (given != nullptr) {
        return nullptr;
    }
    return std::make_unique<FreedesktopNotifier>(QGuiApplication::desktopFileName());
}

} // namespace

DesktopNotices::DesktopNotices(Workspace& workspace, Notifier* notifier, Targets targets,
                               QObject* parent)
    : QObject(parent), workspace_(workspace), ownNotifier_(OwnUnlessGiven(notifier)),
      notifier_(notifier != nullptr ? *notifier : *ownNotifier_), targets_(std::move(targets)) {
    // The watch is read from the model when the signal arrives, at the row the workspace names.
    connect(&workspace_, &Workspace::PageKeepsFailing, this, [this](int tab, int row) {
        TellFailing(workspace_.Model().Tab(tab).Row(row).Object.Watch);
    });
    connect(&workspace_, &Workspace::PageAnswersAgain, this, [this](int tab, int row) {
        Tell(AnswersAgainNotice(workspace_.Model().Tab(tab).Row(row).Object.Watch));
    });
}

DesktopNotices::~DesktopNotices() = default;

void DesktopNotices::AnnounceChanges(bool windowAway) {
    // The tray shows the change in any case; its balloon only where no notice goes out.
    targets_.Tray.ShowChangeNotice(false);
    const std::vector<RowPlace>& changes = workspace_.ScanChanges();
    // Nothing goes out when there were no changes, or when the user is at the window and a tray is
    // there to show them. With no tray, the notice goes out even then.
    if (changes.empty() || !(windowAway || !targets_.Tray.Icon().IsAvailable())) {
        return;
    }
    // The watcher is parented to this object and freed with deleteLater from its own finished
    // handler, after its result is read.
    auto* wording = new QFutureWatcher<DesktopNotice>(this);
    connect(wording, &QFutureWatcher<DesktopNotice>::finished, this,
            [this, wording, windowAway, first = changes.front()] {
                wording->deleteLater();
                const QPointer<DesktopNotices> self(this);
                notifier_.Notify(
                    wording->result(),
                    [self, first](NoticeAction action) {
                        // self is null once this object is destroyed, so a late answer from the
                        // desktop is dropped.
                        if (self) {
                            self->Answer(action, first);
                        }
                    },
                    [self, windowAway] {
                        if (self && windowAway) {
                            self->targets_.Tray.ShowChangeBalloon();
                        }
                    });
            });
    wording->setFuture(QtConcurrent::run(
        [facts = ScanChangesFacts(workspace_, true)] { return ChangesNotice(facts); }));
}

void DesktopNotices::TellFailing(const TWatch& watch) {
    // When the user is away from the window, a failure becomes a notice; when the user is at it, a
    // status-bar line.
    if (targets_.WindowAway()) {
        Tell(FailingNotice(watch));
    } else {
        targets_.View.ShowNotice(FailingLine(watch));
    }
}

void DesktopNotices::Tell(const DesktopNotice& notice) {
    const QPointer<DesktopNotices> self(this);
    // No action is handled for these notices; only the fallback balloon is given, shown for
    // BalloonMs.
    notifier_.Notify(notice, {}, [self, title = notice.Title, body = notice.Body] {
        if (self) {
            self->targets_.Tray.Icon().ShowBalloon(title, body, BalloonMs);
        }
    });
}

void DesktopNotices::Answer(NoticeAction action, RowPlace changed) {
    // The list may have changed since the notice went out.
    const SectionModel& model = workspace_.Model();
    // When the row is gone or no longer holds a watch, the window still comes forward, but nothing
    // is selected.
    if (changed.Tab >= model.TabCount() || !model.Tab(changed.Tab).IsValidRow(changed.Row) ||
        !model.Tab(changed.Tab).Row(changed.Row).HoldsWatch()) {
        emit RestoreRequested();
        return;
    }
    const TWatch& watch = model.Tab(changed.Tab).Row(changed.Row).Object.Watch;
    // Opening the page leaves the window where it is.
    if (action == NoticeAction::OpenPage) {
        targets_.Shell.RunProgram(QString::fromStdString(watch.Address));
        return;
    }
    emit RestoreRequested();
    // Any other action brings the window forward, selects the row and opens its differences.
    targets_.View.SelectRow(changed.Tab, changed.Row);
    targets_.Views.miDifferencesClick();
}

} // namespace zelmox

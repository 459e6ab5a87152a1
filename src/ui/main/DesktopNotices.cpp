#include "ui/main/DesktopNotices.h"

#include "ui/common/Ports.h"
#include "ui/main/MainView.h"
#include "ui/main/TrayCommands.h"
#include "ui/main/ViewCommands.h"
#include "workspace/FreedesktopNotifier.h"

#include <QGuiApplication>

namespace zelmox {

namespace {

constexpr int BalloonMs = 10'000;

} // namespace

namespace {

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
      notifier_(notifier != nullptr ? *notifier : *ownNotifier_), targets_(targets) {
    connect(&workspace_, &Workspace::PageKeepsFailing, this, [this](int tab, int row) {
        Tell(FailingNotice(workspace_.Model().Tab(tab).Row(row).Object.Watch));
    });
    connect(&workspace_, &Workspace::PageAnswersAgain, this, [this](int tab, int row) {
        Tell(AnswersAgainNotice(workspace_.Model().Tab(tab).Row(row).Object.Watch));
    });
}

DesktopNotices::~DesktopNotices() = default;

void DesktopNotices::AnnounceChanges(bool windowAway) {
    TrayIcon& tray = targets_.Tray.Icon();
    const std::vector<RowPlace>& changes = workspace_.ScanChanges();
    const bool told = (windowAway || !tray.IsAvailable()) && !changes.empty() &&
                      notifier_.Notify(ScanChangesNotice(workspace_, true),
                                       [this, first = changes.front()](NoticeAction action) {
                                           Answer(action, first);
                                       });
    // The tray shows the change in any case; its balloon only where no notice went out.
    targets_.Tray.ShowChangeNotice(windowAway && !told);
}

void DesktopNotices::Tell(const DesktopNotice& notice) {
    if (!notifier_.Notify(notice, {})) {
        targets_.Tray.Icon().ShowBalloon(notice.Title, notice.Body, BalloonMs);
    }
}

void DesktopNotices::Answer(NoticeAction action, RowPlace changed) {
    // The list may have changed since the notice went out.
    const SectionModel& model = workspace_.Model();
    if (changed.Tab >= model.TabCount() || !model.Tab(changed.Tab).IsValidRow(changed.Row) ||
        !model.Tab(changed.Tab).Row(changed.Row).HoldsWatch()) {
        emit RestoreRequested();
        return;
    }
    const TWatch& watch = model.Tab(changed.Tab).Row(changed.Row).Object.Watch;
    if (action == NoticeAction::OpenPage) {
        targets_.Shell.RunProgram(QString::fromStdString(watch.Address));
        return;
    }
    emit RestoreRequested();
    targets_.View.SelectRow(changed.Tab, changed.Row);
    targets_.Views.miDifferencesClick();
}

} // namespace zelmox

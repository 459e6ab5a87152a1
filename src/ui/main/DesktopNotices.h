#pragma once

#include "workspace/DesktopNotice.h"
#include "workspace/Workspace.h"

#include <QObject>
#include <memory>

namespace zelmox {

class MainView;
class ShellOpener;
class TrayCommands;
class ViewCommands;

// What the window tells the desktop: after a scan with changes, a notice naming them, with
// buttons that show the first change's differences or open its page; and a page that keeps
// failing, once, and its recovery, once. Notices go to the desktop's notification service;
// where none answers, the tray's balloon shows them.
class DesktopNotices : public QObject {
    Q_OBJECT

public:
    struct Targets {
        TrayCommands& Tray;
        ViewCommands& Views;
        MainView& View;
        ShellOpener& Shell;
    };

    // notifier: the desktop's notification service, or null for the one on the session bus.
    DesktopNotices(Workspace& workspace, Notifier* notifier, Targets targets,
                   QObject* parent = nullptr);
    ~DesktopNotices() override;

    // The scan that ended found changes. windowAway: the window is minimised, hidden, or the
    // silent start-up scan runs; then, and wherever there is no tray, the changes are told.
    void AnnounceChanges(bool windowAway);

signals:
    // The window comes forward for a notice's button.
    void RestoreRequested();

private:
    void Tell(const DesktopNotice& notice);
    void Answer(NoticeAction action, RowPlace changed);

    Workspace& workspace_;
    std::unique_ptr<Notifier> ownNotifier_;
    Notifier& notifier_;
    Targets targets_;
};

} // namespace zelmox

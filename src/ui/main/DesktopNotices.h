#pragma once

#include "workspace/DesktopNotice.h"
#include "workspace/Workspace.h"

#include <QObject>
#include <functional>
#include <memory>

namespace zelmox {

class MainView;
class ShellOpener;
class TrayCommands;
class ViewCommands;

// What the window tells the desktop: after a scan with changes, a notice naming them and the
// words they added, with buttons that show the first change's differences or open its page; and
// a page that keeps failing, once, and its recovery, once. Notices go to the desktop's
// notification service without waiting for it; where none shows them, the tray's balloon does.
// A failure while the user looks at the window is told in its status bar instead.
class DesktopNotices : public QObject {
    Q_OBJECT

public:
    struct Targets {
        TrayCommands& Tray;
        ViewCommands& Views;
        MainView& View;
        ShellOpener& Shell;
        // Whether the user is away from the window: hidden, minimised, or another one has the
        // focus.
        std::function<bool()> WindowAway;
    };

    // notifier: the desktop's notification service, or null for the one on the session bus.
    DesktopNotices(Workspace& workspace, Notifier* notifier, Targets targets,
                   QObject* parent = nullptr);
    ~DesktopNotices() override;

    // The scan that ended found changes. windowAway: the window is minimised, hidden, or the
    // silent start-up scan runs; then, and wherever there is no tray, the changes are told. The
    // words of the notice are read from the copies on a worker thread.
    void AnnounceChanges(bool windowAway);

signals:
    // The window comes forward for a notice's button.
    void RestoreRequested();

private:
    void TellFailing(const TWatch& watch);
    void Tell(const DesktopNotice& notice);
    void Answer(NoticeAction action, RowPlace changed);

    Workspace& workspace_;
    std::unique_ptr<Notifier> ownNotifier_;
    Notifier& notifier_;
    Targets targets_;
};

} // namespace zelmox

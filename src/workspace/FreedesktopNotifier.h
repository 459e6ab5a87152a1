#pragma once

#include "workspace/DesktopNotice.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class OrgFreedesktopNotificationsInterface;
class QDBusPendingCall;

namespace zelmox {

// Notices through the desktop's notification service on a bus. They carry the program's menu
// entry (so that the desktop shows its name and icon) and replace the previous notice of their
// kind rather than stack. Every call is asynchronous and waits at most CallTimeoutMs for its
// answer; notices go out one at a time, in order, since each needs the id the service gave the
// previous one of its kind.
class FreedesktopNotifier : public QObject, public Notifier {
    Q_OBJECT

public:
    static constexpr int CallTimeoutMs = 2000;

    // desktopEntry: the menu entry's name without ".desktop".
    explicit FreedesktopNotifier(QString desktopEntry,
                                 const QDBusConnection& bus = QDBusConnection::sessionBus(),
                                 QObject* parent = nullptr);
    ~FreedesktopNotifier() override;

    void Notify(const DesktopNotice& notice, ActionHandler onAction,
                UnshownHandler onUnshown) override;

    // Whether notices are still waiting or on their way.
    bool Sending() const;
    // Runs the event loop until every notice has been answered (each within CallTimeoutMs): for a
    // program that ends after its last notice.
    void WaitUntilSent();

signals:
    void AllSent();

private:
    struct Queued {
        DesktopNotice Notice;
        ActionHandler OnAction;
        UnshownHandler OnUnshown;
    };

    void SendNext();
    void AskCapabilities();
    void SendFront();
    void Await(const QDBusPendingCall& call, std::function<void(const QDBusPendingCall&)> answered);
    void Answered(const QDBusPendingCall& call);
    void Unshown();
    void OnActionInvoked(uint id, const QString& key);

    QString desktopEntry_;
    std::unique_ptr<OrgFreedesktopNotificationsInterface> service_;
    // Whether the service reads the body as markup, asked once it answers.
    std::optional<bool> showsMarkup_;
    std::deque<Queued> queue_;
    bool calling_ = false;
    // The id the service gave the last notice of each kind.
    std::map<NoticeKind, uint> ids_;
    uint actionsId_ = 0;
    ActionHandler onAction_;
};

} // namespace zelmox

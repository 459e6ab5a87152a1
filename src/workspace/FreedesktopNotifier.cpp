/*
 * Sends desktop notices over D-Bus to the freedesktop notification service, one call at a time,
 * from a queue. The first send asks for the service's capabilities, and the answer decides whether
 * bodies are HTML-escaped; once an answer has come it is not asked for again. Each answered notice
 * keeps its id under its kind, so the next notice of that kind replaces it on the desktop. A
 * failed or unanswered call drops the notice at the front of the queue and calls its unshown
 * handler. Only the latest notice with buttons keeps an action handler. WaitUntilSent spins a
 * local event loop until the queue is empty.
 */
#include "workspace/FreedesktopNotifier.h"

#include "notifications_interface.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>

namespace zelmox {

namespace {

const QString ServiceName = QStringLiteral("org.freedesktop.Notifications");
const QString ServicePath = QStringLiteral("/org/freedesktop/Notifications");

const QString ShowDifferencesKey = QStringLiteral("show-differences");
const QString OpenPageKey = QStringLiteral("open-page");

// The service's own time: the desktop decides how long a notice stays.
constexpr int ServiceDecidesTimeout = -1;

} // namespace

FreedesktopNotifier::FreedesktopNotifier(QString desktopEntry, const QDBusConnection& bus,
                                         QObject* parent)
    : QObject(parent), desktopEntry_(std::move(desktopEntry)),
      service_(
          std::make_unique<OrgFreedesktopNotificationsInterface>(ServiceName, ServicePath, bus)) {
    // A call that gets no answer within CallTimeoutMs comes back as an error and is handled as
    // unshown.
    service_->setTimeout(CallTimeoutMs);
    // The service sends this signal for every notice it shows; OnActionInvoked keeps only the ones
    // meant for the current action notice.
    connect(service_.get(), &OrgFreedesktopNotificationsInterface::ActionInvoked, this,
            &FreedesktopNotifier::OnActionInvoked);
}

FreedesktopNotifier::~FreedesktopNotifier() = default;

void FreedesktopNotifier::Notify(const DesktopNotice& notice, ActionHandler onAction,
                                 UnshownHandler onUnshown) {
    // A notice queued while a call is in flight waits; SendNext starts nothing new until that call
    // is answered.
    queue_.push_back({notice, std::move(onAction), std::move(onUnshown)});
    SendNext();
}

bool FreedesktopNotifier::Sending() const {
    return calling_ || !queue_.empty();
}

void FreedesktopNotifier::WaitUntilSent() {
    if (!Sending()) {
        return;
    }
    // The nested loop keeps handling D-Bus replies until SendNext finds the queue empty and emits
    // AllSent.
    QEventLoop loop;
    connect(this, &FreedesktopNotifier::AllSent, &loop, &QEventLoop::quit);
    loop.exec();
}

void FreedesktopNotifier::SendNext() {
    // Only one call is in flight at a time, so replies are matched to the queue's front.
    if (calling_) {
        return;
    }
    if (queue_.empty()) {
        emit AllSent();
        return;
    }
    calling_ = true;
    // Until the service has answered the capabilities question, each send asks it first.
    if (showsMarkup_) {
        SendFront();
    } else {
        AskCapabilities();
    }
}

// A service that does not answer this is not there (or not one): the notice waiting is unshown,
// and the next one asks again, as the bus may start a service on demand in between.
void FreedesktopNotifier::AskCapabilities() {
    Await(service_->GetCapabilities(), [this](const QDBusPendingCall& call) {
        const QDBusPendingReply<QStringList> capabilities = call;
        if (capabilities.isError()) {
            Unshown();
            return;
        }
        // Markup support is known from here on, so later sends skip the capabilities question.
        showsMarkup_ = capabilities.value().contains(QStringLiteral("body-markup"));
        SendFront();
    });
}

// A call that cannot even leave (no bus at all) is finished at once, and no watcher of it would
// ever tell so.
void FreedesktopNotifier::Await(const QDBusPendingCall& call,
                                std::function<void(const QDBusPendingCall&)> answered) {
    // The answer is queued, so it runs after Await returns, as it would for a reply from the bus,
    // and never inside the caller's own stack.
    if (call.isFinished()) {
        QMetaObject::invokeMethod(
            this, [call, answered = std::move(answered)] { answered(call); }, Qt::QueuedConnection);
        return;
    }
    // The watcher is parented to this and deleted once it reports the call as finished.
    auto* watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [answered = std::move(answered)](QDBusPendingCallWatcher* done) {
                done->deleteLater();
                answered(*done);
            });
}

void FreedesktopNotifier::SendFront() {
    const DesktopNotice& notice = queue_.front().Notice;
    // Names and words come from pages: a service that reads markup must not obey theirs.
    const QString body = *showsMarkup_ ? notice.Body.toHtmlEscaped() : notice.Body;
    // The action list alternates a key and its button label.
    const QStringList actions =
        notice.OffersActions ? QStringList{ShowDifferencesKey, QStringLiteral("Show differences"),
                                           OpenPageKey, QStringLiteral("Open page")}
                             : QStringList();
    const QVariantMap hints{{QStringLiteral("desktop-entry"), desktopEntry_}};
    // A kind not yet sent has id 0, which asks the service for a new notice; a stored id replaces
    // that earlier notice.
    Await(service_->Notify(QStringLiteral("Zelmox"), ids_[notice.Kind], desktopEntry_, notice.Title,
                           body, actions, hints, ServiceDecidesTimeout),
          [this](const QDBusPendingCall& call) { Answered(call); });
}

void FreedesktopNotifier::Answered(const QDBusPendingCall& call) {
    const QDBusPendingReply<uint> reply = call;
    if (reply.isError()) {
        Unshown();
        return;
    }
    Queued sent = std::move(queue_.front());
    queue_.pop_front();
    // The next notice of this kind will replace this one on the desktop.
    ids_[sent.Notice.Kind] = reply.value();
    if (sent.Notice.OffersActions) {
        // The buttons of an earlier action notice go dead from now on, since their id no longer
        // matches.
        actionsId_ = reply.value();
        onAction_ = std::move(sent.OnAction);
    }
    calling_ = false;
    SendNext();
}

void FreedesktopNotifier::Unshown() {
    // The notice is dropped, not retried; the next one in the queue is tried at once.
    Queued lost = std::move(queue_.front());
    queue_.pop_front();
    calling_ = false;
    if (lost.OnUnshown) {
        lost.OnUnshown();
    }
    SendNext();
}

void FreedesktopNotifier::OnActionInvoked(uint id, const QString& key) {
    // Presses on other notices, or arriving before any notice with buttons was answered, are
    // ignored.
    if (id != actionsId_ || !onAction_) {
        return;
    }
    if (key == ShowDifferencesKey) {
        onAction_(NoticeAction::ShowDifferences);
    } else if (key == OpenPageKey) {
        onAction_(NoticeAction::OpenPage);
    }
}

} // namespace zelmox

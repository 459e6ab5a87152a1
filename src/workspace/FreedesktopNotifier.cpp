#include "workspace/FreedesktopNotifier.h"

#include "notifications_interface.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace zelmox {

namespace {

const QString ServiceName = QStringLiteral("org.freedesktop.Notifications");
const QString ServicePath = QStringLiteral("/org/freedesktop/Notifications");

const QString ShowDifferencesKey = QStringLiteral("show-differences");
const QString OpenPageKey = QStringLiteral("open-page");

// The service's own time: the desktop decides how long a notice stays.
constexpr int ServiceDecidesTimeout = -1;

} // namespace

FreedesktopNotifier::FreedesktopNotifier(QString desktopEntry, QObject* parent)
    : QObject(parent), desktopEntry_(std::move(desktopEntry)),
      service_(std::make_unique<OrgFreedesktopNotificationsInterface>(
          ServiceName, ServicePath, QDBusConnection::sessionBus())) {
    service_->setTimeout(CallTimeoutMs);
    connect(service_.get(), &OrgFreedesktopNotificationsInterface::ActionInvoked, this,
            &FreedesktopNotifier::OnActionInvoked);
}

FreedesktopNotifier::~FreedesktopNotifier() = default;

bool FreedesktopNotifier::ServiceAvailable() const {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr) {
        return false;
    }
    // A service the bus starts on demand counts as well.
    QDBusConnectionInterface* daemon = bus.interface();
    return daemon->isServiceRegistered(ServiceName).value() ||
           daemon->activatableServiceNames().value().contains(ServiceName);
}

bool FreedesktopNotifier::ShowsMarkup() {
    if (!showsMarkup_) {
        const QDBusReply<QStringList> capabilities = service_->GetCapabilities();
        showsMarkup_ =
            capabilities.isValid() && capabilities.value().contains(QStringLiteral("body-markup"));
    }
    return *showsMarkup_;
}

bool FreedesktopNotifier::Notify(const DesktopNotice& notice, ActionHandler onAction) {
    if (!ServiceAvailable()) {
        return false;
    }
    // Names come from pages: a service that reads markup must not obey theirs.
    const QString body = ShowsMarkup() ? notice.Body.toHtmlEscaped() : notice.Body;
    const QStringList actions =
        notice.OffersActions ? QStringList{ShowDifferencesKey, QStringLiteral("Show differences"),
                                           OpenPageKey, QStringLiteral("Open page")}
                             : QStringList();
    const QVariantMap hints{{QStringLiteral("desktop-entry"), desktopEntry_}};
    const QDBusReply<uint> reply =
        service_->Notify(QStringLiteral("Zelmox"), lastId_, desktopEntry_, notice.Title, body,
                         actions, hints, ServiceDecidesTimeout);
    if (!reply.isValid()) {
        return false;
    }
    lastId_ = reply.value();
    onAction_ = notice.OffersActions ? std::move(onAction) : ActionHandler();
    return true;
}

void FreedesktopNotifier::OnActionInvoked(uint id, const QString& key) {
    if (id != lastId_ || !onAction_) {
        return;
    }
    if (key == ShowDifferencesKey) {
        onAction_(NoticeAction::ShowDifferences);
    } else if (key == OpenPageKey) {
        onAction_(NoticeAction::OpenPage);
    }
}

} // namespace zelmox

#pragma once

#include "workspace/DesktopNotice.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class OrgFreedesktopNotificationsInterface;

namespace zelmox {

// Notices through the desktop's notification service on the session bus. They carry the
// program's menu entry (so that the desktop shows its name and icon) and replace the program's
// previous notice rather than stack. Calls on the bus wait at most CallTimeoutMs.
class FreedesktopNotifier : public QObject, public Notifier {
    Q_OBJECT

public:
    static constexpr int CallTimeoutMs = 2000;

    // desktopEntry: the menu entry's name without ".desktop".
    explicit FreedesktopNotifier(QString desktopEntry, QObject* parent = nullptr);
    ~FreedesktopNotifier() override;

    bool Notify(const DesktopNotice& notice, ActionHandler onAction) override;

private:
    bool ServiceAvailable() const;
    bool ShowsMarkup();
    void OnActionInvoked(uint id, const QString& key);

    QString desktopEntry_;
    std::unique_ptr<OrgFreedesktopNotificationsInterface> service_;
    // Whether the service reads the body as markup, asked once.
    std::optional<bool> showsMarkup_;
    uint lastId_ = 0;
    ActionHandler onAction_;
};

} // namespace zelmox

#pragma once

#include <QString>
#include <functional>

namespace zelmox {

// What a notice tells of. The desktop keeps one notice of each kind: a notice replaces the
// previous one of its kind only, so a failure is not wiped out by the change notice of the same
// scan.
enum class NoticeKind { Changes, Failing, AnswersAgain };

// A notice on the desktop, as the notification service shows it.
struct DesktopNotice {
    NoticeKind Kind = NoticeKind::Changes;
    QString Title;
    // Plain text; a service that reads markup gets it escaped.
    QString Body;
    // Offers the buttons "Show differences" and "Open page": for a program that stays to answer.
    bool OffersActions = false;
};

// What a notice's button asks for.
enum class NoticeAction { ShowDifferences, OpenPage };

// The desktop's notification service. Sending never waits for the desktop: what the service
// answers comes later, through the handlers.
class Notifier {
public:
    using ActionHandler = std::function<void(NoticeAction)>;
    using UnshownHandler = std::function<void()>;

    virtual ~Notifier() = default;
    // onAction is called when the user presses a button of this notice; onUnshown, once, when no
    // notification service showed it (none runs, or it refused or did not answer in time).
    virtual void Notify(const DesktopNotice& notice, ActionHandler onAction,
                        UnshownHandler onUnshown) = 0;
};

} // namespace zelmox

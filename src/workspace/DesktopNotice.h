#pragma once

#include "core/list/SectionModel.h"

#include <QString>
#include <functional>
#include <vector>

namespace zelmox {

struct RowPlace;
class Workspace;

// A notice on the desktop, as the notification service shows it.
struct DesktopNotice {
    QString Title;
    QString Body;
    // Offers the buttons "Show differences" and "Open page": for a program that stays to answer.
    bool OffersActions = false;
};

// What a notice's button asks for.
enum class NoticeAction { ShowDifferences, OpenPage };

// The desktop's notification service. A program keeps one notice on the desktop: each replaces
// the one before.
class Notifier {
public:
    using ActionHandler = std::function<void(NoticeAction)>;

    virtual ~Notifier() = default;
    // False, with nothing shown, where no notification service answers. onAction is called when
    // the user presses a button of this notice.
    virtual bool Notify(const DesktopNotice& notice, ActionHandler onAction) = 0;
};

// Changed watches named in a notice, at most; the rest are counted.
constexpr std::size_t MostNamedChanges = 5;

// After a scan that found changes: the changed watches by name.
DesktopNotice ChangesNotice(const SectionModel& model, const std::vector<RowPlace>& changes,
                            bool offersActions);
// After the workspace's last scan, which found changes: ChangesNotice, and a line for the copies
// of changed watches that could not be saved.
DesktopNotice ScanChangesNotice(Workspace& workspace, bool offersActions);
// The copies of this many changed watches could not be saved in the folder.
QString LostCopiesText(int watches, const std::string& folder);
// A page that failed as many scans in a row as the settings tell of, and why the last failed.
DesktopNotice FailingNotice(const TWatch& watch);
// A page told of as failing answered again.
DesktopNotice AnswersAgainNotice(const TWatch& watch);

} // namespace zelmox

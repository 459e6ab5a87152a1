/*
 * Builds the title and body text of desktop notices about scan changes, repeated failures and
 * pages that answer again. Watch names and folder paths are cut to a fixed length and have their
 * control characters turned into spaces, so each stays on one short line. ScanChangesNotice takes
 * the changed rows from a Workspace and adds a line about lost copies when some snapshots failed.
 */
#include "workspace/DesktopNotice.h"

#include "core/base/LineText.h"
#include "core/rules/ScanRules.h"
#include "workspace/Workspace.h"

namespace zelmox {

namespace {

// Names come from pages and lists: one line each, and short.
constexpr std::size_t MostNameCharacters = 120;
// Folder paths get a longer limit than names, since a path often runs long.
constexpr std::size_t MostFolderCharacters = 500;

QString WatchName(const TWatch& watch) {
    // The description is used when it is set, else the address.
    const std::string& name = watch.Description.empty() ? watch.Address : watch.Description;
    return QString::fromStdString(ControlsToSpaces(FirstCharacters(name, MostNameCharacters)));
}

QString LastReason(const TWatch& watch) {
    return QString::fromStdString(
        ControlsToSpaces(FirstCharacters(LastFailureReason(watch), MostNameCharacters)));
}

} // namespace

DesktopNotice ChangesNotice(const SectionModel& model, const std::vector<RowPlace>& changes,
                            bool offersActions) {
    QStringList lines;
    // Only the first MostNamedChanges changes are named, one per line; the rest are counted on a
    // single closing line.
    for (std::size_t i = 0; i < changes.size() && i < MostNamedChanges; ++i) {
        lines << WatchName(model.Tab(changes[i].Tab).Row(changes[i].Row).Object.Watch);
    }
    if (changes.size() > MostNamedChanges) {
        lines << QStringLiteral("and %1 more").arg(changes.size() - MostNamedChanges);
    }
    return {QStringLiteral("Change Detected!"), lines.join('\n'), offersActions};
}

DesktopNotice ScanChangesNotice(Workspace& workspace, bool offersActions) {
    DesktopNotice notice = ChangesNotice(workspace.Model(), workspace.ScanChanges(), offersActions);
    // The lost-copies line appears only when at least one snapshot failed.
    if (const int lost = workspace.SnapshotFailures(); lost > 0) {
        notice.Body += QLatin1Char('\n') + LostCopiesText(lost, workspace.SnapshotFolder());
    }
    return notice;
}

QString LostCopiesText(int watches, const std::string& folder) {
    const QString shown =
        QString::fromStdString(ControlsToSpaces(FirstCharacters(folder, MostFolderCharacters)));
    // One watch reads "The copies of 1 changed watch", three read "The copies of 3 changed
    // watches", and the folder follows in quotes.
    return (watches == 1 ? QStringLiteral("The copies of 1 changed watch")
                         : QStringLiteral("The copies of %1 changed watches").arg(watches)) +
           QStringLiteral(" could not be saved in \"%1\": see the log window.").arg(shown);
}

DesktopNotice FailingNotice(const TWatch& watch) {
    // The body names the watch, then its failure count and last reason on a second line.
    return {QStringLiteral("A page keeps failing"),
            WatchName(watch) + QStringLiteral("\nFailed %1 scans in a row: ").arg(watch.Failures) +
                LastReason(watch),
            false};
}

DesktopNotice AnswersAgainNotice(const TWatch& watch) {
    return {QStringLiteral("A page answers again"), WatchName(watch), false};
}

} // namespace zelmox

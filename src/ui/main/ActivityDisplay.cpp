/*
 * Mirrors the workspace's busy time in the progress bar and the status panels. A scan, an add's
 * first fetch and an import each begin with ShowProgress, or a busy bar for an add, and end with
 * End, which hides the bar and ends the status activity. Scan steps move the bar by one, while
 * import progress sets the line reached directly. After a scan, TellLostCopies reports how many
 * watches' snapshots failed. ClosingNotice picks its text from the workspace's current activity.
 */
#include "ui/main/ActivityDisplay.h"

#include "core/base/LineText.h"
#include "ui/common/DisplayText.h"
#include "ui/main/StatusPanels.h"
#include "ui/notices/NoticeText.h"
#include "workspace/Workspace.h"

#include <QProgressBar>

namespace zelmox {

ActivityDisplay::ActivityDisplay(Workspace& workspace, StatusPanels& status, QProgressBar& progress,
                                 QObject* parent)
    : QObject(parent), workspace_(workspace), status_(status), progress_(progress) {
    connect(&workspace, &Workspace::ScanStarted, this, &ActivityDisplay::ShowProgress);
    connect(&workspace, &Workspace::ScanStepped, this, &ActivityDisplay::Step);
    connect(&workspace, &Workspace::RowAwaited, this, &ActivityDisplay::ShowAwaitedRow);
    connect(&workspace, &Workspace::ScanFinished, this, &ActivityDisplay::End);
    // Both slots are on ScanFinished and Qt calls them in connection order, so End runs before the
    // lost-copies notice is set.
    connect(&workspace, &Workspace::ScanFinished, this, &ActivityDisplay::TellLostCopies);
    // An add's first fetch of a slow page would otherwise leave every button grey without a word.
    connect(&workspace, &Workspace::AddStarted, this, [this](const QByteArray& address) {
        status_.ShowActivity(QStringLiteral("Checking ") + ShowText(address.toStdString()) +
                             QStringLiteral("..."));
        // A range of 0 to 0 makes QProgressBar show a busy indicator, as the length of the fetch
        // is unknown.
        ShowProgress(0, 0);
    });
    connect(&workspace, &Workspace::AddFinished, this, [this] {
        // An automatic scan may have started meanwhile; its progress stays.
        if (!workspace_.IsScanning()) {
            End();
        }
    });
    connect(&workspace, &Workspace::ImportStarted, this,
            [this](int lines) { ShowProgress(0, lines); });
    connect(
        &workspace, &Workspace::ImportProgress, this, [this](int line, const QByteArray& address) {
            progress_.setValue(line);
            status_.ShowActivity(QStringLiteral("Importing... ") + ShowText(address.toStdString()));
        });
    connect(&workspace, &Workspace::ImportFinished, this, &ActivityDisplay::End);
}

QString ActivityDisplay::ClosingNotice() const {
    switch (workspace_.CurrentActivity()) {
    case Activity::Scanning:
        return QStringLiteral("Stopping the scan: Zelmox closes when it ends.");
    case Activity::Importing:
        return QStringLiteral("Zelmox closes when the import has ended.");
    case Activity::Reading:
        return QStringLiteral("Zelmox closes when the list has been read.");
    // Covers every other activity, adding a watch among them.
    default:
        return QStringLiteral("Zelmox closes when the check of the new watch has ended.");
    }
}

void ActivityDisplay::ShowProgress(int minimum, int maximum) {
    progress_.setRange(minimum, maximum);
    progress_.setValue(minimum);
    progress_.show();
}

void ActivityDisplay::Step() {
    // Clamped at the maximum: with a maximum of 5 and the value at 5, a further step leaves it at
    // 5.
    progress_.setValue(std::min(progress_.value() + 1, progress_.maximum()));
}

void ActivityDisplay::ShowAwaitedRow(int tab, int row) {
    // tab and row index the workspace model; the text shows the section's name and the row's
    // address cell.
    const Section& section = workspace_.Model().Tab(tab);
    status_.ShowActivity(QStringLiteral("Scanning... ") + ShowText(section.Name) +
                         QStringLiteral(" ... ") + ShowText(section.Row(row).Cells[ColAddress]));
}

// The scan log says which copies were lost; the window says that some were, where the user looks.
void ActivityDisplay::TellLostCopies() {
    const int watches = workspace_.SnapshotFailures();
    // With no failures, nothing is shown and panel 0 keeps its text.
    if (watches == 0) {
        return;
    }
    const QString lost = LostCopiesText(watches, workspace_.SnapshotFolder());
    // Marked out for a while, and kept in panel 0 until the next scan, add or import.
    status_.SetPanel0(lost);
    status_.ShowNotice(lost);
}

void ActivityDisplay::End() {
    progress_.hide();
    status_.EndActivity();
}

} // namespace zelmox

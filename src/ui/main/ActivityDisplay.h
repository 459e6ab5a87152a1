#pragma once

#include <QObject>

class QProgressBar;

namespace zelmox {

class StatusPanels;
class Workspace;

// Shows what the list is busy with: the progress bar and the text of the status bar's first
// panel during a scan ("Scanning... " with the row awaited), the first fetch of an added watch
// ("Checking ...") and an import ("Importing... "). After a scan it tells when the copies of
// changed watches could not be saved.
class ActivityDisplay : public QObject {
    Q_OBJECT

public:
    ActivityDisplay(Workspace& workspace, StatusPanels& status, QProgressBar& progress,
                    QObject* parent);

    // Said when Exit waits for the list's busy time to end.
    QString ClosingNotice() const;

private:
    void ShowProgress(int minimum, int maximum);
    void Step();
    void ShowAwaitedRow(int tab, int row);
    void End();
    void TellLostCopies();

    Workspace& workspace_;
    StatusPanels& status_;
    QProgressBar& progress_;
};

} // namespace zelmox

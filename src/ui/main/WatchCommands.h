#pragma once

#include "ui/common/Ports.h"

#include <QObject>

namespace zelmox {

class ChangingPageCheck;
class MainView;
class Workspace;
struct AddOutcome;
struct WatchDialogOpeners;

// Adding, editing and deleting watches from the main window.
class WatchCommands : public QObject {
    Q_OBJECT

public:
    WatchCommands(Workspace& workspace, UserPrompts& prompts, MainView& view, HelpOpener help,
                  QObject* parent);

    void tbAddWatchClick();
    void sbEditClick();
    void tbDeleteWatchClick();

    // What follows an add from this window: the check for a page that changes at every load.
    ChangingPageCheck& PageCheck() { return *pageCheck_; }

signals:
    // An add ended, with or without a new watch.
    void AddFinished();

private:
    void EndAdd(const AddOutcome& outcome);
    // The help and the sessions with their sign-in window, for the add/edit dialog.
    WatchDialogOpeners DialogOpeners() const;
    // The shown section's selected row when it holds a watch, else 0.
    int SelectedWatchRow() const;

    Workspace& workspace_;
    UserPrompts& prompts_;
    MainView& view_;
    HelpOpener help_;
    ChangingPageCheck* pageCheck_;
};

} // namespace zelmox

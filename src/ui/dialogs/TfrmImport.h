#pragma once

#include "settings/SessionFolders.h"

#include <QDialog>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;

namespace zelmox {

class UserPrompts;

class SessionPanel;

// What the import dialog returns: the lines it lists (none when cancelled), the scan type of
// every imported watch, whether their pages' scripts run and the session they run them in (empty
// for none, always so when the scripts do not run).
struct ImportRequest {
    std::vector<std::string> Lines;
    int ScanType = 0;
    bool Render = false;
    std::string Session;
};

// The import dialog: a text file of addresses, one a line, shown line by line, and the scan method
// of the watches made from them, with the session they render in when their scripts run.
class TfrmImport : public QDialog {
    Q_OBJECT

public:
    explicit TfrmImport(UserPrompts& prompts, QWidget* parent = nullptr);

    // Offers these sessions to the watches whose scripts run; without them there is no choice.
    void SetSessions(SessionFolders folders);

    ImportRequest Result() const;

    // The browse button: an open chooser, then the list shows the chosen file's lines.
    void sbImportClick();
    // The list shows the lines of the file; a file that cannot be read leaves it as it was.
    void LoadList(const QString& path);

private:
    UserPrompts& prompts_;
    QLineEdit* eFilename_ = nullptr;
    QListWidget* lbImport_ = nullptr;
    QButtonGroup* scanMethods_ = nullptr;
    QCheckBox* cbRender_ = nullptr;
    SessionPanel* pSession_ = nullptr;
    // The lines as read, byte for byte; the list shows them decoded.
    std::vector<std::string> lines_;
};

// Shows the import dialog, offering these sessions; the lines are empty when it was cancelled.
ImportRequest ExecuteImport(UserPrompts& prompts, QWidget* parent, SessionFolders sessions);

} // namespace zelmox

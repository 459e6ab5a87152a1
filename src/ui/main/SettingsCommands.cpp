#include "ui/main/SettingsCommands.h"

#include "settings/PrivateFolder.h"
#include "ui/common/DisplayText.h"
#include "ui/dialogs/TfrmSettings.h"
#include "workspace/Workspace.h"

#include <QMenuBar>

namespace zelmox {

SettingsCommands::SettingsCommands(Workspace& workspace, UserPrompts& prompts, SoundPlayer& sounds,
                                   HelpOpener help, QWidget* window, QMenuBar* menuBar)
    : QObject(window), workspace_(workspace), prompts_(prompts), sounds_(sounds),
      help_(std::move(help)), window_(window) {
    QMenu* edit = menuBar->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("Edit1"));
    QAction* settings1 =
        edit->addAction(QStringLiteral("&Settings"), this, &SettingsCommands::Settings1Click);
    settings1->setObjectName(QStringLiteral("Settings1"));
    settings1->setShortcut(QKeySequence(Qt::Key_F10));
}

void SettingsCommands::Settings1Click() {
    if (!ShowSettingsDialog()) {
        return;
    }
    // Every other setting takes effect where it is next read; the web client needs telling.
    workspace_.ApplySettings();
    // zelmox-cli and a second start read the file: they go by what was saved, not by what the
    // window will write when it closes.
    if (const Result saved = workspace_.SaveSettings(); !saved.Ok) {
        prompts_.Error(ShowText(saved.Error));
    }
}

bool SettingsCommands::ShowSettingsDialog() {
    TfrmSettings dialog(workspace_.Settings(), workspace_.Paths().DataFolder, &CreateSnapshotFolder,
                        prompts_, sounds_, window_);
    dialog.BuildSettingsDisplay();
    connect(&dialog, &TfrmSettings::HelpRequested, &dialog,
            [&dialog, this](const QString& page) { help_(page, &dialog); });
    return dialog.exec() == QDialog::Accepted;
}

} // namespace zelmox

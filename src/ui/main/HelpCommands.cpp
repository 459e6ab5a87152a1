/*
 * Adds the Help menu's website, update-check and About actions, each wired to a method of this
 * object. The About box is built once in the constructor as a child of the window and only shown
 * again on each click. An update-check window is built anew on every click and deletes itself when
 * closed.
 */
#include "ui/main/HelpCommands.h"

#include "ui/common/Ports.h"
#include "ui/main/ProgramVersion.h"
#include "ui/viewers/MakerSite.h"
#include "ui/viewers/TfrmAbout.h"
#include "ui/viewers/TfrmCheckVersion.h"

#include <QMenu>

namespace zelmox {

namespace {

// Date first, then version, joined by " / "; the About box receives this text.
QString VersionText() {
    return QStringLiteral("%1 / %2").arg(QLatin1String(ProgramDate), QLatin1String(ProgramVersion));
}

} // namespace

HelpCommands::HelpCommands(ShellOpener& shell, QWidget* window, QMenu* helpMenu)
    : QObject(window), shell_(shell), window_(window),
      frmAbout_(new TfrmAbout(VersionText(), shell, window)) {
    // Application-modal, so the rest of the program waits while the box is open.
    frmAbout_->setWindowModality(Qt::ApplicationModal);

    QAction* website = helpMenu->addAction(QStringLiteral("Zelmox &Website"), this,
                                           &HelpCommands::ZelmoxWebsite1Click);
    website->setObjectName(QStringLiteral("ZelmoxWebsite1"));
    QAction* check = helpMenu->addAction(QStringLiteral("&Check for updates"), this,
                                         &HelpCommands::Checkforupdates1Click);
    check->setObjectName(QStringLiteral("Checkforupdates1"));
    // F2 opens the update check and F3 the About box, even without opening the menu.
    check->setShortcut(Qt::Key_F2);
    helpMenu->addSeparator();
    QAction* about =
        helpMenu->addAction(QStringLiteral("&About"), this, &HelpCommands::About1Click);
    about->setObjectName(QStringLiteral("About1"));
    about->setShortcut(Qt::Key_F3);
}

void HelpCommands::ZelmoxWebsite1Click() {
    shell_.RunProgram(MakerPage(QStringLiteral("/zelmox/")));
}

void HelpCommands::Checkforupdates1Click() {
    // The window is the parent. WA_DeleteOnClose frees each check window when it closes, so
    // repeated clicks do not pile up hidden windows.
    auto* check = new TfrmCheckVersion(MakerHost(), QString::fromLatin1(ProgramDate),
                                       QString::fromLatin1(ProgramVersion), window_);
    check->setAttribute(Qt::WA_DeleteOnClose);
    check->setWindowModality(Qt::ApplicationModal);
    check->show();
}

void HelpCommands::About1Click() {
    frmAbout_->show();
}

} // namespace zelmox

/*
 * Owns the tray icon's menu, turns its items into this class's signals, and sets the icon's image
 * and hint. The constructor builds the menu before the icon, because the desktop QtTrayIcon is
 * given puToolTray_ when no port is passed. The only state kept is autoScanOn_, which ShowAutoScan
 * sets. ShowIdleImage reads it to choose between the auto-scan and idle images, while
 * ShowFirstImage ignores it.
 */
#include "ui/main/TrayCommands.h"

#include "ui/main/ControlState.h"
#include "ui/main/PopupMenu.h"
#include "ui/main/ProgramVersion.h"
#include "ui/main/QtPorts.h"

#include <QMenu>

namespace zelmox {

namespace {

constexpr int BalloonMs = 10'000;

const QString ChangeDetected = QStringLiteral("Change Detected!");

QString Hint() {
    return QStringLiteral("Zelmox ") + QLatin1String(ProgramVersion);
}

} // namespace

TrayCommands::TrayCommands(TrayIcon* tray, QWidget* window) : QObject(window) {
    BuildMenu(window);
    // Without a port, the icon is a QtTrayIcon whose parent is this object. Its restore callback
    // emits RestoreRequested, just as the menu's restore item does.
    tray_ = tray != nullptr ? tray
                            : new QtTrayIcon(
                                  puToolTray_, [this] { emit RestoreRequested(); }, this);
    tray_->SetHint(Hint());
    tray_->SetImage(TrayIcon::Idle);
}

void TrayCommands::BuildMenu(QWidget* window) {
    puToolTray_ = new PopupMenu(QStringLiteral("puToolTray"), window);
    // The first item is the program hint, disabled, so it works as a title rather than a command.
    puToolTray_->addAction(Hint())->setEnabled(false);
    puToolTray_->addSeparator();
    puToolTray_->addAction(QStringLiteral("&restore"), this, &TrayCommands::RestoreRequested)
        ->setObjectName(QStringLiteral("restore1"));
    puToolTray_->addSeparator();
    // "start" and "stop" emit the same AutoScanToggled signal, so whoever receives it must tell
    // them apart from its own state.
    miTTStart_ =
        puToolTray_->addAction(QStringLiteral("&start"), this, &TrayCommands::AutoScanToggled);
    miTTStart_->setObjectName(QStringLiteral("miTTStart"));
    miTTStop_ =
        puToolTray_->addAction(QStringLiteral("sto&p"), this, &TrayCommands::AutoScanToggled);
    miTTStop_->setObjectName(QStringLiteral("miTTStop"));
    puToolTray_->addSeparator();
    puToolTray_->addAction(QStringLiteral("&clear"), this, &TrayCommands::ClearAllRequested)
        ->setObjectName(QStringLiteral("clear2"));
}

void TrayCommands::Apply(const ControlStates& states) const {
    miTTStart_->setEnabled(states.TrayStart);
    miTTStop_->setEnabled(states.TrayStop);
}

void TrayCommands::ShowAutoScan(bool on) {
    autoScanOn_ = on;
    tray_->SetImage(on ? TrayIcon::AutoScan : TrayIcon::Idle);
    tray_->SetHint(on ? Hint() + QStringLiteral(" [auto scan on]") : Hint());
}

void TrayCommands::ShowChangeNotice(bool balloon) {
    tray_->SetImage(TrayIcon::ChangeDetected);
    if (balloon) {
        ShowChangeBalloon();
    }
}

void TrayCommands::ShowChangeBalloon() {
    tray_->ShowBalloon(ChangeDetected, QString(), BalloonMs);
}

void TrayCommands::ShowIdleImage() {
    tray_->SetImage(autoScanOn_ ? TrayIcon::AutoScan : TrayIcon::Idle);
}

void TrayCommands::ShowFirstImage() {
    tray_->SetImage(TrayIcon::Idle);
}

} // namespace zelmox

#pragma once

#include "ui/common/Ports.h"

#include <QObject>

class QAction;
class QMenu;
class QWidget;

namespace zelmox {

struct ControlStates;

// The tray icon, the program's status light: idle, automatic scanning on, a change found, and the
// radar while a timed scan runs; its hint, its balloon notice and its menu (puToolTray), whose
// items are told through the signals.
class TrayCommands : public QObject {
    Q_OBJECT

public:
    // tray is the port, or null for the desktop's own tray icon; window owns the menu.
    TrayCommands(TrayIcon* tray, QWidget* window);

    TrayIcon& Icon() { return *tray_; }
    QMenu* Menu() const { return puToolTray_; }
    void Apply(const ControlStates& states) const;

    // Image and hint of automatic scanning switched on or off.
    void ShowAutoScan(bool on);
    // A scan found changes: the change image, and with balloon the notice.
    void ShowChangeNotice(bool balloon);
    // The balloon "Change Detected!" alone, for a notice the desktop did not show.
    void ShowChangeBalloon();
    // After a clear: the auto-scan image while automatic scanning is on, else the idle one.
    void ShowIdleImage();
    // The idle image whatever the automatic scanning, as emptying the window shows it.
    void ShowFirstImage();

signals:
    void RestoreRequested();
    // "start" or "stop".
    void AutoScanToggled();
    void ClearAllRequested();

private:
    void BuildMenu(QWidget* window);

    QMenu* puToolTray_ = nullptr;
    QAction* miTTStart_ = nullptr;
    QAction* miTTStop_ = nullptr;
    TrayIcon* tray_ = nullptr;
    bool autoScanOn_ = false;
};

} // namespace zelmox

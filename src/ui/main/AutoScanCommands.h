#pragma once

#include "workspace/AutoScanSchedule.h"

#include <QObject>
#include <array>

class QAction;
class QMenu;
class QToolButton;

namespace zelmox {

class MainView;
class ScanSounds;
class TrayCommands;
class UserPrompts;
class Workspace;

// Automatic scanning: the "Auto Scan" button and the tray's "start" and "stop", the interval menu
// on the button's arrow (puAutoScan), and the timed scan with its radar and finished sounds.
class AutoScanCommands : public QObject {
    Q_OBJECT

public:
    // The schedule is the workspace's. The interval menu goes on the button.
    AutoScanCommands(Workspace& workspace, UserPrompts& prompts, MainView& view, TrayCommands& tray,
                     ScanSounds& sounds, QToolButton* tbAutoScan);

    QMenu* IntervalMenu() const { return puAutoScan_; }
    bool IsOn() const;
    std::int32_t Interval() const;
    // The interval read from the settings file: the timer takes it and its item is checked.
    void SettingsLoaded(std::int32_t interval);

    void tbAutoScanClick();
    // choice: an index of IntervalChoices.
    void SetAutoScanIntervalClick(int choice);
    void timerAutoScanTimer();
    // A scan ended, after its finished sound: a timed one plays the sound again.
    void ScanEnded();

signals:
    void Switched(bool on);

private:
    void BuildIntervalMenu(QWidget* parent);
    void Check(int choice);

    Workspace& workspace_;
    UserPrompts& prompts_;
    MainView& view_;
    TrayCommands& tray_;
    ScanSounds& sounds_;
    AutoScanSchedule& schedule_;
    QMenu* puAutoScan_ = nullptr;
    std::array<QAction*, IntervalChoices.size()> items_{};
    int checked_ = 0;
    // From the tick until the radar has stopped: no other tick starts a scan meanwhile.
    bool timedScan_ = false;
};

} // namespace zelmox

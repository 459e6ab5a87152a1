/*
 * Runs automatic scanning from the toolbar button, its interval menu and the workspace's
 * AutoScanDue signal, over the schedule taken from the workspace. A click toggles the schedule and
 * tells the tray, and a menu choice sets the interval, with the custom choice asking for one in a
 * dialog. A due tick starts a timed scan only when none is marked as running. timedScan_ links
 * timerAutoScanTimer to ScanEnded, which plays the finished sound and resets the tray only for a
 * scan started that way.
 */
#include "ui/main/AutoScanCommands.h"

#include "ui/dialogs/TfrmCustomInterval.h"
#include "ui/main/MainView.h"
#include "ui/main/ScanSounds.h"
#include "ui/main/ScanStart.h"
#include "ui/main/TrayCommands.h"
#include "workspace/Workspace.h"

#include <QActionGroup>
#include <QMenu>
#include <QToolButton>

namespace zelmox {

AutoScanCommands::AutoScanCommands(Workspace& workspace, UserPrompts& prompts, MainView& view,
                                   TrayCommands& tray, ScanSounds& sounds, QToolButton* tbAutoScan)
    : QObject(tbAutoScan), workspace_(workspace), prompts_(prompts), view_(view), tray_(tray),
      sounds_(sounds), schedule_(workspace.AutoScan()) {
    // Until the radar of a timed scan has stopped, its finished sound may still be playing.
    connect(&workspace_, &Workspace::AutoScanDue, this, [this] {
        if (!timedScan_) {
            timerAutoScanTimer();
        }
    });
    BuildIntervalMenu(tbAutoScan);
    tbAutoScan->setMenu(puAutoScan_);
    tbAutoScan->setPopupMode(QToolButton::MenuButtonPopup);
    connect(tbAutoScan, &QToolButton::clicked, this, &AutoScanCommands::tbAutoScanClick);
}

bool AutoScanCommands::IsOn() const {
    return schedule_.IsOn();
}

std::int32_t AutoScanCommands::Interval() const {
    return schedule_.Interval();
}

void AutoScanCommands::BuildIntervalMenu(QWidget* parent) {
    puAutoScan_ = new QMenu(parent);
    puAutoScan_->setObjectName(QStringLiteral("puAutoScan"));
    // The first entry is a disabled caption, not a choice.
    puAutoScan_->addAction(QStringLiteral("autoscan interval"))->setEnabled(false);
    puAutoScan_->addSeparator();
    auto* group = new QActionGroup(puAutoScan_);
    // One checkable action per IntervalChoices entry, all in one exclusive QActionGroup, so
    // checking one unchecks the rest; items_ is indexed by the same choice number.
    for (int choice = 0; choice < static_cast<int>(IntervalChoices.size()); ++choice) {
        const IntervalChoice& item = IntervalChoices[static_cast<std::size_t>(choice)];
        QAction* action =
            puAutoScan_->addAction(QString::fromLatin1(item.Caption), this,
                                   [this, choice] { SetAutoScanIntervalClick(choice); });
        action->setObjectName(QString::fromLatin1(item.Name));
        action->setCheckable(true);
        group->addAction(action);
        items_[static_cast<std::size_t>(choice)] = action;
    }
    // The starting tick is the choice that matches the schedule's interval.
    Check(AutoScanSchedule::ChoiceFor(schedule_.Interval()));
}

void AutoScanCommands::Check(int choice) {
    // checked_ remembers the last accepted choice, so a cancelled custom interval can put the tick
    // back.
    checked_ = choice;
    items_[static_cast<std::size_t>(choice)]->setChecked(true);
}

void AutoScanCommands::SettingsLoaded(std::int32_t interval) {
    schedule_.SetInterval(interval);
    // The tick follows the interval as the schedule holds it after SetInterval, not the raw value
    // loaded.
    Check(AutoScanSchedule::ChoiceFor(schedule_.Interval()));
}

void AutoScanCommands::tbAutoScanClick() {
    // Toggle returns the new state, which the tray shows and Switched passes on.
    const bool on = schedule_.Toggle();
    tray_.ShowAutoScan(on);
    emit Switched(on);
}

void AutoScanCommands::SetAutoScanIntervalClick(int choice) {
    // For a listed choice the interval is the table's value; the custom choice replaces it with
    // the one asked for.
    std::int64_t interval = IntervalChoices[static_cast<std::size_t>(choice)].Milliseconds;
    if (choice == CustomChoice) {
        const std::optional<std::int32_t> asked =
            ExecuteCustomInterval(prompts_, view_.DialogParent());
        if (!asked) {
            // The menu checked "custom" when it was chosen; Cancel changes nothing.
            Check(checked_);
            return;
        }
        interval = *asked;
    }
    Check(choice);
    schedule_.SetInterval(interval);
}

void AutoScanCommands::timerAutoScanTimer() {
    // Set before the scan starts, so an AutoScanDue during it is ignored.
    timedScan_ = true;
    tray_.Icon().SetRadar(true);
    // A scan refused (the data file locked by another program) ends at once, without sounds.
    if (!StartTimedScan(workspace_, view_)) {
        tray_.Icon().SetRadar(false);
        timedScan_ = false;
    }
}

// The tray then shows automatic scanning, over a change image the scan may have set.
void AutoScanCommands::ScanEnded() {
    // A scan not started by the timer plays no sound and leaves the tray as it is.
    if (!timedScan_) {
        return;
    }
    sounds_.PlayFinishedSound();
    tray_.Icon().SetRadar(false);
    tray_.ShowIdleImage();
    timedScan_ = false;
}

} // namespace zelmox

// Automatic scanning from the window: the interval menu and its custom dialog, timed scans with
// their tray, balloon and sounds, the log window, and commands that a timed scan overtakes.
#include "CommandFixture.h"
#include "ui/dialogs/TfrmCustomInterval.h"
#include "ui/main/AutoScanCommands.h"
#include "ui/main/SectionCommands.h"
#include "ui/viewers/TfrmLogWindow.h"

#include <QComboBox>
#include <QSpinBox>

namespace zelmox::test {
namespace {

constexpr int Longest = AutoScanSchedule::LongestInterval;

// Fixture for the auto-scan tests. It adds helpers that read the interval menu, answer the custom
// dialog, advance the timer by one interval and read the log window. Across calls it keeps notes
// on how each custom dialog opened and which answers it refused.
class AutoScanTest : public CommandWindowTest {
protected:
    AutoScanCommands& AutoScan() { return window->AutoScan(); }
    // Gives the objectName of the first checked action in puAutoScan, or an empty QString when
    // none is checked, so tests can compare it with item names such as "miInterval4".
    QString Checked() {
        const QList<QAction*> items = Find<QMenu>("puAutoScan")->actions();
        const auto checked = std::find_if(items.begin(), items.end(),
                                          [](const QAction* item) { return item->isChecked(); });
        return checked == items.end() ? QString() : (*checked)->objectName();
    }
    // "custom", answered with a number and a unit, or cancelled for 0; notes what it opened with.
    void ChooseCustom(int count, const QString& unit = {}) {
        // The handler is registered before the trigger at the end of this method, so it is already
        // waiting when that trigger opens the dialog.
        OnDialog<TfrmCustomInterval>([=, this](TfrmCustomInterval& dialog) {
            auto* number = Control<QSpinBox>(dialog, "seInterval");
            auto* units = Control<QComboBox>(dialog, "cbIntervalType");
            // Notes the state the dialog opened in. The first test expects "1..999 1 Minutes of
            // 3": range 1 to 999, value 1, unit Minutes, three units. That shows each opening
            // starts from the same defaults rather than from the last answer.
            opened << QStringLiteral("%1..%2 %3 %4 of %5")
                          .arg(number->minimum())
                          .arg(number->maximum())
                          .arg(number->value())
                          .arg(units->currentText())
                          .arg(units->count());
            number->setValue(count);
            // For a cancel the unit is left empty, since the answer is thrown away.
            units->setCurrentText(unit);
            // A count of 0 picks Cancel and any other count picks OK, so a step table can cancel
            // without needing another column.
            Control<QPushButton>(dialog, count == 0 ? "bCancel" : "bOK")->click();
            // A refused interval keeps the dialog open, for another try or Cancel.
            if (dialog.isVisible()) {
                // Notes the refused answer, for example "597 Hours". The refusal test expects
                // exactly one note for each answer it refuses.
                refused << QStringLiteral("%1 %2").arg(count).arg(unit);
                Control<QPushButton>(dialog, "bCancel")->click();
            }
        });
        // miInterval8 is the "custom" item, the last one in the menu.
        Action("miInterval8")->trigger();
    }
    // Changed pages of the given scan type in the first section, with sounds on.
    void WatchChangedPages(int count, int scanType, int delayMs = 0) {
        // delayMs is passed straight through. Other tests use it to keep a scan running while
        // ticks or commands arrive.
        std::vector<TWatchObject> watches = ChangedPages(count, {0}, delayMs);
        for (TWatchObject& object : watches) {
            // The Sound list below holds one file per scan type. A ScanTextBetweenTags scan plays
            // the second file, /s/tags.wav, as the sound test expects.
            object.Watch.ScanType = scanType;
        }
        PutWatches(0, watches);
        workspace->Settings().PlayNotifySounds = true;
        workspace->Settings().Sound = {"/s/entire.wav", "/s/tags.wav", "/s/size.wav",
                                       "/s/keys.wav"};
        // Played after the scan, after any per-change sounds.
        workspace->Settings().SoundFinished = "/s/end.wav";
    }
    // Moves the fake timer forward by exactly one current interval, so one period elapses per
    // call.
    void Tick() { autoScanTimer.Advance(AutoScan().Interval()); }
    QString LogWindowText() {
        QString text;
        // The handler copies the text and then rejects the window. Each call therefore opens a
        // fresh log window, and the log test counts three "Log Window" titles.
        OnDialog<TfrmLogWindow>([&text](TfrmLogWindow& log) {
            text = log.Text();
            log.reject();
        });
        Action("LogWindow1")->trigger();
        return text;
    }

    // One entry per custom dialog opening, and one per refused answer.
    QStringList opened;
    QStringList refused;
};

// Captions record separators as "-" and disabled items as "/disabled". The trailing space in "2
// minutes " is expected as it stands. The default is miInterval4, 15 minutes, which is 900,000 ms.
TEST_F(AutoScanTest, IntervalMenuAndCustomDialogSetTheTimersPeriod) {
    QStringList captions;
    for (const QAction* item : Find<QMenu>("puAutoScan")->actions()) {
        captions << (item->isSeparator() ? "-" : item->isEnabled() ? item->text() : "/disabled");
    }
    EXPECT_EQ(captions,
              (QStringList{"/disabled", "-", "2 minutes ", "5 minutes", "10 minutes", "15 minutes",
                           "30 minutes", "60 minutes", "2 hours", "custom"}));
    EXPECT_EQ(Button("tbAutoScan")->menu(), Find<QMenu>("puAutoScan"));
    EXPECT_EQ(Checked(), "miInterval4");
    EXPECT_EQ(AutoScan().Interval(), 900'000);

    // Item to choose ("custom" with its answer, 0 cancels), the item checked, the interval.
    const std::tuple<const char*, int, const char*, const char*, int> steps[] = {
        {"miInterval5", 0, "", "miInterval5", 1'800'000},
        {"miInterval7", 0, "", "miInterval7", 7'200'000},
        {"custom", 0, "", "miInterval7", 7'200'000},
        {"custom", 2, "Hours", "miInterval8", 7'200'000},
        {"custom", 1, "Minutes", "miInterval8", 60'000},
        {"custom", 999, "Days", "miInterval8", 60'000},
        {"miInterval1", 0, "", "miInterval1", 120'000},
    };
    // A cancelled "custom" keeps both the previous item and its interval. "custom" answered with 2
    // Hours checks miInterval8 even though 7,200,000 matches the 2-hours preset. A refused 999
    // Days keeps miInterval8 checked with the previous 60,000.
    for (const auto& [item, count, unit, checked, interval] : steps) {
        if (QString(item) == "custom") {
            ChooseCustom(count, unit);
        } else {
            Action(item)->trigger();
        }
        EXPECT_EQ(Checked(), checked) << item << count;
        EXPECT_EQ(AutoScan().Interval(), interval) << item << count;
    }
    // Four "custom" steps, so four openings, each with the same defaults.
    EXPECT_EQ(opened, QStringList(4, "1..999 1 Minutes of 3")) << "made anew each time";
    EXPECT_EQ(dialogTitles.first(), "Set Autoscan Interval");

    // While on, a new interval counts afresh from when it is chosen.
    Click("tbAutoScan");
    // Turning auto scan on arms the timer with the chosen interval: miInterval1 gives 120,000.
    EXPECT_EQ(autoScanTimer.Period(), 120'000);
    Action("miInterval6")->trigger();
    // miInterval6 gives 60 minutes, which is 3,600,000 ms.
    EXPECT_EQ(autoScanTimer.Period(), 3'600'000);
}

TEST_F(AutoScanTest, ACustomIntervalTheTimerCannotKeepIsRefusedWithAWord) {
    const QString longest = "The longest interval is 24 days 20 hours (35,791 minutes).";
    // 596 hours is 2,145,600,000 ms and is taken. 597 hours would be 2,149,200,000 ms, above the
    // largest int32 value (Interval is read into std::int32_t below), and is refused. 24 days is
    // 2,073,600,000 ms; 25 days is refused. 999 minutes is 59,940,000 ms.
    const std::tuple<int, const char*, int> asked[] = {{596, "Hours", 2'145'600'000},
                                                       {597, "Hours", 0},
                                                       {24, "Days", 2'073'600'000},
                                                       {25, "Days", 0},
                                                       {999, "Days", 0},
                                                       {999, "Minutes", 59'940'000}};
    for (const auto& [count, unit, interval] : asked) {
        const std::int32_t before = AutoScan().Interval();
        prompts.shown.clear();
        refused.clear();
        ChooseCustom(count, unit);
        // A refused answer leaves the interval as it was before the dialog.
        EXPECT_EQ(AutoScan().Interval(), interval == 0 ? before : interval) << count << unit;
        EXPECT_EQ(refused.size(), interval == 0 ? 1 : 0) << count << unit;
        // Each refusal shows the fixed error text once, and an accepted answer shows none.
        EXPECT_EQ(prompts.Of(Kind::Error), interval == 0 ? QStringList{longest} : QStringList{})
            << count << unit;
    }

    // The dialog that refused takes a shorter interval at once.
    OnDialog<TfrmCustomInterval>([this](TfrmCustomInterval& dialog) {
        // The title bar has room for the whole caption (drawn in bold) beside its buttons.
        QFont titleFont = dialog.font();
        titleFont.setBold(true);
        // Needs the bold caption's advance plus 100 pixels for the title-bar buttons.
        EXPECT_GE(dialog.width(),
                  QFontMetrics(titleFont).horizontalAdvance(dialog.windowTitle()) + 100);
        auto* number = Control<QSpinBox>(dialog, "seInterval");
        Control<QComboBox>(dialog, "cbIntervalType")->setCurrentText("Days");
        // 30 days is refused, so the same dialog stays open. The next try, 2 days, is 172,800,000
        // ms and is accepted.
        number->setValue(30);
        Control<QPushButton>(dialog, "bOK")->click();
        EXPECT_TRUE(dialog.isVisible());
        number->setValue(2);
        Control<QPushButton>(dialog, "bOK")->click();
    });
    Action("miInterval8")->trigger();
    EXPECT_EQ(AutoScan().Interval(), 172'800'000);
}

TEST_F(AutoScanTest, TheIntervalIsStoredAndChecksItsItemAtTheNextStart) {
    ChooseCustom(24, "Days");
    // Closing asks a yes/no/cancel question; No lets the window close.
    prompts.yesNoCancel = {Answer::No};
    window->close();
    // 24 days must be stored as 2,073,600,000, the same value the dialog set.
    EXPECT_EQ(StoredWindowValues().Interval, 2'073'600'000) << "not a negative number";

    // 1,800,000 is the 30-minute preset, miInterval5. 240,000 is 4 minutes and matches no preset,
    // so the custom item is checked. The Longest value also checks the custom item.
    const std::pair<int, const char*> stored[] = {
        {Longest, "miInterval8"}, {1'800'000, "miInterval5"}, {240'000, "miInterval8"}};
    for (const auto& [interval, item] : stored) {
        MainWindowValues values;
        values.Interval = interval;
        ASSERT_TRUE(SaveSettings(paths, DefaultSettings(paths), values).Ok);
        window.reset();
        // The window is rebuilt from the settings just saved.
        CreateAndStart();
        EXPECT_EQ(Checked(), item) << interval;
        EXPECT_EQ(AutoScan().Interval(), interval);
        EXPECT_FALSE(AutoScan().IsOn()) << "off at every start";
    }
}

TEST_F(AutoScanTest, ATickDuringAScanOrAnAddIsSkippedAndTheNextOneScans) {
    WatchChangedPages(2, ScanEntireFile, 500);
    Click("tbAutoScan");
    // Starts the user's scan first; a tick while it runs records nothing in tray.radar.
    window->tbScanClick();
    Tick();
    EXPECT_TRUE(tray.radar.empty()) << "no timed scan inside the user's";
    ASSERT_TRUE(WaitForScanEnd());
    EXPECT_EQ(server.Hits("/p0"), 1);

    // The tray radar gets true when a timed scan starts. It gets false at its end, after
    // WaitForScanEnd.
    Tick();
    EXPECT_EQ(tray.radar, std::vector<bool>{true});
    EXPECT_EQ(EnabledButtons(), QStringList{}) << "the scan's busy mode";
    ASSERT_TRUE(WaitForScanEnd());
    EXPECT_EQ(server.Hits("/p0"), 2);

    // One /slow reply is delayed by 500 ms, so the add is still under way when the tick comes.
    server.SetReplies("/slow", {PageReply::Ok("page"), PageReply::Ok("page", 500)});
    QSignalSpy added(&Watches(), &WatchCommands::AddFinished);
    OnDialog(Enter(server.Url("/slow"), "slow"));
    Watches().tbAddWatchClick();
    ASSERT_TRUE((workspace->CurrentActivity() == Activity::Adding));
    // A tick during an add starts nothing. The radar still holds only the first timed scan's
    // {true, false}.
    Tick();
    EXPECT_FALSE(workspace->IsScanning());
    ASSERT_TRUE(added.wait(15000));
    EXPECT_EQ(tray.radar, (std::vector<bool>{true, false}));

    // Switched off from the tray during a timed scan, the tray does not go on claiming it is on.
    Tick();
    // The tick above started a timed scan (radar true, size 3). Stopping from the tray during it
    // ends with a fourth entry and the Idle image, not the AutoScan one.
    Action("miTTStop")->trigger();
    ASSERT_TRUE(WaitForScanEnd());
    EXPECT_EQ(tray.radar.size(), 4u);
    EXPECT_EQ(tray.CurrentImage(), TrayIcon::Idle);
}

TEST_F(AutoScanTest, TimedScanPlaysEachSoundToItsEndAndLeavesTheAutoScanImage) {
    for (const bool minimised : {false, true}) {
        SCOPED_TRACE(minimised);
        // Each pass starts from a fresh tray recorder, sound list and window.
        tray = RecordingTray();
        sounds.played.clear();
        window.reset();
        CreateAndStart();
        WatchChangedPages(2, ScanTextBetweenTags);
        // A sound holds the scan until it ends, or until the player gives up on one that never
        // reports its end; a tick meanwhile starts nothing.
        std::vector<bool> nextRowDone;
        // Runs while each sound plays. It records whether row 2 is highlighted yet and ticks,
        // which must start nothing. The expected {false, true, true, true} shows the first sound
        // holds the scan before row 2 is reached.
        sounds.whilePlaying = [&] {
            QTest::qWait(100);
            nextRowDone.push_back(Tab(0).Row(2).Object.Highlighted);
            Tick();
        };
        Click("tbAutoScan");
        if (minimised) {
            window->showMinimized();
        }
        Tick();
        ASSERT_TRUE(WaitForScanEnd());
        sounds.whilePlaying = nullptr;

        EXPECT_EQ(sounds.played,
                  (QStringList{"/s/tags.wav", "/s/tags.wav", "/s/end.wav", "/s/end.wav"}));
        EXPECT_EQ(nextRowDone, (std::vector<bool>{false, true, true, true}));
        EXPECT_EQ(server.Hits("/p1"), minimised ? 2 : 1) << "one timed scan";
        // A single {true, false} proves the ticks during sounds started no second timed scan.
        EXPECT_EQ(tray.radar, (std::vector<bool>{true, false}));
        // The change image appears once, and the tray then returns to the AutoScan image.
        EXPECT_EQ(std::count(tray.images.begin(), tray.images.end(), TrayIcon::ChangeDetected), 1);
        EXPECT_EQ(tray.CurrentImage(), TrayIcon::AutoScan);
        EXPECT_EQ(tray.hints.back(), "Zelmox v2.2 [auto scan on]");
        if (minimised) {
            // Only a minimised window gets a balloon, and it may arrive up to 5 s later.
            ASSERT_TRUE(QTest::qWaitFor([this] { return !tray.balloons.empty(); }, 5000));
        }
        EXPECT_EQ(tray.CurrentImage(), TrayIcon::AutoScan) << "the balloon comes later, alone";
        ASSERT_EQ(tray.balloons.size(), minimised ? 1u : 0u);
        if (minimised) {
            EXPECT_EQ(tray.balloons[0].title + tray.balloons[0].text, "Change Detected!");
            // The balloon is shown for 10,000 ms.
            EXPECT_EQ(tray.balloons[0].milliseconds, 10'000);
        }
        // Still enabled because auto scan stays on after its timed scan.
        EXPECT_TRUE(Action("miTTStop")->isEnabled());
    }
}

// The log window shows the last scan's lines, and the pages that failed in it and why.
TEST_F(AutoScanTest, LogWindowShowsTheLastScanAtEveryOpening) {
    EXPECT_EQ(LogWindowText(), "") << "before any scan";
    WatchChangedPages(3, ScanEntireFile);
    // /p1 answers 404, so the log lists p0 and p2 as changes and p1 as failed, with its count of
    // failures in a row.
    server.SetReply("/p1", PageReply::Error(404, "gone"));
    window->tbScanClick();
    ASSERT_TRUE(WaitForScanEnd());
    const QString expected =
        QString::fromStdString("Change: " + server.Url("/p0") + "\nChange: " + server.Url("/p2") +
                               "\nFailed: " + server.Url("/p1") +
                               " (1 scan in a row): HTTP 404 Not Found") +
        "\n\n__end of log.";
    EXPECT_EQ(LogWindowText(), expected);
    // A second opening shows the same last-scan text again.
    EXPECT_EQ(LogWindowText(), expected);
    EXPECT_EQ(dialogTitles, QStringList(3, "Log Window"));
}

// A timed scan can start while a command waits for the user's answer: the command then changes
// nothing, since the scan goes through the rows and sections as they were.
TEST_F(AutoScanTest, CommandsOvertakenByAScanWhileAskingChangeNothing) {
    const std::string other = OneWatchFile("other.zelmox");
    // Each command asks the user something. The prompts' whileShown hook starts a scan during that
    // question, so the command's answer arrives while scanning.
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"Delete Watch",
         [&] {
             prompts.yesNo = {true};
             Watches().tbDeleteWatchClick();
         }},
        {"Delete Section",
         [&] {
             Tabs()->setCurrentIndex(1);
             prompts.yesNo = {true};
             window->Sections().tbDeleteSectionClick();
         }},
        {"Add Section",
         [&] {
             prompts.texts = {"Third"};
             window->Sections().tbAddSectionClick();
         }},
        {"Close",
         [&] {
             prompts.yesNoCancel = {Answer::No};
             Files().NewClick();
         }},
        {"Open", [&] { Open(other); }},
        {"Merge", [&] { Merge(other); }},
        {"Edit",
         [&] {
             // Edit shows a dialog rather than a prompt, so its handler starts the scan itself. It
             // then picks another method; the check below expects ScanEntireFile unchanged.
             OnDialog([this](TfrmAddWatch& dialog) {
                 window->tbScanClick();
                 Method(dialog, 2)->setChecked(true);
                 OkButton(dialog)->click();
             });
             Watches().sbEditClick();
         }},
    };
    // A local file, which the edit dialog accepts at once, and a slow page that holds the scan.
    WriteFile(dir.File("local.txt"), "local");
    PutWatches(0, {StoredWatch(dir.File("local.txt"))});
    WatchChangedPages(1, ScanEntireFile, 300);
    // A second section gives Delete Section a tab at index 1 to act on.
    ASSERT_TRUE(window->Sections().AddNewTab("Second"));
    prompts.whileShown = [this] { window->tbScanClick(); };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        // Row 1 of section 0 is selected before each command, which the edit and delete commands
        // act on.
        Select(0, 1);
        const std::vector<std::string> addresses = Addresses(), names = SectionNames();
        command();
        // The scan must still be running, which shows it overtook the command.
        EXPECT_TRUE(workspace->IsScanning());
        EXPECT_EQ(Addresses(), addresses);
        EXPECT_EQ(SectionNames(), names);
        EXPECT_EQ(Tab(0).Row(1).Object.Watch.ScanType, ScanEntireFile);
        // Waiting for the end keeps each command starting from an idle window.
        ASSERT_TRUE(WaitForScanEnd());
    }
}

} // namespace
} // namespace zelmox::test

// Scans started from the window: responsiveness, button states, refused commands, Stop and Exit.
#include "MainWindowFixture.h"

#include <QElapsedTimer>
#include <fstream>

namespace zelmox::test {
namespace {

// Fixture helpers for scans over served pages. The tests read page i of a section at row i + 1,
// and row 0 is never a watch.
class WindowScanTest : public MainWindowTest {
protected:
    // Watches /p0 .. /p(count-1) in two sections; the first `fast` answer at once, the others
    // after delayMs.
    void StartWithPages(int count, int fast, int delayMs, int inFirstSection) {
        // Every index from fast to count - 1 is slow. With count 4 and fast 1, pages 1, 2 and 3
        // answer after delayMs.
        std::vector<int> slow;
        for (int i = fast; i < count; ++i) {
            slow.push_back(i);
        }
        const std::vector<TWatchObject> watches = ChangedPages(count, slow, delayMs);
        // The watches are split by position, so inFirstSection must lie between 0 and count. With
        // 4 pages and 2, First holds /p0 and /p1, and Second holds /p2 and /p3.
        UseDefaultFile({{"First", {watches.begin(), watches.begin() + inFirstSection}},
                        {"Second", {watches.begin() + inFirstSection, watches.end()}}});
        CreateAndStart();
        // A failed ASSERT inside this void helper returns from the helper only; the calling test
        // goes on.
        ASSERT_EQ(Model().TabCount(), 2);
        Tabs()->setCurrentIndex(0);
    }

    const WatchRow& Row(int tab, int row) { return Model().Tab(tab).Row(row); }

    // Copies each row from `from` to the end, so the result keeps the values seen at call time
    // even after the model changes.
    std::vector<WatchRow> RowsOf(int tab, int from) {
        std::vector<WatchRow> rows;
        for (int row = from; row < Model().Tab(tab).RowCount(); ++row) {
            rows.push_back(Row(tab, row));
        }
        return rows;
    }

    static void ExpectSameRows(const std::vector<WatchRow>& before,
                               const std::vector<WatchRow>& after) {
        // Sizes are asserted first so the loop never indexes past the shorter list. Each failure
        // is labelled with the row's address.
        ASSERT_EQ(before.size(), after.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(before[i].Object, after[i].Object) << before[i].Cells[ColAddress];
            EXPECT_EQ(before[i].Cells, after[i].Cells) << before[i].Cells[ColAddress];
        }
    }
};

TEST_F(WindowScanTest, FullScanKeepsTheWindowAliveAndMarksTheChanges) {
    // Every fifth page is slow.
    std::vector<int> slow;
    // Pages 0, 5, 10, 15, 20 and 25 wait 300 ms. The first 20 pages go to First and the last 10 to
    // Second.
    for (int i = 0; i < 30; i += 5) {
        slow.push_back(i);
    }
    const std::vector<TWatchObject> watches = ChangedPages(30, slow, 300);
    UseDefaultFile({{"First", {watches.begin(), watches.begin() + 20}},
                    {"Second", {watches.begin() + 20, watches.end()}}});
    CreateAndStart();
    Tabs()->setCurrentIndex(0);

    QElapsedTimer clock;
    std::vector<qint64> ticks;
    bool progressShown = false;
    bool stopEnabled = false;
    // A 20 ms timer on the window's event loop records the time at each tick. It also latches
    // whether the progress bar and Stop were ever seen during the scan.
    QTimer ticker;
    ticker.setInterval(20);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ticks.push_back(clock.elapsed());
        progressShown = progressShown || Find<QProgressBar>("pbMain")->isVisible();
        stopEnabled = stopEnabled || Button("sbStop")->isEnabled();
    });
    clock.start();
    ticker.start();
    Click("tbScan");

    // While the scan runs every tool button and watch button is off; the tray items are left.
    ASSERT_TRUE(workspace->IsScanning());
    EXPECT_EQ(EnabledButtons(), QStringList{});
    EXPECT_TRUE(Button("sbStop")->isEnabled());
    EXPECT_TRUE(Action("miTTStart")->isEnabled());
    EXPECT_FALSE(Action("miTTStop")->isEnabled());

    ASSERT_TRUE(WaitForScanEnd());
    const qint64 scanMs = clock.elapsed();
    ticker.stop();
    // The end time is added as a last tick, so a stall after the final timer tick also counts as a
    // gap.
    ticks.push_back(scanMs);

    // Starting from the first tick's time counts the wait before the timer first fired as a gap
    // too.
    qint64 longestGap = ticks.front();
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        longestGap = std::max(longestGap, ticks[i] - ticks[i - 1]);
    }
    EXPECT_GE(scanMs, 300) << "the slow pages were waited for";
    // At least a third of the ticks the interval allows must arrive: a 600 ms scan needs 600 / 20
    // / 3 = 10.
    EXPECT_GE(static_cast<qint64>(ticks.size()), scanMs / 20 / 3) << "the timer starved";
    // 250 ms is below the 300 ms a slow page takes, so a fetch that blocked the event loop would
    // leave one gap of 300 ms or more.
    EXPECT_LT(longestGap, 250) << "the window froze while a page was fetched";
    EXPECT_TRUE(progressShown);
    EXPECT_TRUE(stopEnabled);

    EXPECT_FALSE(Find<QProgressBar>("pbMain")->isVisible());
    EXPECT_FALSE(Button("sbStop")->isEnabled());
    EXPECT_EQ(EnabledButtons(), AllButtonsBut({"tbDeleteSection"}));
    EXPECT_TRUE(Action("miTTStart")->isEnabled());
    EXPECT_FALSE(Action("miTTStop")->isEnabled());
    EXPECT_EQ(Panels(), (QStringList{"20", "30", "30"}));
    EXPECT_EQ(Panel(0), "");
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(server.Hits("/p" + std::to_string(i)), 1) << i;
    }
    EXPECT_EQ(Row(0, 1).Cells[ColSortKey], "1");
    // Tab 1, row 10 is /p29, the last page of Second.
    EXPECT_EQ(Row(1, 10).Object.Changed, 1);
    EXPECT_FALSE(Tabs()->tabIcon(0).isNull());
    EXPECT_FALSE(Tabs()->tabIcon(1).isNull());
    EXPECT_EQ(tray.CurrentImage(), TrayIcon::ChangeDetected);
    EXPECT_TRUE(tray.balloons.empty()) << "the window is shown normally";
    ASSERT_FALSE(workspace->Log().Lines().empty());
    EXPECT_EQ(workspace->Log().Lines().back(), "__end of log.");
}

// The log lists each copy that could not be saved; the status bar says, after the scan, that some
// were lost and where.
TEST_F(WindowScanTest, CopiesThatCouldNotBeSavedAreToldAfterTheScan) {
    StartWithPages(3, 3, 0, 3);
    { std::ofstream(dir.File("plain")) << "a file where the folder should be"; }
    // A plain file stands where the copies folder would go, so no folder can be made under it. The
    // folder name holds a newline, which the status message below shows as a space: "/ snaps/".
    workspace->Settings().UseCCF = true;
    workspace->Settings().CCF = dir.File("plain") + "/\nsnaps/";
    Click("tbScan");
    ASSERT_TRUE(WaitForScanEnd());
    EXPECT_TRUE(window->Status()->ShowsNotice());
    EXPECT_EQ(Panel(0), "The copies of 3 changed watches could not be saved in \"" +
                            QString::fromStdString(dir.File("plain")) +
                            "/ snaps/\": see the log window.");
}

TEST_F(WindowScanTest, CommandsThatReshapeSectionsAreRefusedDuringAScan) {
    // /p0 answers at once and /p1 to /p3 after 600 ms, so the scan is still waiting when the
    // commands below are tried. First holds /p0 and /p1.
    StartWithPages(4, 1, 600, 2);
    Tabs()->setCurrentIndex(1);
    // These answers would be used if a refused command asked anything; prompts.shown stays empty
    // only if none did.
    prompts.yesNo = {true};
    prompts.texts = {"Refused"};
    window->tbScanClick();
    ASSERT_TRUE(workspace->IsScanning());

    window->Sections().tbAddSectionClick();
    EXPECT_EQ(Model().TabCount(), 2);
    EXPECT_TRUE(Panel(0).contains("scan", Qt::CaseInsensitive)) << Panel(0).toStdString();
    EXPECT_FALSE(Panel(0).startsWith("Scanning")) << "the refusal is explained";

    window->Sections().tbDeleteSectionClick();
    EXPECT_EQ(TabTexts(), (QStringList{"First", "Second"}));

    // Row 2 of First is /p1, a slow page still waiting for its reply.
    Select(0, 2);
    EXPECT_TRUE(Button("sbInfo")->isEnabled()) << "looking at a watch is no reshaping";
    EXPECT_FALSE(Button("sbEdit")->isEnabled());

    const std::string firstAddress = Row(0, 1).Cells[ColAddress];
    // Both sort calls are expected to leave the first row's address where it was.
    window->Sections().SortActiveGrid(0, ColAddress);
    window->Sections().SortActiveGrid(0, ColAddress);
    EXPECT_EQ(Row(0, 1).Cells[ColAddress], firstAddress);

    // Neither a second full scan nor a scan of the current section may start or ask a question.
    window->tbScanClick();
    window->tbScanCurrentClick();

    EXPECT_TRUE(prompts.shown.empty()) << "nothing was asked";
    ASSERT_TRUE(WaitForScanEnd());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(server.Hits("/p" + std::to_string(i)), 1) << "one scan only";
    }
    EXPECT_EQ(Panel(3), "4");
}

TEST_F(WindowScanTest, StopLeavesTheRowsNotYetReachedUntouched) {
    // /p0 and /p1 (rows 1 and 2) answer at once; /p2 to /p11 (rows 3 to 12) wait 1000 ms.
    StartWithPages(12, 2, 1000, 12);
    Click("tbScan");
    // Row 2 highlighted means both fast pages are done and the scan is waiting on /p2.
    ASSERT_TRUE(QTest::qWaitFor([this] { return Row(0, 2).Object.Highlighted; }, 5000));
    const std::vector<WatchRow> later = RowsOf(0, 3);

    QElapsedTimer stopping;
    stopping.start();
    Click("sbStop");
    ASSERT_TRUE(WaitForScanEnd());

    // 900 ms is under the 1000 ms delay, so Stop may not wait out even one slow reply.
    EXPECT_LT(stopping.elapsed(), 900) << "Stop waited for the slow pages";
    ExpectSameRows(later, RowsOf(0, 3));
    EXPECT_TRUE(Row(0, 1).Object.Highlighted);
    EXPECT_FALSE(Button("sbStop")->isEnabled());
    EXPECT_FALSE(Find<QProgressBar>("pbMain")->isVisible());
    EXPECT_EQ(EnabledButtons(), AllButtonsBut({"tbDeleteSection"}));
    EXPECT_EQ(workspace->Log().Lines().back(), "__end of log.");
    // This panel reads 2 here, the number of fast pages, and 12 after the full scan below.
    EXPECT_EQ(Panel(3), "2");

    // Stop applies to that scan only: the next one runs to the end.
    for (int i = 0; i < 12; ++i) {
        // New bodies make every page differ from what it served before.
        server.SetBody("/p" + std::to_string(i), "again " + std::to_string(i));
    }
    Click("tbScan");
    ASSERT_TRUE(WaitForScanEnd());
    EXPECT_EQ(Panel(3), "12");
    // Row 12 is /p11, the last page, so its change mark shows the second scan reached the end.
    EXPECT_EQ(Row(0, 12).Object.Changed, 1);
}

TEST_F(WindowScanTest, ExitDuringAScanStopsItAndThenCloses) {
    StartWithPages(12, 2, 1000, 12);
    // With the settings file removed, finding it after the close shows it was written on the way
    // out.
    std::filesystem::remove(paths.ConfigFile);
    Click("tbScan");
    ASSERT_TRUE(QTest::qWaitFor([this] { return Row(0, 2).Object.Highlighted; }, 5000));
    const std::vector<WatchRow> later = RowsOf(0, 3);

    // The queued No answers the three-way question the close may ask; any error prompt would show
    // in the last check.
    prompts.yesNoCancel = {Answer::No};
    Action("Close1")->trigger();
    ASSERT_TRUE(WaitForScanEnd());
    // The window must hide once the stopped scan has ended.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->isVisible(); }, 5000));

    ExpectSameRows(later, RowsOf(0, 3));
    EXPECT_TRUE(FileExists(paths.ConfigFile)) << "the settings were stored on the way out";
    EXPECT_EQ(prompts.Of(Kind::Error), QStringList{});
}

TEST_F(WindowScanTest, ExitCancelledAfterAScanKeepsTheWindowThroughLaterScans) {
    // /p0 answers at once and /p1 to /p3 after 300 ms, all in First, so the close below is
    // requested mid-scan.
    StartWithPages(4, 1, 300, 4);
    Click("tbScan");
    prompts.yesNoCancel.push_back(Answer::Cancel);
    Action("Close1")->trigger();
    ASSERT_TRUE(WaitForScanEnd());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !prompts.Of(Kind::YesNoCancel).isEmpty(); }, 5000));
    // A short wait gives a pending close time to happen before visibility is checked.
    QTest::qWait(50);
    ASSERT_TRUE(window->isVisible()) << "the save question was answered Cancel";

    Click("tbScan");
    ASSERT_TRUE(WaitForScanEnd());
    QTest::qWait(50);
    EXPECT_TRUE(window->isVisible()) << "a later scan must not close the window";
    // Exactly one question was asked: the second scan's end does not repeat the cancelled close.
    EXPECT_EQ(prompts.Of(Kind::YesNoCancel).size(), 1);
}

} // namespace
} // namespace zelmox::test

// What the window tells the desktop after a scan, and what it does when its list's file is
// changed by another program.
#include "MainWindowFixture.h"
#include "ui/viewers/TfrmDifferences.h"

#include <QApplication>
#include <QTimer>
#include <fstream>

namespace zelmox::test {
namespace {

class DesktopNoticeWindowTest : public MainWindowTest {
protected:
    // Two changed pages in the first section, the window started on them.
    void StartWithChangedPages() {
        UseDefaultFile({{"First", ChangedPages(2)}});
        CreateAndStart();
    }

    void ScanAll() {
        Click("tbScan");
        ASSERT_TRUE(WaitForScanEnd());
    }

    // The change notice is worded off the window's thread and sent without waiting: lets it
    // reach the notifier or the balloon.
    void WaitForNotices(std::size_t count) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return notifier.shown.size() + tray.balloons.size() >= count; }, 5000));
        ProcessQueuedEvents();
    }

    // Presses the notice's button and gives back the title of the differences window it opened
    // (empty when none), closing it.
    QString DifferencesShownBy(NoticeAction action) {
        QString shown;
        QTimer::singleShot(0, [&shown] {
            if (auto* differences =
                    qobject_cast<TfrmDifferences*>(QApplication::activeModalWidget())) {
                shown = differences->windowTitle();
                differences->reject();
            }
        });
        notifier.Press(action);
        return shown;
    }
};

// The notice goes where the balloon went (window minimised) and also wherever there is no tray;
// where no notification service runs, the balloon shows as before.
TEST_F(DesktopNoticeWindowTest, ChangesAreToldThroughTheServiceOrTheBalloon) {
    struct Case {
        bool serviceRuns;
        bool trayAvailable;
        bool minimised;
        std::size_t notices;
        std::size_t balloons;
    };
    const Case cases[] = {
        {true, true, true, 1, 0},  {true, true, false, 0, 0},   {true, false, false, 1, 0},
        {false, true, true, 0, 1}, {false, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serviceRuns * 100 + c.trayAvailable * 10 + c.minimised);
        TearDown();
        notifier = RecordingNotifier();
        notifier.serviceRuns = c.serviceRuns;
        tray = RecordingTray();
        tray.available = c.trayAvailable;
        StartWithChangedPages();
        if (c.minimised) {
            window->showMinimized();
        }
        ScanAll();
        WaitForNotices(c.notices + c.balloons);
        ASSERT_EQ(notifier.shown.size(), c.notices);
        EXPECT_EQ(tray.balloons.size(), c.balloons);
        EXPECT_EQ(tray.CurrentImage(), TrayIcon::ChangeDetected);
        if (c.notices == 1) {
            EXPECT_EQ(notifier.shown[0].Title, QStringLiteral("Change Detected!"));
            EXPECT_EQ(notifier.shown[0].Body,
                      QString::fromStdString("about " + server.Url("/p0") + "\nabout " +
                                             server.Url("/p1")));
            EXPECT_TRUE(notifier.shown[0].OffersActions);
        }
    }
}

// Copies that could not be saved are told in the notice too, where a user away from the window
// looks.
TEST_F(DesktopNoticeWindowTest, TheNoticeTellsOfCopiesThatCouldNotBeSaved) {
    notifier.serviceRuns = true;
    StartWithChangedPages();
    { std::ofstream(dir.File("plain")) << "a file where the folder should be"; }
    workspace->Settings().UseCCF = true;
    workspace->Settings().CCF = dir.File("plain") + "/snaps/";
    window->showMinimized();
    ScanAll();
    WaitForNotices(1);
    ASSERT_EQ(notifier.shown.size(), 1U);
    EXPECT_TRUE(notifier.shown[0].Body.endsWith(
        QStringLiteral("\nThe copies of 2 changed watches could not be saved in \"") +
        QString::fromStdString(dir.File("plain")) +
        QStringLiteral("/snaps/\": see the log window.")));
}

TEST_F(DesktopNoticeWindowTest, TheNoticesButtonsOpenThePageOrShowItsDifferences) {
    notifier.serviceRuns = true;
    StartWithChangedPages();
    window->showMinimized();
    ScanAll();
    WaitForNotices(1);
    ASSERT_EQ(notifier.shown.size(), 1U);

    notifier.Press(NoticeAction::OpenPage);
    EXPECT_EQ(shell.opened, QStringList{QString::fromStdString(server.Url("/p0"))});

    Select(0, 2);
    window->showMinimized();
    EXPECT_FALSE(DifferencesShownBy(NoticeAction::ShowDifferences).isEmpty());
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(SelectedRow(0), 1);
}

// A page that keeps failing is told once: on the desktop (or by the balloon where no service
// runs) when the user is away from the window, in its status bar when the user looks at it.
TEST_F(DesktopNoticeWindowTest, APageThatKeepsFailingIsToldOnceWhereTheUserLooks) {
    struct Case {
        bool serviceRuns;
        bool away;
    };
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.serviceRuns * 10 + c.away);
        TearDown();
        notifier = RecordingNotifier();
        notifier.serviceRuns = c.serviceRuns;
        tray = RecordingTray();
        server.SetReply("/gone", PageReply::Error(404, "gone"));
        UseDefaultFile({{"First", {StoredWatch(server.Url("/gone"))}}});
        CreateAndStart();
        if (c.away) {
            window->showMinimized();
        } else {
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        }
        workspace->Settings().FailedScansToTell = 2;
        ScanAll();
        ScanAll();
        const QString line = QStringLiteral("A page keeps failing: ") +
                             QString::fromStdString("about " + server.Url("/gone")) +
                             QStringLiteral(" - Failed 2 scans in a row: HTTP 404 Not Found");
        EXPECT_EQ(Panel(0), c.away ? QString() : line);
        ScanAll();
        WaitForNotices(c.away ? 1 : 0);
        const QString title = QStringLiteral("A page keeps failing");
        const QString body = QString::fromStdString("about " + server.Url("/gone")) +
                             QStringLiteral("\nFailed 2 scans in a row: HTTP 404 Not Found");
        if (!c.away) {
            EXPECT_TRUE(notifier.shown.empty());
            EXPECT_TRUE(tray.balloons.empty());
        } else if (c.serviceRuns) {
            ASSERT_EQ(notifier.shown.size(), 1U);
            EXPECT_EQ(notifier.shown[0].Kind, NoticeKind::Failing);
            EXPECT_EQ(notifier.shown[0].Title, title);
            EXPECT_EQ(notifier.shown[0].Body, body);
            EXPECT_FALSE(notifier.shown[0].OffersActions);
        } else {
            ASSERT_EQ(tray.balloons.size(), 1U);
            EXPECT_EQ(tray.balloons[0].title, title);
            EXPECT_EQ(tray.balloons[0].text, body);
        }
    }
}

class FileReloadTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        list = WriteDataFile("watches.zelmox",
                             {{"First", {StoredWatch("/srv/a")}},
                              {"Second", {StoredWatch("/srv/b"), StoredWatch("/srv/c")}}});
        WriteSettings(list);
        CreateAndStart();
        Select(1, 2);
    }

    // Another program adds a watch to the second section.
    void ChangeElsewhere() {
        WriteDataFile(
            "watches.zelmox",
            {{"First", {StoredWatch("/srv/a")}},
             {"Second", {StoredWatch("/srv/b"), StoredWatch("/srv/c"), StoredWatch("/srv/d")}}});
    }

    std::string list;
};

TEST_F(FileReloadTest, AListWithNothingUnsavedIsReadAgainKeepingTheShownRow) {
    ChangeElsewhere();
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return Model().TabCount() == 2 && Model().Tab(1).WatchCount() == 3; }, 5000));
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(window->Tabs()->currentIndex(), 1);
    EXPECT_EQ(SelectedRow(1), 2);
    EXPECT_EQ(Panel(0),
              QString::fromStdString(list) +
                  QStringLiteral(" was changed by another program and was loaded again."));
}

TEST_F(FileReloadTest, UnsavedChangesAreLostOnlyWhenTheUserSaysSo) {
    for (const bool loadAgain : {false, true}) {
        SCOPED_TRACE(loadAgain);
        workspace->RenameSection(0, "renamed here");
        prompts.shown.clear();
        prompts.yesNo = {loadAgain};
        ChangeElsewhere();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !prompts.shown.empty(); }, 5000));
        ProcessQueuedEvents();
        ASSERT_EQ(prompts.shown.size(), 1U);
        EXPECT_EQ(prompts.shown[0].text,
                  QString::fromStdString(list) +
                      QStringLiteral(" was changed by another program. Load it again? The "
                                     "changes made in this window since it was saved will be "
                                     "lost."));
        EXPECT_EQ(Model().Tab(0).Name, loadAgain ? "First" : "renamed here");
        EXPECT_EQ(Model().Tab(1).WatchCount(), loadAgain ? 3 : 2);
    }
}

} // namespace
} // namespace zelmox::test

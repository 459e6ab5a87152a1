// Creating and first showing the main window: settings, the default data file, the silent scan.
#include "MainWindowFixture.h"
#include "ui/common/DisplayText.h"

#include <QScreen>
#include <QWindow>
#include <climits>

namespace zelmox::test {
namespace {

TEST(StartupOptionsTest, SilentScanIsOneWholeArgumentInAnyPositionExactly) {
    // Only the exact, case-sensitive, whole argument "silentscan" counts, in any position after
    // argument 0; prefixes, suffixes, a trailing space and other letter cases do not.
    const std::pair<QStringList, bool> cases[] = {
        {{"zelmox", "silentscan"}, true},
        {{"zelmox", "foo", "silentscan"}, true},
        {{"zelmox", "silentscan", "foo"}, true},
        {{"zelmox", "SILENTSCAN"}, false},
        {{"zelmox", "SilentScan"}, false},
        {{"zelmox", "/silentscan"}, false},
        {{"zelmox", "-silentscan"}, false},
        {{"zelmox", "silentscan "}, false},
        {{"zelmox", "silentscans"}, false},
        {{"zelmox"}, false},
        // Argument 0 is the program, whatever it is called.
        {{"silentscan"}, false},
    };
    // FromArguments reads a QStringList whose argument 0 is the program path.
    for (const auto& [arguments, silent] : cases) {
        EXPECT_EQ(StartupOptions::FromArguments(arguments).SilentScan, silent)
            << arguments.join(' ').toStdString();
    }
}

using StartupTest = MainWindowTest;

TEST_F(StartupTest, WithoutSettingsFileTheWindowHoldsOneEmptyDefaultSection) {
    // With no settings written, CreateAndStart builds the window and shows it for the first time.
    CreateAndStart();

    EXPECT_EQ(window->windowTitle(), "Zelmox v2.2 / February 3rd 2007");
    ASSERT_EQ(Model().TabCount(), 1);
    EXPECT_EQ(Model().Tab(0).Name, "Default");
    EXPECT_EQ(Model().Tab(0).Slot(), 0);
    EXPECT_TRUE(Model().Tab(0).IsEmpty());
    EXPECT_EQ(TabTexts(), QStringList{"Default"});
    // The first section's grid is named sg1, so grid names count from 1 while tab indexes count
    // from 0.
    EXPECT_EQ(Grid(0)->objectName(), "sg1");
    // An empty section still shows one placeholder row in its grid, though the panels count no
    // watch in it.
    EXPECT_EQ(Grid(0)->model()->rowCount(), 1) << "the placeholder row";
    EXPECT_EQ(Grid(0)->isColumnHidden(ColSortKey), true);

    // With only one empty section, deleting a section and the commands that need a watch stay
    // disabled.
    EXPECT_EQ(EnabledButtons(),
              AllButtonsBut({"tbDeleteSection", "sbCompare", "sbInfo", "sbClear", "sbEdit"}));
    EXPECT_TRUE(Button("sbMinimise")->isEnabled());
    EXPECT_FALSE(Button("sbStop")->isEnabled());
    EXPECT_FALSE(Find<QProgressBar>("pbMain")->isVisible());
    EXPECT_TRUE(Action("miTTStart")->isEnabled());
    EXPECT_FALSE(Action("miTTStop")->isEnabled());

    EXPECT_EQ(tray.CurrentImage(), TrayIcon::Idle);
    ASSERT_FALSE(tray.hints.isEmpty());
    EXPECT_EQ(tray.hints.back(), "Zelmox v2.2");
    EXPECT_TRUE(tray.balloons.empty());
    // The panels count the shown section's watches, all watches and the marked ones; all are zero
    // here.
    EXPECT_EQ(Panels(), (QStringList{"0", "0", "0"}));
    EXPECT_TRUE(prompts.shown.empty());
    // Whatever the settings hold, the window is no smaller than the MinimumWidth and MinimumHeight
    // constants.
    EXPECT_GE(window->width(), TfrmMain::MinimumWidth);
    EXPECT_GE(window->height(), TfrmMain::MinimumHeight);
}

TEST_F(StartupTest, DefaultFileOfTheSettingsIsLoadedOnFirstShow) {
    // A non-zero third value to StoredWatch stores a change count, so the first watch is loaded
    // marked.
    UseDefaultFile(
        {{"News", {StoredWatch("http://127.0.0.1:1/a", ScanEntireFile, 2), StoredWatch("/tmp/b")}},
         {"Software", {StoredWatch("http://127.0.0.1:1/c")}},
         {"Empty", {}}});
    Create();
    // Loading waits for the first show, so straight after Create the single default section is
    // still there.
    EXPECT_EQ(Model().TabCount(), 1) << "nothing is loaded before the window is shown";

    ShowAndStart();

    EXPECT_EQ(TabTexts(), (QStringList{"News", "Software", "Empty"}));
    ASSERT_EQ(Model().TabCount(), 3);
    // Model rows for watches start at 1, while the grid shows them from its row 0, so News with
    // two watches has two grid rows.
    EXPECT_EQ(Model().Tab(0).Row(1).Object.Watch.Address, "http://127.0.0.1:1/a");
    EXPECT_TRUE(Model().Tab(0).Row(1).Object.Highlighted);
    EXPECT_EQ(Model().Tab(0).Row(2).Cells[ColAddress], "/tmp/b");
    EXPECT_EQ(Grid(0)->model()->rowCount(), 2);
    EXPECT_EQ(Grid(1)->model()->data(Grid(1)->model()->index(0, ColAddress)).toString(),
              "http://127.0.0.1:1/c");
    EXPECT_TRUE(Model().Tab(2).IsEmpty());
    EXPECT_EQ(Model().CurrentFileName, dir.File("watches.zelmox"));
    // The last section read is shown.
    EXPECT_EQ(Tabs()->currentIndex(), 2);
    EXPECT_EQ(Model().ActiveTab(), 2);
    EXPECT_TRUE(Button("tbDeleteSection")->isEnabled());
    // Worked example: Empty shows 0 watches, the file holds 3 in all, and only the first, stored
    // with a change count of 2, is marked.
    EXPECT_EQ(Panels(), (QStringList{"0", "3", "1"}));
    EXPECT_TRUE(prompts.Of(Kind::Error).isEmpty());
    EXPECT_FALSE(workspace->IsScanning()) << "no scan after loading unless asked";
}

// Without a default file the window starts with the list it last opened; a default file comes
// first, and a last list since removed is not complained about.
TEST_F(StartupTest, WithoutADefaultFileTheLastListOpenedIsOpenedAgain) {
    const std::string last = WriteDataFile("last.zelmox", {{"Last", {StoredWatch("/srv/last")}}});
    const std::string chosen =
        WriteDataFile("chosen.zelmox", {{"Chosen", {StoredWatch("/srv/chosen")}}});
    struct Case {
        std::string defaultFile;
        std::string recent;
        std::string opened;
    };
    // The cases are: a recent list alone is opened; a default file wins over a recent list; a
    // recent list since removed opens nothing and raises no message; with neither, nothing is
    // opened.
    const Case cases[] = {
        {"", last, last}, {chosen, last, chosen}, {"", dir.File("gone.zelmox"), ""}, {"", "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultFile + " " + c.recent);
        // TearDown drops the previous window, and prompts are cleared, so each case checks a fresh
        // start only.
        TearDown();
        prompts.shown.clear();
        TSettings settings = DefaultSettings(paths);
        settings.Recent[0] = c.recent;
        // RecentlyCount is 0 when there is no recent path, so the recent list is empty.
        settings.RecentlyCount = c.recent.empty() ? 0 : 1;
        MainWindowValues values;
        values.DefaultFilename = c.defaultFile;
        ASSERT_TRUE(SaveSettings(paths, settings, values).Ok);
        CreateAndStart();
        EXPECT_EQ(Model().CurrentFileName, c.opened);
        EXPECT_TRUE(prompts.shown.empty());
    }
}

TEST_F(StartupTest, MissingDefaultFileIsReportedOnceThenForgottenAtExit) {
    const std::string missing = dir.File("gone.zelmox");
    WriteSettings(missing);
    CreateAndStart();

    // The missing default file gives exactly one error message, and the window falls back to one
    // empty section.
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.Of(Kind::Error),
              QStringList{QString::fromStdString("Cannot find Zelmox file \"" + missing + "\".")});
    EXPECT_EQ(Model().TabCount(), 1);
    EXPECT_TRUE(Model().Tab(0).IsEmpty());
    // The settings still name the missing file until the window closes.
    EXPECT_EQ(StoredWindowValues().DefaultFilename, missing) << "stored only at exit";

    // This queues the answer No for the yes/no/cancel question that closing may ask.
    prompts.yesNoCancel = {Answer::No};
    EXPECT_TRUE(window->close());
    // At exit the missing default file is dropped from the stored settings.
    EXPECT_EQ(StoredWindowValues().DefaultFilename, "");

    // The next start has nothing to complain about.
    prompts.shown.clear();
    CreateAndStart();
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(StartupTest, AHandEditedDefaultFileOfAnyLengthIsNamedCutInTheMessage) {
    // A path with ten million x's, as a hand-edited settings file might hold.
    const std::string missing = "/srv/" + std::string(10'000'000, 'x') + "/gone.zelmox";
    WriteSettings(missing);
    CreateAndStart();

    const QStringList errors = prompts.Of(Kind::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Cannot find Zelmox file \"/srv/xxx"));
    EXPECT_TRUE(errors[0].endsWith("xxx/gone.zelmox\"."));
    // The message is the fixed text plus LongestShownName characters of the name, keeping the
    // start "/srv/xxx" and the end "xxx/gone.zelmox".
    EXPECT_EQ(errors[0].size(), QString("Cannot find Zelmox file \"\".").size() + LongestShownName);
}

TEST_F(StartupTest, BoundsNoScreenWouldShowPutTheWindowOnThePrimaryScreen) {
    MainWindowValues values;
    // INT_MAX for left and INT_MIN for top lie on no screen, so placement must move the window
    // onto the primary screen.
    values.Left = INT_MAX;
    values.Top = INT_MIN;
    ASSERT_TRUE(SaveSettings(paths, DefaultSettings(paths), values).Ok);
    CreateAndStart();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(window->geometry().topLeft())) << window->geometry().x();
}

TEST_F(StartupTest, StartUpRunsOnlyOnTheFirstShow) {
    UseDefaultFile({{"News", {StoredWatch("/tmp/a")}}, {"Software", {}}});
    CreateAndStart();
    ASSERT_EQ(Model().TabCount(), 2);

    // The user's own changes are made after start-up, so a second run of start-up would overwrite
    // them.
    ASSERT_TRUE(window->Sections().AddNewTab("Added later"));
    workspace->RenameSection(0, "Renamed");
    // Hiding and showing again, with queued events processed each time, must not repeat the
    // first-show work.
    window->hide();
    ProcessQueuedEvents();
    window->show();
    ProcessQueuedEvents();

    EXPECT_EQ(Model().TabCount(), 3) << "the default file was loaded again over the user's work";
    EXPECT_EQ(Model().Tab(0).Name, "Renamed");
    EXPECT_EQ(Model().Tab(2).Name, "Added later");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(StartupTest, StoredBoundsHoldWithAndWithoutSilentScan) {
    // The stored bounds are 120,90 with a size of 1000 by 650; both the normal and the silent
    // start must keep them.
    const QRect stored(120, 90, 1000, 650);
    tray.available = true;
    for (const bool silent : {false, true}) {
        MainWindowValues values;
        values.Left = stored.left();
        values.Top = stored.top();
        values.Width = stored.width();
        values.Height = stored.height();
        ASSERT_TRUE(SaveSettings(paths, DefaultSettings(paths), values).Ok);
        // A silent start sends the window to the tray and scans, so the test waits for that scan
        // to end before checking.
        CreateAndStart(silent ? QStringList{"zelmox", "silentscan"} : QStringList{"zelmox"});
        ASSERT_TRUE(WaitForScanEnd());
        ProcessQueuedEvents();

        EXPECT_EQ(window->isVisible(), !silent) << "the silent start goes to the tray";
        // normalGeometry gives the stored bounds even while the window sits hidden in the tray.
        EXPECT_EQ(window->normalGeometry(), stored) << silent;
        prompts.yesNoCancel = {Answer::No};
        EXPECT_TRUE(window->close());
        values = StoredWindowValues();
        // Closing stores the bounds again, and they must come back unchanged.
        EXPECT_EQ(QRect(values.Left, values.Top, values.Width, values.Height), stored) << silent;
    }
}

// A second start or the tray's "restore" brings the window back, however it went to the tray.
TEST_F(StartupTest, TheWindowComesBackFromTheTrayAsANormalOne) {
    const struct {
        const char* how;
        QStringList arguments;
        bool minimise;
        // When settle is false, the restore comes before the queued hide has run.
        bool settle; // the hide that follows the minimise has run
    } ways[] = {
        {"minimize, then back", {"zelmox"}, true, true},
        {"back before the window has gone", {"zelmox"}, true, false},
        {"a silent start, then back", {"zelmox", "silentscan"}, false, true},
    };
    tray.available = true;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        CreateAndStart(way.arguments);
        ASSERT_TRUE(WaitForScanEnd());
        // The bounds from before the window left are the ones it must come back with.
        const QRect bounds = window->normalGeometry();
        if (way.minimise) {
            // Minimising sends the window to the tray through a hide that is processed later.
            Button("sbMinimise")->click();
        }
        if (way.settle) {
            ProcessQueuedEvents();
            ASSERT_FALSE(window->isVisible());
        }

        window->RestoreFromTray();
        ProcessQueuedEvents();

        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->isMinimized());
        // Both the widget and its native window must have lost the minimised state, or the window
        // would come back as an icon.
        EXPECT_FALSE(window->windowHandle()->windowStates().testFlag(Qt::WindowMinimized));
        EXPECT_EQ(window->normalGeometry(), bounds);
    }
}

class SilentScanTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The page at /news serves fixed text, and the default file holds one watch on it.
        server.SetBody("/news", "today's news");
        UseDefaultFile({{"News", {StoredWatch(server.Url("/news"))}}});
    }
};

TEST_F(SilentScanTest, SilentScanInAnyPositionScansAndAnnouncesTheChange) {
    CreateAndStart({"zelmox", "foo", "silentscan"});
    ASSERT_TRUE(WaitForScanEnd());

    // One server hit shows that only the silent scan ran, since the default file does not ask for
    // a scan after loading.
    EXPECT_EQ(server.Hits("/news"), 1) << "one scan: the default file asks for none";
    const WatchRow& row = Model().Tab(0).Row(1);
    EXPECT_TRUE(row.Object.Highlighted);
    EXPECT_EQ(row.Object.Changed, 1);
    EXPECT_EQ(tray.CurrentImage(), TrayIcon::ChangeDetected);
    // Where no notice could be shown: the notice is worded and sent without holding the window.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !tray.balloons.empty(); }, 5000));
    ASSERT_EQ(tray.balloons.size(), 1u);
    EXPECT_EQ(tray.balloons[0].title, "Change Detected!");
    EXPECT_EQ(tray.balloons[0].text, "");
    // The notice stays up for 10,000 ms.
    EXPECT_EQ(tray.balloons[0].milliseconds, 10'000);
    EXPECT_TRUE(Button("sbClear")->isEnabled());
    EXPECT_EQ(Panel(3), "1");
}

TEST_F(SilentScanTest, OtherSpellingsOfTheWordDoNotScan) {
    CreateAndStart({"zelmox", "SILENTSCAN", "/silentscan"});
    // The wait gives any scan that was wrongly started 200 ms to reach the server.
    QTest::qWait(200);

    EXPECT_FALSE(workspace->IsScanning());
    EXPECT_EQ(server.Hits("/news"), 0);
    EXPECT_FALSE(Model().Tab(0).Row(1).Object.Highlighted);
    EXPECT_EQ(tray.CurrentImage(), TrayIcon::Idle);
    EXPECT_TRUE(tray.balloons.empty());
}

TEST_F(SilentScanTest, ScanAfterLoadingAndSilentScanBothRun) {
    // The second argument asks for a scan after loading, so two scans run and the server sees two
    // hits.
    WriteSettings(dir.File("watches.zelmox"), true);
    CreateAndStart({"zelmox", "silentscan"});
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.Hits("/news") == 2; }, 15000));
    ASSERT_TRUE(WaitForScanEnd());

    // Worked example: the first scan marks the change with a count of 1, and the second sees the
    // same page and adds nothing.
    EXPECT_EQ(Model().Tab(0).Row(1).Object.Changed, 1)
        << "the second scan finds the page as the first left it";
    EXPECT_EQ(tray.CurrentImage(), TrayIcon::ChangeDetected);
    // The scan after loading found the change while the window was minimised; the silent scan
    // found nothing new.
    EXPECT_EQ(tray.balloons.size(), 1u);
}

} // namespace
} // namespace zelmox::test

// "Add Watch" from the main window: the dialog, the first fetch, the snapshots and the new row.
#include "CommandFixture.h"
#include "FileSizeCap.h"
#include "core/rules/Digest.h"
#include "core/rules/ScanRules.h"
#include "ui/main/ChangingPageCheck.h"

namespace zelmox::test {
namespace {

// Fixture for adds made through the main window; its helper lists the three copy names a fetched
// watch should leave.
class AddWatchCommandTest : public CommandWindowTest {
protected:
    static std::vector<std::string> SnapshotNames(const TWatch& watch) {
        std::vector<std::string> names;
        // Names are built in the order _a, _b, _x, the order the data folder listing is compared
        // against.
        for (const char* suffix : {"_a", "_b", "_x"}) {
            names.push_back(watch.AddressMD5 + suffix + ".html");
        }
        return names;
    }
};

TEST_F(AddWatchCommandTest, ManualWatchIsAddedWithoutFetchOrFiles) {
    // The scripted dialog types an address and cancels, so nothing should be added.
    OnDialog([](TfrmAddWatch& dialog) {
        Field(dialog, "ePageAddress")->setText("/srv/never");
        Control<QPushButton>(dialog, "bCancel")->click();
    });
    Watches().tbAddWatchClick();
    EXPECT_TRUE(Tab(0).IsEmpty()) << "a cancelled dialog adds nothing";

    const std::string notes = dir.File("notes.txt");
    // With true as its last argument the watch is expected to be stored as Manual = 1, with "n/a"
    // in its date fields.
    AddWatch(Enter(notes, "Notes", true));
    EXPECT_EQ(dialogTitles, (QStringList{"Add Watch", "Add Watch"}));
    ASSERT_EQ(Tab(0).RowCount(), 2);
    const WatchRow& row = Tab(0).Row(1);
    EXPECT_EQ(row.Cells,
              (std::array<std::string, GridColumnCount>{"", notes, "Notes", "n/a", "n/a", "*"}));
    TWatch expected;
    expected.Description = "Notes";
    expected.Address = notes;
    expected.LastScan = expected.LastChange = expected.BeforeChange = "n/a";
    expected.Manual = 1;
    EXPECT_EQ(row.Object, (TWatchObject{false, 0, expected, {}}));
    EXPECT_TRUE(prompts.shown.empty());
    // For a manual watch the add is already over when the command returns.
    EXPECT_FALSE((workspace->CurrentActivity() == Activity::Adding));

    // A manual web address is not fetched either.
    AddWatch(Enter(server.Url("/manual"), "", true));
    // Row counts include row 0, so 3 means two watches.
    ASSERT_EQ(Tab(0).RowCount(), 3);
    EXPECT_EQ(Tab(0).Row(2).Object.Watch.Description, "");
    EXPECT_EQ(server.TotalHits(), 0);
    EXPECT_TRUE(DataFolderFiles().empty());
}

// The row the user had selected stays selected (and "edit" still finds it) after a manual add.
TEST_F(AddWatchCommandTest, ManualAddKeepsTheSelection) {
    // The two stored watches sit at rows 1 and 2. The second is selected before the add appends
    // row 3.
    PutWatches(0, {StoredWatch("/srv/first"), StoredWatch("/srv/second")});
    Select(0, 2);
    AddWatch(Enter("/srv/third", "", true));
    ASSERT_EQ(Tab(0).RowCount(), 4);
    EXPECT_EQ(SelectedRow(0), 2);
}

TEST_F(AddWatchCommandTest, FetchedWatchStartsWithThreeEqualSnapshots) {
    const std::string page = "<html><title>Front page</title><body>Hello</body></html>";
    server.SetBody("/front", page);
    AddWatch(Enter(server.Url("/front")));
    EXPECT_EQ(server.Hits("/front"), 2) << "the dialog's check and the first fetch";
    EXPECT_TRUE(prompts.shown.empty());
    ASSERT_EQ(Tab(0).RowCount(), 2);

    const WatchRow& row = Tab(0).Row(1);
    const TWatch& watch = row.Object.Watch;
    EXPECT_EQ(row.Cells, (std::array<std::string, GridColumnCount>{
                             "", server.Url("/front"), "Front page", Stamp, "n/a", "*"}));
    // The address digest covers the address followed by "0", the Entire File case; the Visible
    // Text case further down uses "4".
    EXPECT_EQ(watch.AddressMD5, MD5Print(MD5String(server.Url("/front") + "0")));
    EXPECT_EQ(watch.MD5, MD5Print(MD5String(page)));
    EXPECT_EQ(watch.Added, Stamp);
    EXPECT_EQ(watch.LastScan, Stamp);
    EXPECT_EQ(watch.LastChange, "n/a");
    EXPECT_EQ(watch.BeforeChange, "n/a");
    const auto size = static_cast<std::int32_t>(page.size());
    // A new watch has a single size, so the original, before and after sizes all equal the page
    // length.
    EXPECT_EQ(std::vector<std::int32_t>({watch.OriginalSize, watch.BeforeSize, watch.AfterSize}),
              std::vector<std::int32_t>(3, size));
    EXPECT_EQ(watch.Manual, 0);
    EXPECT_FALSE(row.Object.Highlighted);
    EXPECT_EQ(row.Object.Changed, 0);

    EXPECT_EQ(DataFolderFiles(), SnapshotNames(watch));
    for (const char* suffix : {"_x", "_b", "_a"}) {
        // Each of the three copies is the fetched page followed by "\r\n".
        EXPECT_EQ(ReadFile(Snapshot(watch, suffix)), page + "\r\n") << suffix;
    }
    EXPECT_EQ(SelectedRow(0), 1);

    // A keyword watch keeps no digest; it too is appended and selected.
    server.SetBody("/kw", "<p>release notes</p>");
    AddWatch([this](TfrmAddWatch& dialog) {
        Field(dialog, "ePageAddress")->setText(QString::fromStdString(server.Url("/kw")));
        // Method 4 is the keyword method. OK needs a keyword in the list, so one is added before
        // pressing it.
        Method(dialog, 4)->setChecked(true);
        Field(dialog, "eKeyword")->setText("release");
        Control<QPushButton>(dialog, "sbAddKeyword")->click();
        OkButton(dialog)->click();
    });
    ASSERT_EQ(Tab(0).RowCount(), 3);
    const TWatch& keywords = Tab(0).Row(2).Object.Watch;
    EXPECT_EQ(keywords.ScanType, ScanKeywords);
    EXPECT_EQ(keywords.Keyword, std::vector<std::string>{"release"});
    EXPECT_EQ(keywords.MD5, "");
    EXPECT_EQ(Tab(0).Row(2).Cells[ColDescription], "") << "the page has no title";
    EXPECT_EQ(SelectedRow(0), 2);
    // Three copies per fetched watch gives six for the two fetched so far.
    EXPECT_EQ(DataFolderFiles().size(), 6u);

    // Copies that cannot be written: the watch is added, and the user is told.
    server.SetBody("/full", "a page larger than the disk allows");
    {
        // The cap lasts for this block only; the served body is longer than the 8 it is given.
        const FileSizeCap full(8);
        ASSERT_TRUE(full.Active());
        AddWatch(Enter(server.Url("/full")));
    }
    EXPECT_EQ(Tab(0).RowCount(), 4);
    // Exactly one error prompt is shown, and the row is still appended.
    ASSERT_EQ(prompts.Of(Kind::Error).size(), 1);
    EXPECT_TRUE(prompts.Of(Kind::Error)[0].startsWith("The watch was added, but its first copy"));
}

TEST_F(AddWatchCommandTest, FailedFirstFetchAddsNothing) {
    // The first reply serves the dialog's check and the second serves the command's fetch. That
    // fetch fails with 404 for /flaky and returns an empty body for /blank.
    server.SetReplies("/flaky", {PageReply::Ok("up at first"), PageReply::Error(404, "")});
    server.SetReplies("/blank", {PageReply::Ok("up at first"), PageReply::Ok("")});
    for (const char* path : {"/flaky", "/blank"}) {
        SCOPED_TRACE(path);
        prompts.shown.clear();
        AddWatch(Enter(server.Url(path), "desc"));
        // Both requests are made before the add gives up.
        EXPECT_EQ(server.Hits(path), 2);
        EXPECT_EQ(prompts.Of(Kind::Error),
                  QStringList{"Error opening page: " + QString::fromStdString(server.Url(path)) +
                              "\r\rProcess was cancelled."});
        EXPECT_TRUE(Tab(0).IsEmpty());
        EXPECT_TRUE(DataFolderFiles().empty());
        EXPECT_FALSE((workspace->CurrentActivity() == Activity::Adding));
        // After the failure no add is under way and the add button is enabled again.
        EXPECT_TRUE(window->Buttons().tbAddWatch->isEnabled());
    }
}

// The window stays live during the first fetch, but nothing may replace or remove the section the
// new watch is going to.
TEST_F(AddWatchCommandTest, ListChangesWaitForTheFirstFetch) {
    const std::string other = OneWatchFile("other.zelmox");
    ASSERT_TRUE(window->Sections().AddNewTab("Target"));
    // The second reply, the command's own fetch, takes 500 ms. This keeps the add running while
    // the commands below are tried.
    server.SetReplies("/slow", {PageReply::Ok("page"), PageReply::Ok("page", 500)});
    // Spies on AddFinished so the test can wait for the fetch to end.
    QSignalSpy finished(&Watches(), &WatchCommands::AddFinished);
    OnDialog(Enter(server.Url("/slow"), "slow"));
    Watches().tbAddWatchClick();
    ASSERT_TRUE((workspace->CurrentActivity() == Activity::Adding));
    EXPECT_FALSE(window->Buttons().tbAddWatch->isEnabled());

    // Answers are queued for every prompt the refused commands could show; none may be used.
    prompts.yesNoCancel = {Answer::No};
    prompts.yesNo = {true};
    prompts.openFiles = {QString::fromStdString(other)};
    Files().Load1Click();
    Files().Merge1Click();
    window->Sections().tbDeleteSectionClick();
    Watches().tbAddWatchClick();
    window->tbScanClick(); // as a second start with "silentscan" asks
    EXPECT_FALSE(workspace->IsScanning());
    EXPECT_TRUE(prompts.shown.empty()) << "every command was refused";
    // The second add click opened no second dialog.
    EXPECT_EQ(dialogTitles.size(), 1);

    ASSERT_TRUE(finished.wait(15000));
    // The section list is unchanged, and the new watch sits in Target, the section shown when the
    // add began.
    EXPECT_EQ(SectionNames(), (std::vector<std::string>{"Default", "Target"}));
    EXPECT_EQ(Addresses(), std::vector<std::string>{server.Url("/slow")});
    EXPECT_EQ(Tab(1).Row(1).Cells[ColDescription], "slow");
    EXPECT_TRUE(window->Buttons().tbAddWatch->isEnabled());
}

TEST_F(AddWatchCommandTest, NewWatchesGoToTheEndOfTheShownSection) {
    AddWatch(Enter("/srv/one", "", true));
    AddWatch(Enter("/srv/two", "", true));
    ASSERT_EQ(Tab(0).RowCount(), 3);
    EXPECT_EQ(Tab(0).Row(1).Cells[ColAddress], "/srv/one");
    EXPECT_EQ(Tab(0).Row(2).Cells[ColAddress], "/srv/two");

    ASSERT_TRUE(window->Sections().AddNewTab("Second"));
    server.SetBody("/three", "three");
    AddWatch(Enter(server.Url("/three")));
    // Adding to the shown section Second leaves it current, with the new watch selected at row 1.
    EXPECT_EQ(window->Tabs()->currentIndex(), 1);
    EXPECT_EQ(SelectedRow(1), 1);
    AddWatch(Enter("/srv/four", "", true));
    ASSERT_EQ(Tab(1).RowCount(), 3);
    EXPECT_EQ(Tab(1).Row(1).Cells[ColAddress], server.Url("/three"));
    EXPECT_EQ(Tab(1).Row(2).Cells[ColAddress], "/srv/four");
    EXPECT_EQ(Tab(0).RowCount(), 3);
    // The model's count of 3 includes row 0; the grid's own model holds only the 2 watches.
    EXPECT_EQ(window->Tabs()->Grid(1)->Model()->rowCount(), 2) << "the grid shows both rows";
}

// A page whose every load differs, where a rule that reads the whole page would report a change at
// every scan.
class ChangingPageTest : public AddWatchCommandTest {
protected:
    void SetUp() override {
        AddWatchCommandTest::SetUp();
        // The delay before the follow-up check is cut to 50 ms; one test below raises it again.
        Watches().PageCheck().SetDelay(std::chrono::milliseconds(50));
    }

    static std::string TickerPage(int hit) {
        // The hit number is part of the text, so every load of the page differs; hit 3 gives
        // "10:03".
        return "<html><body><p>Prices</p><p>Served at 10:0" + std::to_string(hit) +
               " today</p></body></html>";
    }
    void ServeTicker(const std::string& path) {
        // The route receives the hit count, so each request gets a page of its own.
        server.Route(path, [](int hit) { return PageReply::Ok(TickerPage(hit)); });
    }
    // Adds the page with the method (1..5) and waits for the check that follows.
    void AddAndCheck(const std::string& path, int method) {
        AddWatch([this, path, method](TfrmAddWatch& dialog) {
            Field(dialog, "ePageAddress")->setText(QString::fromStdString(server.Url(path)));
            Method(dialog, method)->setChecked(true);
            // The keyword method needs a listed keyword before OK is enabled.
            if (method == 4) {
                Field(dialog, "eKeyword")->setText("Prices");
                Control<QPushButton>(dialog, "sbAddKeyword")->click();
            }
            OkButton(dialog)->click();
        });
        // The follow-up check runs after the add has finished, so its end is awaited separately.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !Watches().PageCheck().Running(); }, 15000));
    }
    static QString Question(const char* rule) {
        return QString("This page changes at every load: ") + rule +
               " will report a change at every scan. Use Visible Text instead?";
    }
};

TEST_F(ChangingPageTest, YesMakesItAVisibleTextWatchThatNoLongerSeesTheChange) {
    struct Case {
        std::string Path;
        int Method;
        const char* Rule;
        bool Yes;
    };
    // Method 1 is Entire File and method 2 is Text Between Tags; /kept is the case answered No.
    const Case cases[] = {{"/entire", 1, "Entire File", true},
                          {"/tags", 2, "Text Between Tags", true},
                          {"/kept", 1, "Entire File", false}};
    // Each case appends one row, so case k sits at row k and the tab counts k + 1 rows.
    int row = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Path);
        ++row;
        prompts.shown.clear();
        prompts.yesNo = {test.Yes};
        ServeTicker(test.Path);
        AddAndCheck(test.Path, test.Method);
        EXPECT_EQ(server.Hits(test.Path), 3) << "the dialog's check, the add and one more load";
        EXPECT_EQ(prompts.Of(Kind::YesNo), QStringList{Question(test.Rule)});
        ASSERT_EQ(Tab(0).RowCount(), row + 1);
        const TWatch& watch = Tab(0).Row(row).Object.Watch;
        if (!test.Yes) {
            // Answered No, the rule stays as chosen: method 1 is stored as scan type 0, with no
            // filters.
            EXPECT_EQ(watch.ScanType, test.Method - 1);
            EXPECT_TRUE(watch.Ignore.empty() && watch.Exclude.empty());
            continue;
        }
        EXPECT_EQ(watch.ScanType, ScanVisibleText);
        EXPECT_FALSE(watch.Ignore.empty() && watch.Exclude.empty()) << "a filter was proposed";
        EXPECT_EQ(watch.AddressMD5, MD5Print(MD5String(server.Url(test.Path) + "4")));
        // Hit 1 was the dialog's check, hit 2 the add and hit 3 the follow-up check. So _a holds
        // the add's load under the new digest.
        EXPECT_EQ(ReadFile(Snapshot(watch, "_a")), TickerPage(2) + "\r\n")
            << "the copies follow the new name";
        // A load from a later hit differs only in its time and reads as unchanged; a different
        // price line still counts as a change.
        EXPECT_FALSE(CheckRule(watch, TickerPage(7)).Changed) << "a later load shows no change";
        EXPECT_TRUE(CheckRule(watch, "<p>Prices</p><p>Sold out</p>").Changed);
    }
}

// Where no filters make the loads agree, Visible Text would report a change at every scan too: the
// user is told which line stays different, and nothing is offered.
TEST_F(ChangingPageTest, APageNoFilterQuietsIsToldOfWithoutAnOffer) {
    // Odd hits say "Carpe diem" and even ones "Festina lente", in a line no filter can hide.
    server.Route("/quote", [](int hit) {
        return PageReply::Ok(std::string("<p>Prices</p>Quote: ") +
                             (hit % 2 == 1 ? "Carpe diem" : "Festina lente"));
    });
    prompts.yesNo = {true};
    AddAndCheck("/quote", 2);
    EXPECT_EQ(server.Hits("/quote"), 3);
    EXPECT_TRUE(prompts.Of(Kind::YesNo).isEmpty());
    // The named line comes from hit 2, the add's load; hits 1 and 3 both served "Carpe diem".
    EXPECT_EQ(prompts.Of(Kind::Warning),
              QStringList{"This page changes at every load: Text Between Tags will report a "
                          "change at every scan. No filters were found that hide every change; "
                          "this line still differs:\r\rQuote: Festina lente"});
    // Method 2 stays stored as Text Between Tags.
    EXPECT_EQ(Tab(0).Row(1).Object.Watch.ScanType, ScanTextBetweenTags);
}

TEST_F(ChangingPageTest, NothingIsAskedOfAStablePageOrAnotherRule) {
    server.SetBody("/calm", "<p>Nothing moves here</p>");
    AddAndCheck("/calm", 1);
    // A stable page also gets its follow-up load, but no question is asked.
    EXPECT_EQ(server.Hits("/calm"), 3);

    // Size and keywords do not keep what a load changes; a visible-text watch has its filters.
    for (int method : {3, 4, 5}) {
        SCOPED_TRACE(method);
        const std::string path = "/other" + std::to_string(method);
        ServeTicker(path);
        AddAndCheck(path, method);
        // The 200 ms wait outlasts the 50 ms delay, so any follow-up load would have been counted.
        QTest::qWait(200);
        // Two hits only, the dialog's check and the add, with no third load.
        EXPECT_EQ(server.Hits(path), 2);
    }
    EXPECT_TRUE(prompts.Of(Kind::YesNo).isEmpty());
    // Row 1, the stable page, keeps Entire File.
    EXPECT_EQ(Tab(0).Row(1).Object.Watch.ScanType, ScanEntireFile);
}

TEST_F(ChangingPageTest, NothingIsAskedWhenTheRowWentOrTheListIsBusy) {
    // A 300 ms delay lets the watch be deleted before the check's load is made.
    Watches().PageCheck().SetDelay(std::chrono::milliseconds(300));
    ServeTicker("/deleted");
    AddWatch(Enter(server.Url("/deleted")));
    prompts.yesNo = {true};
    Select(0, 1);
    Watches().tbDeleteWatchClick();
    ASSERT_TRUE(Tab(0).IsEmpty());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Watches().PageCheck().Running(); }, 15000));
    // The delete question uses up the queued Yes, and it is the only question asked.
    EXPECT_EQ(prompts.Of(Kind::YesNo),
              QStringList{QString::fromStdString("Delete Watch \"" + server.Url("/deleted") +
                                                 "\"?\r\rAre you sure?")});

    // The check's load comes while a scan waits for its own.
    prompts.shown.clear();
    // The third request to this page waits 1500 ms; hits 1 and 2 are the dialog's check and the
    // add.
    server.Route("/scanned",
                 [](int hit) { return PageReply::Ok(TickerPage(hit), hit == 3 ? 1500 : 0); });
    AddWatch(Enter(server.Url("/scanned")));
    ASSERT_TRUE(workspace->ScanAll().Ok);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Watches().PageCheck().Running(); }, 15000));
    EXPECT_TRUE(WaitForScanEnd());
    // No question is asked while the scan holds the list, and the watch stays Entire File.
    EXPECT_TRUE(prompts.Of(Kind::YesNo).isEmpty());
    EXPECT_EQ(Tab(0).Row(1).Object.Watch.ScanType, ScanEntireFile);
}

} // namespace
} // namespace zelmox::test

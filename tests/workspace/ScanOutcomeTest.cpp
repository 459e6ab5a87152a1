// What a scan tells beyond its rows: pages that keep failing and answer again, the changed
// watches named in a notice, which source a watch's page comes from, and the list's file on disk
// changed by another program.
#include "FakeClock.h"
#include "PageServer.h"
#include "ScriptedContentSource.h"
#include "TempDir.h"
#include "WorkspacePaths.h"
#include "core/list/DataFile.h"
#include "core/rules/ScanRules.h"
#include "core/snapshots/Snapshot.h"
#include "ui/notices/ChangedWords.h"
#include "ui/notices/NoticeText.h"
#include "workspace/Workspace.h"

#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace zelmox::test {
namespace {

TWatch PageWatch(const std::string& address, const std::string& description = {}) {
    TWatch watch;
    watch.Description = description;
    watch.Address = address;
    watch.ScanType = ScanTextBetweenTags;
    watch.AddressMD5 = ComputeAddressMD5(watch);
    return watch;
}

class ScanOutcomeTest : public ::testing::Test {
protected:
    explicit ScanOutcomeTest(WorkspacePorts ports = {}) : workspace(Paths(), WithClock(ports)) {}

    WorkspacePorts WithClock(WorkspacePorts ports) {
        ports.Time = &clock;
        return ports;
    }

    SettingsPaths Paths() const { return WorkspacePaths(dir); }

    void SetUp() override { ASSERT_TRUE(server.Started()); }

    void Append(const TWatch& watch) {
        workspace.AppendWatchRow(0, {false, 0, watch, {}}, StatusSortKey::Cleared);
    }

    bool Scan() {
        QSignalSpy finished(&workspace, &Workspace::ScanFinished);
        return workspace.ScanAll().Ok && finished.wait(10000);
    }

    const TWatch& WatchAt(int row) const { return workspace.Model().Tab(0).Row(row).Object.Watch; }

    TempDir dir;
    FakeClock clock;
    PageServer server;
    Workspace workspace;
};

// A page is told of once when it reaches the number of failed scans the settings name, and once
// when it answers after that; never at every scan, never below the number, never with 0.
TEST_F(ScanOutcomeTest, AFailingPageIsToldOfOnceAndItsRecoveryOnce) {
    struct Case {
        int tellAfter;
        int failedScans;
        int failingTold;
        int recoveryTold;
    };
    const Case cases[] = {
        {3, 5, 1, 1},               // told at the third, and again once it answers
        {3, 3, 1, 1},               // the edge: exactly the number
        {3, 2, 0, 0},               // below the number: neither
        {1, 1, 1, 1}, {0, 4, 0, 0}, // never
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tellAfter * 100 + c.failedScans);
        workspace.Close();
        workspace.Settings().FailedScansToTell = c.tellAfter;
        std::vector<PageReply> replies(static_cast<std::size_t>(c.failedScans),
                                       PageReply::Error(404, "gone"));
        replies.push_back(PageReply::Ok("back"));
        const std::string path = "/flaky" + std::to_string(c.tellAfter * 100 + c.failedScans);
        server.SetReplies(path, replies);
        Append(PageWatch(server.Url(path)));
        QSignalSpy failing(&workspace, &Workspace::PageKeepsFailing);
        QSignalSpy recovered(&workspace, &Workspace::PageAnswersAgain);
        for (int scan = 0; scan <= c.failedScans; ++scan) {
            ASSERT_TRUE(Scan());
        }
        EXPECT_EQ(failing.count(), c.failingTold);
        EXPECT_EQ(recovered.count(), c.recoveryTold);
        EXPECT_EQ(WatchAt(1).Failures, 0);
    }
}

// Five watches are named, the rest counted: never "and 0 more".
TEST_F(ScanOutcomeTest, TheChangeNoticeNamesFiveChangedWatchesAndCountsTheRest) {
    for (int i = 0; i < 7; ++i) {
        // The first has no description: its address names it. A hostile one loses its controls
        // and its direction marks.
        Append(PageWatch(server.Url("/page" + std::to_string(i)),
                         i == 0   ? std::string()
                         : i == 1 ? std::string("evil\x1b[2Jname\nsecond\u202Ereversed")
                                  : "page " + std::to_string(i)));
    }
    struct Case {
        int changes;
        QString lastLine;
        qsizetype lines;
    };
    const Case cases[] = {
        {1, QString::fromStdString(server.Url("/page0")), 1},
        {4, QStringLiteral("page 3"), 4},
        {5, QStringLiteral("page 4"), 5},
        {6, QStringLiteral("and 1 more"), 6},
        {7, QStringLiteral("and 2 more"), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.changes);
        std::vector<RowPlace> changes;
        for (int row = 1; row <= c.changes; ++row) {
            changes.push_back({0, row});
        }
        const DesktopNotice notice = ChangesNotice(ChangesFacts(workspace.Model(), changes, true));
        EXPECT_EQ(notice.Kind, NoticeKind::Changes);
        EXPECT_EQ(notice.Title, QStringLiteral("Change Detected!"));
        EXPECT_TRUE(notice.OffersActions);
        const QStringList lines = notice.Body.split('\n');
        ASSERT_EQ(lines.size(), c.lines);
        EXPECT_EQ(lines.back(), c.lastLine);
        if (c.changes > 1) {
            EXPECT_EQ(lines[1], QStringLiteral("evil [2Jname secondreversed"));
        }
    }
}

// The first three changed watches are quoted with the words their change added, as the
// differences view marks them: in reading order, one short line each, nothing for a change that
// only took words away.
TEST_F(ScanOutcomeTest, TheChangeNoticeQuotesTheWordsTheFirstChangesAdded) {
    const std::string longLine(300, 'x');
    struct Page {
        std::string before;
        std::string after;
        QString line;
    };
    const Page pages[] = {
        {"<p>price 10</p>", "<p>price 12 today</p>", QStringLiteral("p0: 12 today")},
        {"<p>one</p><p>two</p>", "<p>zero</p><p>one</p><p>two</p><p>three</p>",
         QStringLiteral("p1: zero three")},
        {"<p>kept gone</p>", "<p>kept</p>", QStringLiteral("p2")},
        {"<p>a</p>", "<p>a b</p>", QStringLiteral("p3")},
    };
    for (std::size_t i = 0; i < std::size(pages); ++i) {
        const std::string path = "/quoted" + std::to_string(i);
        server.SetReplies(path, {PageReply::Ok(pages[i].before), PageReply::Ok(pages[i].after)});
        Append(PageWatch(server.Url(path), "p" + std::to_string(i)));
    }
    ASSERT_TRUE(Scan());
    ASSERT_TRUE(Scan());
    ASSERT_EQ(workspace.ScanChanges().size(), std::size(pages));

    const QStringList lines = ChangesNotice(ScanChangesFacts(workspace, false)).Body.split('\n');
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(std::size(pages)));
    for (std::size_t i = 0; i < std::size(pages); ++i) {
        EXPECT_EQ(lines[static_cast<qsizetype>(i)], pages[i].line);
    }
}

TEST_F(ScanOutcomeTest, QuotedWordsAreOneCleanLineCutShort) {
    const std::string added = "line\x1b[2J one\u202E\n" + std::string(300, 'w');
    const TWatch watch = PageWatch(server.Url("/notice"));
    const std::string before = dir.File("before.html");
    const std::string after = dir.File("after.html");
    { std::ofstream(before) << "<p>start</p>"; }
    { std::ofstream(after) << "<p>start</p><pre>" << added << "</pre>"; }

    const QString words = FirstAddedWords(watch, before, after);
    EXPECT_TRUE(words.startsWith(QStringLiteral("line"))) << words.toStdString();
    for (const QChar hostile : {QChar(0x1b), QChar(0x202E), QChar('\n')}) {
        EXPECT_FALSE(words.contains(hostile)) << words.toStdString();
    }
    EXPECT_TRUE(words.endsWith(QStringLiteral("w…")));
    EXPECT_LE(words.size(), static_cast<qsizetype>(MostLineCharacters) + 1);
    // Copies that are gone give no words rather than the whole page as added.
    EXPECT_EQ(FirstAddedWords(watch, dir.File("gone.html"), after), QString());
}

TEST_F(ScanOutcomeTest, AFailingNoticeGivesTheReasonWithoutItsTime) {
    struct Case {
        std::string stored;
        std::string reason;
    };
    const Case cases[] = {
        {"2026/12/13 09:15.02 HTTP 404 Not Found", "HTTP 404 Not Found"},
        {"2026/12/13 09:15.02 host not found", "host not found"},
        {"", ""},
        {"nospace", "nospace"},
    };
    for (const Case& c : cases) {
        TWatch watch = PageWatch("http://example.invalid/", "Shop");
        watch.LastError = c.stored;
        watch.Failures = 3;
        EXPECT_EQ(LastFailureReason(watch), c.reason) << c.stored;
    }
    TWatch watch = PageWatch("http://example.invalid/", "Shop");
    watch.LastError = "2026/12/13 09:15.02 connection refused";
    watch.Failures = 3;
    EXPECT_EQ(FailingNotice(watch).Body,
              QStringLiteral("Shop\nFailed 3 scans in a row: connection refused"));
    EXPECT_EQ(AnswersAgainNotice(watch).Body, QStringLiteral("Shop"));
}

class RenderingSourceTest : public ScanOutcomeTest {
protected:
    RenderingSourceTest() : ScanOutcomeTest({nullptr, &plain, &rendering}) {}

    ScriptedContentSource plain;
    ScriptedContentSource rendering;
};

// Only a web page whose watch runs its scripts goes to the engine; a local file never does.
TEST_F(RenderingSourceTest, OnlyWebPagesThatRunTheirScriptsAreRendered) {
    struct Case {
        std::string address;
        int render;
        bool rendered;
    };
    const std::string file = dir.File("local.html");
    std::ofstream(file) << "<p>local</p>";
    const Case cases[] = {
        {"http://127.0.0.1:9/script", 1, true},
        {"http://127.0.0.1:9/plain", 0, false},
        {file, 1, false},
    };
    for (const Case& c : cases) {
        TWatch watch = PageWatch(c.address);
        watch.Render = c.render;
        Append(watch);
    }
    ASSERT_TRUE(workspace.ScanAll().Ok);
    for (const Case& c : cases) {
        const QByteArray address = QByteArray::fromStdString(c.address);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return plain.Count(address) + rendering.Count(address) > 0; }, 5000));
        EXPECT_EQ(rendering.Count(address), c.rendered ? 1 : 0) << c.address;
        EXPECT_EQ(plain.Count(address), c.rendered ? 0 : 1) << c.address;
        const ScriptedContentSource& source = c.rendered ? rendering : plain;
        source.Latest(address)->Fetch->Finish(FetchResult::Success("<p>x</p>"));
    }
    QSignalSpy finished(&workspace, &Workspace::ScanFinished);
    EXPECT_TRUE(finished.wait(5000));
}

// A watch's session goes with its page to the renderer wherever the page is fetched: scans, adds
// and imports; a session on a watch that does not render is never asked for.
TEST_F(RenderingSourceTest, PagesRenderInTheSessionOfTheirWatch) {
    const auto fetchedIn = [this](const std::string& session, const std::string& address) {
        const ScriptedContentSource* source = rendering.Session(session);
        return source == nullptr ? 0 : source->Count(QByteArray::fromStdString(address));
    };
    const auto finish = [this](const std::string& session, const std::string& address) {
        rendering.Session(session)
            ->Latest(QByteArray::fromStdString(address))
            ->Fetch->Finish(FetchResult::Success("<p>member</p>"));
    };
    TWatch scanned = PageWatch("http://127.0.0.1:9/scanned");
    scanned.Render = 1;
    scanned.Session = "bank";
    Append(scanned);
    TWatch plainPage = PageWatch("http://127.0.0.1:9/plain");
    plainPage.Session = "bank";
    Append(plainPage);
    ASSERT_TRUE(workspace.ScanAll().Ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fetchedIn("bank", scanned.Address) == 1; }, 5000));
    EXPECT_EQ(rendering.Count(QByteArray::fromStdString(scanned.Address)), 0);
    EXPECT_EQ(fetchedIn("bank", plainPage.Address), 0);
    finish("bank", scanned.Address);
    ASSERT_TRUE(QTest::qWaitFor([&] { return plain.Latest("http://127.0.0.1:9/plain"); }, 5000));
    plain.Latest("http://127.0.0.1:9/plain")->Fetch->Finish(FetchResult::Success("<p>x</p>"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !workspace.IsBusy(); }, 5000));

    TWatch added;
    added.Address = "http://127.0.0.1:9/added";
    added.Render = 1;
    added.Session = "forum";
    ASSERT_TRUE(workspace.AddWatch(added).Ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fetchedIn("forum", added.Address) == 1; }, 5000));
    finish("forum", added.Address);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !workspace.IsBusy(); }, 5000));

    const std::string imported = "http://127.0.0.1:9/imported";
    ImportOptions options;
    options.Render = true;
    options.Session = "shop";
    ASSERT_TRUE(workspace.Import({imported}, options).Ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fetchedIn("shop", imported) == 1; }, 5000));
    finish("shop", imported);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !workspace.IsBusy(); }, 5000));
    EXPECT_EQ(
        workspace.Model().Tab(0).Row(workspace.Model().Tab(0).RowCount() - 1).Object.Watch.Session,
        "shop");
}

class ListOnDiskTest : public ScanOutcomeTest {
protected:
    void SetUp() override {
        ScanOutcomeTest::SetUp();
        server.SetReplies("/p", {PageReply::Ok("<p>one</p>"), PageReply::Ok("<p>two</p>")});
        TWatch watch = PageWatch(server.Url("/p"));
        Append(watch);
        ASSERT_TRUE(workspace.Save(list).Ok);
    }

    // Another program (zelmox-cli) reads the list, scans and saves it.
    void ScanElsewhere() {
        Workspace other(Paths(), {&clock});
        ASSERT_TRUE(other.Open(list).Ok);
        QSignalSpy finished(&other, &Workspace::ScanFinished);
        ASSERT_TRUE(other.ScanAll().Ok);
        ASSERT_TRUE(finished.wait(10000));
        ASSERT_TRUE(other.Save(list).Ok);
    }

    const std::string list = dir.File("list.zelmox");
};

TEST_F(ListOnDiskTest, AChangeByAnotherProgramIsToldOnceAndNotForTheListsOwnSaves) {
    QSignalSpy changed(&workspace, &Workspace::FileChangedOnDisk);
    EXPECT_FALSE(workspace.HasUnsavedChanges());
    ASSERT_TRUE(workspace.Save(list).Ok);
    EXPECT_FALSE(changed.wait(DataFileWatcher::SettleMs * 3));

    ScanElsewhere();
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(changed.count(), 1);
    // Kept over the file: that version is no news any more.
    workspace.KeepListOverChangedFile();
    std::ofstream(list + ".neighbour") << "x";
    EXPECT_FALSE(changed.wait(DataFileWatcher::SettleMs * 3));
    EXPECT_EQ(changed.count(), 1);
}

// zelmox-cli scanned the list while it was open here: a scan here first reads what was found,
// so that nothing rotates a second time and no change is lost.
TEST_F(ListOnDiskTest, AScanAfterAnotherProgramsScanStartsFromTheFile) {
    ASSERT_TRUE(Scan());
    ASSERT_TRUE(workspace.Save(list).Ok);
    ScanElsewhere();
    const std::string previous =
        SnapshotFileName(workspace.SnapshotFolder(), WatchAt(1), SuffixBefore);
    std::string before;
    std::getline(std::ifstream(previous), before);
    ASSERT_EQ(before, "<p>one</p>");

    ASSERT_TRUE(Scan());
    EXPECT_EQ(workspace.TotalChanges(), 0);
    std::string after;
    std::getline(std::ifstream(previous), after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(WatchAt(1).AfterSize, std::string("<p>two</p>").size());
}

TEST_F(ListOnDiskTest, AListWithChangesOfItsOwnIsNotScannedOverANewerFile) {
    workspace.ClearAll();
    workspace.RenameSection(0, "mine");
    EXPECT_TRUE(workspace.HasUnsavedChanges());
    ScanElsewhere();

    const Result scan = workspace.ScanAll();
    EXPECT_FALSE(scan.Ok);
    EXPECT_NE(scan.Error.find("was changed by another program"), std::string::npos);
    EXPECT_FALSE(workspace.IsBusy());
    EXPECT_EQ(workspace.Model().Tab(0).Name, "mine");
}

// Another program saves the list while a scan runs here: it is told once the scan has ended.
TEST_F(ListOnDiskTest, AChangeOnDiskDuringAScanIsToldWhenTheScanEnds) {
    server.SetReplies("/p", {PageReply::Ok("<p>one</p>", 1500)});
    QSignalSpy changed(&workspace, &Workspace::FileChangedOnDisk);
    QSignalSpy finished(&workspace, &Workspace::ScanFinished);
    ASSERT_TRUE(workspace.ScanAll().Ok);
    std::ofstream(list, std::ios::app) << "\r\n";
    EXPECT_FALSE(changed.wait(DataFileWatcher::SettleMs * 3)) << "not in the middle of the scan";
    ASSERT_TRUE(finished.count() > 0 || finished.wait(10000));
    EXPECT_TRUE(changed.count() > 0 || changed.wait(5000));
}

// A newer file that cannot be read whole leaves a list half read: it is not scanned.
TEST_F(ListOnDiskTest, ANewerFileThatCannotBeReadIsNotScanned) {
    std::ofstream(list, std::ios::app)
        << "$Broken\r\n{\r\nAddress=" << server.Url("/q") << "\r\nScanType=x\r\n}\r\n";
    const Result scan = workspace.ScanAll();
    EXPECT_FALSE(scan.Ok);
    EXPECT_FALSE(scan.Error.empty());
    EXPECT_FALSE(workspace.IsBusy());
    QTest::qWait(200);
    EXPECT_EQ(server.TotalHits(), 0);
}

// Only the watches whose time has come are fetched; the others keep every field.
TEST_F(ScanOutcomeTest, ADueScanFetchesOnlyTheWatchesWhoseTimeHasCome) {
    server.SetBody("/due", "<p>due</p>");
    server.SetBody("/later", "<p>later</p>");
    server.SetBody("/default", "<p>default</p>");
    clock.Set({2026, 5, 10, 12, 0, 0});
    const auto checked = [&](const std::string& path, const char* lastScan, int interval) {
        TWatch watch = PageWatch(server.Url(path));
        watch.Added = "2026/01/01 00:00.00";
        watch.LastScan = lastScan;
        watch.Interval = interval;
        return watch;
    };
    Append(checked("/due", "2026/05/10 09:00.00", 120));
    Append(checked("/later", "2026/05/10 11:00.00", 120));
    Append(checked("/default", "2026/05/10 11:00.00", 0)); // 15 minutes
    const TWatch later = WatchAt(2);
    EXPECT_EQ(workspace.DueWatches(), 2);
    EXPECT_TRUE(workspace.HasOwnIntervals());

    QSignalSpy finished(&workspace, &Workspace::ScanFinished);
    ASSERT_TRUE(workspace.ScanDue().Ok);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(server.Hits("/due"), 1);
    EXPECT_EQ(server.Hits("/later"), 0);
    EXPECT_EQ(server.Hits("/default"), 1);
    EXPECT_EQ(WatchAt(2), later);
    EXPECT_EQ(WatchAt(1).LastScan, "2026/05/10 12:00.00");
    EXPECT_EQ(workspace.DueWatches(), 0);

    // The next due scan leaves all three alone; a full scan fetches every one.
    ASSERT_TRUE(workspace.ScanDue().Ok);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(server.TotalHits(), 2);
    ASSERT_TRUE(Scan());
    EXPECT_EQ(server.TotalHits(), 5);
}

// The reply's validators go back with the next scan's request; a 304 then renews the check and
// touches nothing else, and a server that asks for a pause is left alone until then by any scan.
TEST_F(ScanOutcomeTest, UnchangedPagesAreAskedForConditionallyAndPausesAreKept) {
    server.SetReplies("/p", {PageReply::Ok("<p>one</p>").With("ETag", "\"v1\""),
                             PageReply::Error(304, ""),
                             PageReply::Error(429, "busy").With("Retry-After", "3600"),
                             PageReply::Ok("<p>two</p>")});
    Append(PageWatch(server.Url("/p")));
    clock.Set({2026, 5, 10, 12, 0, 0});
    ASSERT_TRUE(Scan());
    EXPECT_EQ(WatchAt(1).ETag, "\"v1\"");
    const TWatch first = WatchAt(1);

    clock.Set({2026, 5, 10, 12, 30, 0});
    ASSERT_TRUE(Scan());
    TWatch renewed = first;
    renewed.LastScan = "2026/05/10 12:30.00";
    EXPECT_EQ(WatchAt(1), renewed) << "a 304 renews the check only";
    EXPECT_EQ(workspace.FailedFetches(), 0);
    EXPECT_EQ(workspace.TotalChanges(), 0);

    ASSERT_TRUE(Scan());
    EXPECT_EQ(WatchAt(1).RetryAfter, "2026/05/10 13:30.00");
    EXPECT_NE(WatchAt(1).LastError.find("not asked again before 2026/05/10 13:30.00"),
              std::string::npos)
        << WatchAt(1).LastError;
    clock.Set({2026, 5, 10, 13, 29, 59});
    ASSERT_TRUE(Scan());
    EXPECT_EQ(server.Hits("/p"), 3) << "not asked before the time it gave";
    clock.Set({2026, 5, 10, 13, 30, 1});
    ASSERT_TRUE(Scan());
    EXPECT_EQ(server.Hits("/p"), 4);
    EXPECT_EQ(workspace.TotalChanges(), 1);
    EXPECT_EQ(WatchAt(1).RetryAfter, "");
    EXPECT_EQ(WatchAt(1).ETag, "") << "the new version sent none";
}

} // namespace
} // namespace zelmox::test

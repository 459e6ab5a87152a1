// The change rules and the status a scan leaves on a watch and its row.
#include "EngineTestSupport.h"
#include "ScriptedContentSource.h"
#include "core/filters/FilteredText.h"

#include <QTest>
#include <gtest/gtest.h>

namespace zelmox::test {
namespace {

using Stamps = std::vector<std::string>;

// Each test adds watches to tab 0 with AddPage, which hands back their row numbers starting at 1,
// sets what the local server will answer, and calls ScanAt(n), which runs one scan stamped
// StampAt(n); the two helpers below then read back tab 0.
class ChangeDetectionTest : public ScanTest {
protected:
    // The fields a detected change must leave, for a watch added with `added` and then changed
    // once to `now` at 10:MM.00.
    void ExpectFirstChange(int row, const std::string& added, const std::string& now, int minute) {
        // A single change leaves a change count of 1 and a sort key of "1"; both the check and the
        // change columns show the stamp of that scan.
        const WatchRow& watchRow = rig.Row(0, row);
        const TWatch& watch = watchRow.Object.Watch;
        EXPECT_TRUE(watchRow.Object.Highlighted);
        EXPECT_EQ(watchRow.Object.Changed, 1);
        EXPECT_EQ(watchRow.Cells[ColSortKey], "1");
        EXPECT_EQ(watchRow.Cells[ColLastCheck], StampAt(minute));
        EXPECT_EQ(watchRow.Cells[ColLastChange], StampAt(minute));
        EXPECT_EQ(watch.LastScan, StampAt(minute));
        EXPECT_EQ(watch.LastChange, StampAt(minute));
        // BeforeChange stays "n/a" because no earlier change existed to move into it;
        // FiveChangesHoldTheLevelAtFour shows it taking the previous change stamp from the second
        // change on.
        EXPECT_EQ(watch.BeforeChange, "n/a");
        // OriginalSize and BeforeSize both stay the length that was added, and only AfterSize
        // takes the new length: "old text" to "brand new text" gives 8, 8 and 14.
        EXPECT_EQ(watch.OriginalSize, static_cast<int>(added.size()));
        EXPECT_EQ(watch.BeforeSize, static_cast<int>(added.size()));
        EXPECT_EQ(watch.AfterSize, static_cast<int>(now.size()));
        // ChangeHistory gains one stamp per detected change, so a first change leaves exactly one
        // entry.
        EXPECT_EQ(watchRow.Object.ChangeHistory, Stamps{StampAt(minute)});
    }

    // Only the check time moves on an unchanged page.
    void ExpectUnchanged(int row, const TWatchObject& before, int minute) {
        const WatchRow& watchRow = rig.Row(0, row);
        // The whole object before the scan is copied and only LastScan is moved, so any other
        // field the scan touched makes the equality fail.
        TWatchObject expected = before;
        expected.Watch.LastScan = StampAt(minute);
        EXPECT_EQ(watchRow.Object, expected);
        EXPECT_EQ(watchRow.Cells[ColLastCheck], StampAt(minute));
        // With no change the last-change column still shows "n/a" and the sort key stays "0".
        EXPECT_EQ(watchRow.Cells[ColLastChange], "n/a");
        EXPECT_EQ(watchRow.Cells[ColSortKey], "0");
    }
};

TEST_F(ChangeDetectionTest, EntireFileDigestFindsAnyByteChange) {
    const int same = AddPage("/same", ScanEntireFile, "<p>same</p>");
    const int changed = AddPage("/changed", ScanEntireFile, "old text");
    // The same bytes as when it was added, so the digest of the whole body matches.
    server.SetBody("/same", "<p>same</p>");
    server.SetBody("/changed", "brand new text");
    const TWatchObject sameBefore = rig.Object(0, same);
    // The spy is made after the pages are added, so it counts only sounds from the scan below.
    QSignalSpy sounds(&rig.Engine, &Scanner::NotifySound);

    ScanAt(1);

    ExpectUnchanged(same, sameBefore, 1);
    ExpectFirstChange(changed, "old text", "brand new text", 1);
    EXPECT_EQ(rig.Watch(0, changed).MD5, Md5Hex("brand new text"));
    // Only the changed page gets a "Change:" line; the unchanged one adds nothing to the log.
    EXPECT_EQ(rig.Log.Lines(), LogWith({"Change: " + server.Url("/changed")}));
    ASSERT_EQ(sounds.count(), 1);
    // NotifySound's first argument is 0 for this entire-file change; the tests below see 1, 2, 3
    // and 4 for the tag, size, keyword and visible-text rules.
    EXPECT_EQ(sounds.at(0).at(0).toInt(), 0);
    // TotalChanges counts the current scan only: the keyword test reads 1 after each of three
    // scans while that watch's count keeps rising.
    EXPECT_EQ(rig.Engine.TotalChanges(), 1);
    EXPECT_EQ(rig.Engine.FailedFetches(), 0);
}

TEST_F(ChangeDetectionTest, TextBetweenTagsIgnoresWhatLiesInsideTags) {
    const int tagsOnly = AddPage("/tags", ScanTextBetweenTags, "<p class=a>Hello</p>");
    const int text = AddPage("/text", ScanTextBetweenTags, "<p>Hello</p>");
    // Upper-case tag names, new attributes and an added comment all sit inside tags, so the text
    // between tags is still just "Hello" and the watch stays unchanged.
    server.SetBody("/tags", "<P CLASS=\"b\" id=x>Hello</p><!-- note -->");
    server.SetBody("/text", "<p>Hello world</p>");
    const TWatchObject tagsBefore = rig.Object(0, tagsOnly);
    QSignalSpy sounds(&rig.Engine, &Scanner::NotifySound);

    ScanAt(2);

    ExpectUnchanged(tagsOnly, tagsBefore, 2);
    ExpectFirstChange(text, "<p>Hello</p>", "<p>Hello world</p>", 2);
    // The digest covers the text outside tags; the size is that of the whole page.
    EXPECT_EQ(rig.Watch(0, text).MD5, Md5Hex("Hello world"));
    ASSERT_EQ(sounds.count(), 1);
    // The sound argument for a text-between-tags change is 1.
    EXPECT_EQ(sounds.at(0).at(0).toInt(), 1);
}

TEST_F(ChangeDetectionTest, SizeComparisonLooksOnlyAtTheLength) {
    const int sameSize = AddPage("/same-size", ScanSizeComparison, "abcd");
    const int longer = AddPage("/longer", ScanSizeComparison, "abcd");
    // Same length 4 with every byte different, so the size rule sees no change.
    server.SetBody("/same-size", "wxyz");
    server.SetBody("/longer", "abcdef");
    const TWatchObject sameBefore = rig.Object(0, sameSize);
    QSignalSpy sounds(&rig.Engine, &Scanner::NotifySound);

    ScanAt(3);

    ExpectUnchanged(sameSize, sameBefore, 3);
    ExpectFirstChange(longer, "abcd", "abcdef", 3);
    EXPECT_EQ(rig.Watch(0, longer).MD5, Md5Hex("abcd")) << "the size rule never renews MD5";
    ASSERT_EQ(sounds.count(), 1);
    EXPECT_EQ(sounds.at(0).at(0).toInt(), 2);

    // Later scans compare with the size of the last change, not the earlier or the first one.
    const std::pair<const char*, std::int32_t> later[] = {{"ABCDEF", 1}, {"abcd", 2}};
    for (const auto& [body, changed] : later) {
        server.SetBody("/longer", body);
        // Both later scans use minute 4; only the change counts are checked here.
        ScanAt(4);
        EXPECT_EQ(rig.Object(0, longer).Changed, changed) << body;
    }
}

TEST_F(ChangeDetectionTest, KeywordFoundIsReportedAtEveryScan) {
    // "price" is found inside "New PRICES", so a match ignores case and may be part of a word, and
    // one keyword of the list is enough; "zzz" never matches.
    const int found = AddPage("/offers", ScanKeywords, "nothing yet", {"zzz", "price"});
    const int absent = AddPage("/quiet", ScanKeywords, "quiet page", {"price"});
    // The route builds each answer from the hit number, so hit n gives "New PRICES" followed by n
    // '!' and every scan fetches a different body.
    server.Route("/offers", [](int hit) {
        return PageReply::Ok("New PRICES" + std::string(static_cast<std::size_t>(hit), '!'));
    });
    server.SetBody("/quiet", "still quiet, no offers");
    QSignalSpy sounds(&rig.Engine, &Scanner::NotifySound);

    for (int scan = 1; scan <= 3; ++scan) {
        ScanAt(scan);
        const TWatchObject& object = rig.Object(0, found);
        // The body this scan fetched: 10 characters plus one '!' per scan.
        const std::string content = "New PRICES" + std::string(static_cast<std::size_t>(scan), '!');
        // A found keyword counts as a change at every scan, so Changed equals the number of scans
        // so far.
        EXPECT_EQ(object.Changed, scan);
        EXPECT_EQ(object.Watch.MD5, "") << "the keyword rule keeps no digest";
        EXPECT_EQ(object.Watch.AfterSize, static_cast<int>(content.size()));
        EXPECT_EQ(object.ChangeHistory.size(), static_cast<std::size_t>(scan));
        // The log holds only this scan's lines, so one "Change:" line shows up again at every
        // scan.
        EXPECT_EQ(rig.Log.Lines(), LogWith({"Change: " + server.Url("/offers")}));
        // The "_a" snapshot holds the body fetched by the latest scan.
        EXPECT_EQ(rig.Snapshot(object.Watch, "_a"), content);
        EXPECT_EQ(rig.Engine.TotalChanges(), 1);
    }
    // The second scan fetched "New PRICES!!", 10 + 2 = 12 characters, so each change moves the
    // previous AfterSize into BeforeSize.
    EXPECT_EQ(rig.Object(0, found).Watch.BeforeSize, 12) << "the length the second scan found";
    // A page without any of its keywords is never counted as changed.
    EXPECT_EQ(rig.Object(0, absent).Changed, 0);
    ASSERT_EQ(sounds.count(), 3);
    // The third scan's sound reports 3 for the keyword rule.
    EXPECT_EQ(sounds.at(2).at(0).toInt(), 3);
}

TEST_F(ChangeDetectionTest, UnknownScanTypeNeverCountsAsChange) {
    // 7 is not one of the scan types the other tests use; the body differs, yet no change is
    // counted.
    const int row = AddPage("/odd", 7, "before");
    server.SetBody("/odd", "quite different");

    ScanAt(4);

    EXPECT_EQ(rig.Object(0, row).Changed, 0);
    // LastScan still moves, so the fetch counts as a success even though no rule compared
    // anything.
    EXPECT_EQ(rig.Watch(0, row).LastScan, StampAt(4));
    EXPECT_EQ(rig.Log.Lines(), LogWith({}));
}

TEST_F(ChangeDetectionTest, EmptyDigestIsChangedAtFirstScan) {
    const int whole = AddPage("/whole", ScanEntireFile, "content");
    const int tags = AddPage("/tags", ScanTextBetweenTags, "<b>content</b>");
    // The bodies below equal what was added, so only the cleared digests can make these scans
    // count as changes.
    rig.Watch(0, whole).MD5.clear();
    rig.Watch(0, tags).MD5.clear();
    server.SetBody("/whole", "content");
    server.SetBody("/tags", "<b>content</b>");

    ScanAt(5);

    EXPECT_EQ(rig.Object(0, whole).Changed, 1);
    // The change writes the new digest, so a later scan of the same content would find no change.
    EXPECT_EQ(rig.Watch(0, whole).MD5, Md5Hex("content"));
    EXPECT_EQ(rig.Object(0, tags).Changed, 1);
    EXPECT_EQ(rig.Watch(0, tags).MD5, Md5Hex("content"));
    // Both cleared watches count toward this scan's TotalChanges.
    EXPECT_EQ(rig.Engine.TotalChanges(), 2);
}

TEST_F(ChangeDetectionTest, FiveChangesHoldTheLevelAtFour) {
    const int row = AddPage("/counter", ScanEntireFile, "version 0");
    // Hit n answers "version n", so every scan fetches new content.
    server.Route("/counter",
                 [](int hit) { return PageReply::Ok("version " + std::to_string(hit)); });
    // The level rises by one per change and stops at 4: the fifth change still leaves 4.
    const std::vector<int> levels = {1, 2, 3, 4, 4};

    for (int scan = 1; scan <= 5; ++scan) {
        ScanAt(scan);
        const WatchRow& watchRow = rig.Row(0, row);
        EXPECT_EQ(watchRow.Object.Changed, levels[static_cast<std::size_t>(scan - 1)]);
        // The sort key column shows the same capped level as Changed.
        EXPECT_EQ(watchRow.Cells[ColSortKey], std::to_string(levels[scan - 1]));
        EXPECT_TRUE(watchRow.Object.Highlighted);
        EXPECT_EQ(watchRow.Object.Watch.LastChange, StampAt(scan));
        // From the second change on, BeforeChange takes the stamp of the previous change.
        EXPECT_EQ(watchRow.Object.Watch.BeforeChange, scan == 1 ? "n/a" : StampAt(scan - 1));
        EXPECT_EQ(watchRow.Object.Watch.MD5, Md5Hex("version " + std::to_string(scan)));
    }
    // The history keeps all five stamps even though the level stopped at 4.
    EXPECT_EQ(rig.Object(0, row).ChangeHistory,
              (Stamps{StampAt(1), StampAt(2), StampAt(3), StampAt(4), StampAt(5)}));
}

TEST_F(ChangeDetectionTest, FailedFetchAfterTwoChangesAndRecovery) {
    const int row = AddPage("/flaky", ScanEntireFile, "zero");
    server.SetBody("/flaky", "one");
    ScanAt(1);
    server.SetBody("/flaky", "two");
    ScanAt(2);
    const TWatchObject afterTwo = rig.Object(0, row);
    ASSERT_EQ(afterTwo.Changed, 2);
    // The listing taken after two changes shows that the failed scan writes no snapshot.
    const auto snapshots = FolderContents(rig.DataFolder);
    QSignalSpy sounds(&rig.Engine, &Scanner::NotifySound);

    // An empty body counts as a failed fetch, with "empty page" as its reason.
    server.SetBody("/flaky", "");
    ScanAt(3);
    {
        const WatchRow& watchRow = rig.Row(0, row);
        // 999 marks a failed fetch; it replaces the level of 2 and clears the highlight.
        EXPECT_EQ(watchRow.Object.Changed, 999);
        EXPECT_FALSE(watchRow.Object.Highlighted);
        EXPECT_EQ(watchRow.Cells[ColSortKey], "?");
        EXPECT_EQ(watchRow.Cells[ColLastCheck], StampAt(3)) << "the time of the failed attempt";
        EXPECT_EQ(watchRow.Cells[ColLastChange], StampAt(2));
        // Only LastError, the stamp plus the reason, and the Failures count differ from the watch
        // after two changes; LastScan, LastChange, the sizes and MD5 stay as they were.
        TWatch failed = afterTwo.Watch;
        failed.LastError = StampAt(3) + " empty page";
        failed.Failures = 1;
        EXPECT_EQ(watchRow.Object.Watch, failed) << "LastScan keeps the last success";
        EXPECT_EQ(watchRow.Object.ChangeHistory, afterTwo.ChangeHistory);
        EXPECT_EQ(rig.Log.Lines(), LogWith({}));
        EXPECT_EQ(FolderContents(rig.DataFolder), snapshots);
        EXPECT_EQ(sounds.count(), 0);
        EXPECT_EQ(rig.Engine.FailedFetches(), 1);
        // No page changed in this scan, so its TotalChanges is 0.
        EXPECT_EQ(rig.Engine.TotalChanges(), 0);
    }

    // The body the watch held before the failure comes back, so the digest matches and no change
    // is counted.
    server.SetBody("/flaky", "two");
    ScanAt(4);
    // A successful scan without a change resets Changed from 999 to 0.
    EXPECT_EQ(rig.Object(0, row).Changed, 0);
    EXPECT_FALSE(rig.Object(0, row).Highlighted);
    EXPECT_EQ(rig.Row(0, row).Cells[ColSortKey], "?") << "stays until the next change";
    EXPECT_EQ(rig.Watch(0, row).LastScan, StampAt(4));
    // FailedFetches counts only the current scan, so it drops back to 0.
    EXPECT_EQ(rig.Engine.FailedFetches(), 0);

    server.SetBody("/flaky", "three");
    // A real change puts the level back to 1 and the sort key to "1", replacing the "?".
    ScanAt(5);
    EXPECT_EQ(rig.Object(0, row).Changed, 1);
    EXPECT_EQ(rig.Row(0, row).Cells[ColSortKey], "1");
}

TEST_F(ChangeDetectionTest, EveryKindOfFailedFetchMarksTheWatchAndTheScanGoesOn) {
    server.SetBody("/target", "the page a redirect points to");
    // Both redirect kinds point at a page that answers, yet they count as failures.
    server.SetReply("/moved", PageReply::Redirect(301, server.Url("/target")));
    server.SetReply("/found", PageReply::Redirect(302, server.Url("/target")));
    server.SetReply("/missing", PageReply::Error(404, "<h1>Not here</h1>"));
    server.SetReply("/broken", PageReply::Error(500, "oops"));
    server.SetBody("/empty", "");
    const std::vector<std::string> failing = {"/moved", "/found", "/missing", "/broken", "/empty"};
    // Each failing watch starts at level 2 and highlighted, so the asserts show that the failure
    // replaces both.
    for (const std::string& path : failing) {
        const int row = AddPage(path, ScanEntireFile, "earlier");
        rig.Object(0, row).Changed = 2;
        rig.Object(0, row).Highlighted = true;
    }
    // A URL on a port nothing listens on, added straight to the tab; its row lies between "/empty"
    // and "/last", so rows 1 to last - 1 are the six failing watches.
    AddRow(rig.Model.Tab(0), AddedWatch(ClosedPortUrl("/closed"), ScanEntireFile, "earlier"));
    const int last = AddPage("/last", ScanEntireFile, "earlier");
    server.SetBody("/last", "later");

    ScanAt(6);

    for (int row = 1; row < last; ++row) {
        SCOPED_TRACE(rig.Watch(0, row).Address);
        EXPECT_EQ(rig.Object(0, row).Changed, 999);
        EXPECT_FALSE(rig.Object(0, row).Highlighted);
        EXPECT_EQ(rig.Row(0, row).Cells[ColSortKey], "?");
        // LastScan keeps the stamp from when the watch was added, since no fetch succeeded.
        EXPECT_EQ(rig.Watch(0, row).LastScan, AddedStamp);
    }
    EXPECT_EQ(server.Hits("/target"), 0) << "redirects are not followed";
    // The failures do not end the scan: the last page is still fetched and its change found.
    EXPECT_EQ(rig.Object(0, last).Changed, 1);
    EXPECT_EQ(rig.Engine.FailedFetches(), 6);
    EXPECT_EQ(rig.Log.Lines(), LogWith({"Change: " + server.Url("/last")}));
}

TEST_F(ChangeDetectionTest, ManualAndPlaceholderRowsAreNeitherFetchedNorTouched) {
    const int manual = AddPage("/manual", ScanEntireFile, "old");
    // Manual set to 1 keeps the watch out of the scan: it is neither fetched nor changed, and its
    // level of 3 stays.
    rig.Watch(0, manual).Manual = 1;
    rig.Object(0, manual).Changed = 3;
    rig.Row(0, manual).Cells[ColSortKey] = "3";
    const int normal = AddPage("/normal", ScanEntireFile, "old");
    // A second tab, "Empty"; its row 1 is the placeholder the test reads below.
    rig.Model.AddSection("Empty");
    server.SetBody("/manual", "new");
    server.SetBody("/normal", "new");
    const WatchRow manualBefore = rig.Row(0, manual);
    const WatchRow placeholderBefore = rig.Row(1, 1);
    QSignalSpy steps(&rig.Engine, &Scanner::ProgressStepped);
    QSignalSpy images(&rig.Engine, &Scanner::TabImageChanged);

    ScanAt(7);

    EXPECT_EQ(server.Hits("/manual"), 0);
    EXPECT_EQ(server.Hits("/normal"), 1);
    EXPECT_EQ(rig.Row(0, manual).Object, manualBefore.Object);
    EXPECT_EQ(rig.Row(0, manual).Cells, manualBefore.Cells);
    EXPECT_EQ(rig.Row(1, 1).Object, placeholderBefore.Object);
    EXPECT_EQ(rig.Row(1, 1).Cells, placeholderBefore.Cells);
    EXPECT_EQ(rig.Object(0, normal).Changed, 1);
    // Three rows are passed: the manual one, the normal one and the placeholder.
    EXPECT_EQ(steps.count(), 3) << "skipped rows still step the progress bar";
    ASSERT_EQ(images.count(), 3);
    // The third TabImageChanged is for tab 1 with false: that tab had no change, while tab 0 gets
    // its change mark.
    EXPECT_EQ(images.at(2), (QList<QVariant>{1, false}));
    EXPECT_FALSE(rig.Model.Tab(1).ChangeMark);
    EXPECT_TRUE(rig.Model.Tab(0).ChangeMark);
}

TEST_F(ChangeDetectionTest, LocalFilesAreReadWithCrLfLineBreaks) {
    const std::string path = rig.Dir.File("notes.txt");
    // The file on disk has bare LF line breaks.
    WriteFile(path, "line one\nline two\n");
    // The size rule compares with the added content "line one\r\n", 10 bytes.
    TWatchObject file = AddedWatch(path, ScanSizeComparison, "line one\r\n");
    const int row = AddRow(rig.Model.Tab(0), file);
    // gone.txt is never written, so reading it fails.
    AddRow(rig.Model.Tab(0), AddedWatch(rig.Dir.File("gone.txt"), ScanEntireFile, "x"));

    ScanAt(8);

    // Each LF is read as CR LF: the 18 bytes on disk become these 20.
    const std::string expected = "line one\r\nline two\r\n";
    EXPECT_EQ(rig.Object(0, row).Changed, 1);
    EXPECT_EQ(rig.Watch(0, row).AfterSize, static_cast<int>(expected.size()));
    EXPECT_EQ(rig.Snapshot(rig.Watch(0, row), "_a"), expected);
    EXPECT_EQ(rig.Object(0, row + 1).Changed, 999) << "a missing file is a failed fetch";
}

TEST_F(ChangeDetectionTest, LargePageIsKeptWholeAndTheBodyCapFailsIt) {
    // 3 MiB of 'x' with a letter every 997 bytes, so a truncated copy would give a different
    // digest.
    std::string big(3 * 1024 * 1024, 'x');
    for (std::size_t i = 0; i < big.size(); i += 997) {
        big[i] = static_cast<char>('a' + i % 26);
    }
    const int row = AddPage("/big", ScanEntireFile, "small");
    server.SetBody("/big", big);

    ScanAt(9);
    // The digest and the snapshot cover all 3 MiB, so nothing was cut short.
    EXPECT_EQ(rig.Watch(0, row).MD5, Md5Hex(big));
    EXPECT_EQ(rig.Snapshot(rig.Watch(0, row), "_a"), big);

    // A cap of 1 MiB below the 3 MiB body makes the next fetch fail instead of cutting the body.
    rig.Client.SetMaxBodyBytes(1024 * 1024);
    ScanAt(10);
    EXPECT_EQ(rig.Object(0, row).Changed, 999);
}

// The digest of a visible-text watch as adding it with this first content leaves it.
std::string VisibleDigest(const TWatch& watch, const std::string& page) {
    // Runs the same visible-text filter as the scan, with the watch's address and filters, over
    // the page as added.
    const FilteredText text = FilteredVisibleText(page, {}, watch.Address, FiltersOf(watch));
    // A filter failure yields an empty string instead of a digest.
    return text.Failure.empty() ? Md5Hex(text.Text) : std::string();
}

TEST_F(ChangeDetectionTest, VisibleTextSeesTextAndKeepsTheWholePageLikeTextBetweenTags) {
    const std::string added = "<div id=main><p>Opening <b>hours</b></p></div>";
    // Attributes, line breaks, runs of spaces, a comment and a script all differ, yet the test
    // expects no change, so the visible text is still "Opening hours".
    const std::string markup = "<div id=main class=x>\n <p>Opening   hours</p><!-- v2 --></div>"
                               "<script>var session = 7;</script>";
    // Here the visible text itself grows, to "Opening hours: 9-17".
    const std::string text = "<div id=main><p>Opening hours: 9-17</p></div>";
    const int same = AddPage("/markup", ScanVisibleText, added);
    const int changed = AddPage("/text", ScanVisibleText, added);
    for (const int row : {same, changed}) {
        // Both watches get the digest that adding them with the first content would have left.
        rig.Watch(0, row).MD5 = VisibleDigest(rig.Watch(0, row), added);
    }
    server.SetBody("/markup", markup);
    server.SetBody("/text", text);
    const TWatchObject sameBefore = rig.Object(0, same);
    QSignalSpy sounds(&rig.Engine, &Scanner::NotifySound);

    ScanAt(11);

    ExpectUnchanged(same, sameBefore, 11);
    ExpectFirstChange(changed, added, text, 11);
    // The digest covers only the visible text, with tags and the inner <b> gone.
    EXPECT_EQ(rig.Watch(0, changed).MD5, Md5Hex("Opening hours: 9-17"));
    EXPECT_EQ(rig.Snapshot(rig.Watch(0, changed), "_a"), text) << "the whole page as fetched";
    // AddressMD5 is the digest of the address followed by "4", the same number NotifySound reports
    // for this rule.
    EXPECT_EQ(rig.Watch(0, changed).AddressMD5, Md5Hex(server.Url("/text") + "4"));
    ASSERT_EQ(sounds.count(), 1);
    EXPECT_EQ(sounds.at(0).at(0).toInt(), 4);
}

TEST_F(ChangeDetectionTest, FailuresRecordTheirReasonAndCountUntilASuccessClearsThem) {
    server.SetReply("/missing", PageReply::Error(404, "<h1>Not here</h1>"));
    server.SetBody("/empty", "");
    server.SetBody("/moved-region", "<div id=other>text</div>");
    server.SetBody("/hand-edited", "<div id=main>text</div>");
    // Each case names a page, the region selector its watch uses (empty for none) and the reason
    // the failure must record.
    const struct {
        const char* path;
        const char* region;
        std::string reason;
    } cases[] = {
        {"/missing", "", "HTTP 404 Not Found"},
        {"/empty", "", "empty page"},
        {"/moved-region", "#main", "region not found"},
        {"/hand-edited", "#main >",
         "the region selector does not parse: nothing after \">\" at "
         "character 8"},
    };
    const std::string added = "<div id=main>text</div>";
    for (const auto& c : cases) {
        const int row = AddPage(c.path, ScanVisibleText, added);
        rig.Watch(0, row).Region = c.region;
        // The digest of "text", which the "#main" region of the added page holds.
        rig.Watch(0, row).MD5 = Md5Hex("text");
    }
    const auto snapshots = FolderContents(rig.DataFolder);

    for (int scan = 1; scan <= 2; ++scan) {
        // Two scans, at minutes 21 and 22, so Failures must count 1 and then 2 for each watch.
        ScanAt(20 + scan);
        for (int row = 1; row <= 4; ++row) {
            const auto& c = cases[row - 1];
            const TWatchObject& object = rig.Object(0, row);
            EXPECT_EQ(object.Changed, 999) << c.path;
            EXPECT_EQ(rig.Row(0, row).Cells[ColSortKey], "?") << c.path;
            EXPECT_EQ(object.Watch.LastError, StampAt(20 + scan) + " " + c.reason) << c.path;
            EXPECT_EQ(object.Watch.Failures, scan) << c.path;
            EXPECT_EQ(object.Watch.MD5, Md5Hex("text")) << "the digest stays: " << c.path;
            // Failures leave the digest, LastScan, the log and the snapshot folder as they were.
            EXPECT_EQ(object.Watch.LastScan, AddedStamp) << c.path;
        }
        EXPECT_EQ(rig.Engine.FailedFetches(), 4);
        EXPECT_EQ(rig.Log.Lines(), LogWith({}));
        EXPECT_EQ(FolderContents(rig.DataFolder), snapshots);
    }

    // The first three pages now answer the added content again.
    for (const char* path : {"/missing", "/empty", "/moved-region"}) {
        server.SetBody(path, added);
    }
    // Row 4 is the hand-edited watch; its selector is made valid.
    rig.Watch(0, 4).Region = "#main";
    // One successful scan clears LastError and Failures; the content matches the kept digest, so
    // Changed goes to 0.
    ScanAt(30);
    for (int row = 1; row <= 4; ++row) {
        const TWatch& watch = rig.Watch(0, row);
        EXPECT_EQ(rig.Object(0, row).Changed, 0) << watch.Address;
        EXPECT_EQ(watch.LastError, "") << watch.Address;
        EXPECT_EQ(watch.Failures, 0) << watch.Address;
        EXPECT_EQ(watch.LastScan, StampAt(30)) << watch.Address;
    }
}

// A scripted source in place of a server, so the test finishes the fetch itself with a chosen
// content type.
TEST(ChangeDetectionCharsetTest, TheVisibleTextIsReadInTheCharsetOfTheReply) {
    ScriptedContentSource source;
    ScanRig rig(&source);
    const QByteArray address = "http://cyrillic.test/";
    TWatchObject object = AddedWatch(address.toStdString(), ScanVisibleText, "x");
    // The kept digest must equal that of the decoded reply for Changed to stay 0, so decoding with
    // the wrong charset would show as a change.
    object.Watch.MD5 = Md5Hex("\xD0\x9F\xD1\x80\xD0\xB8");
    const int row = AddRow(rig.Model.Tab(0), object);
    QSignalSpy finished(&rig.Engine, &Scanner::ScanFinished);
    // ScanAllTabs only starts the scan; the wait runs until the source holds a pending fetch for
    // the address.
    ASSERT_TRUE(rig.Engine.ScanAllTabs());
    ASSERT_TRUE(QTest::qWaitFor([&] { return source.Latest(address) != nullptr; }));

    // "При" in Windows-1251, declared only by the reply's header.
    FetchResult result = FetchResult::Success("<p>\xCF\xF0\xE8</p>");
    result.ContentType = "text/html; charset=windows-1251";
    // Finishing that fetch lets the scan go on and end, which the ScanFinished spy waits for up to
    // 10 s.
    source.Latest(address)->Fetch->Finish(result);

    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(rig.Object(0, row).Changed, 0) << rig.Watch(0, row).LastError;
    EXPECT_EQ(rig.Watch(0, row).LastError, "");
}

} // namespace
} // namespace zelmox::test

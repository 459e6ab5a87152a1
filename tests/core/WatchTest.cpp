/*
 * Tests the helpers for a single watch: time stamps, ResetWatch, failure counting, the last-check
 * time, the bounded change history, the address digest and its validation, and snapshot file
 * names. FakeClock fixes the time so stamps are exact, while SystemClock is checked only for the
 * stamp's shape. The snapshot tests show that a file name is built from the stored or computed
 * digest plus a suffix and an extension taken from the address.
 */
#include "core/list/Watch.h"

#include "CoreTestUtil.h"
#include "FakeClock.h"
#include "core/base/Clock.h"
#include "core/filters/FilteredText.h"
#include "core/list/Section.h"
#include "core/rules/Digest.h"
#include "core/rules/ScanRules.h"
#include "core/snapshots/Snapshot.h"

#include <gtest/gtest.h>
#include <limits>
#include <regex>
#include <string>

namespace zelmox {
namespace {

using test::MakeWatch;

TEST(TimeStampTest, FormatsWithLeadingZerosAndDotBeforeSeconds) {
    test::FakeClock clock({2007, 2, 3, 9, 5, 9});
    EXPECT_EQ(GetTimeStamp(clock), "2007/02/03 09:05.09");
    clock.Set({2010, 12, 31, 23, 59, 59});
    EXPECT_EQ(GetTimeStamp(clock), "2010/12/31 23:59.59");
    clock.Set({2024, 1, 1, 0, 0, 0});
    EXPECT_EQ(GetTimeStamp(clock), "2024/01/01 00:00.00");

    // The real clock's time cannot be known, so only the stamp's form is matched.
    const std::regex form(R"(\d{4}/\d\d/\d\d \d\d:\d\d\.\d\d)");
    EXPECT_TRUE(std::regex_match(GetTimeStamp(SystemClock()), form));
}

TEST(WatchTest, ResetWatchClearsStateButKeepsAddedBeforeChangeAndLists) {
    TWatchObject object = MakeWatch("http://host/page", "Title", ScanKeywords);
    object.Highlighted = true;
    object.Changed = 3;
    object.Watch.LastScan = "2007/02/03 09:05.07";
    object.Watch.LastChange = "2007/02/02 12:00.41";
    object.Watch.BeforeChange = "2007/02/01 10:00.00";
    object.Watch.MD5 = "900150983cd24fb0d6963f7d28e17f72";
    object.Watch.Keyword = {"deadline", "release"};
    object.Watch.Manual = 1;
    object.Watch.OriginalSize = 10;
    object.Watch.BeforeSize = 11;
    object.Watch.AfterSize = 12;
    object.ChangeHistory = {"2007/02/02 12:00.41"};

    ResetWatch(object);

    // The expected object is a default one carrying just the fields ResetWatch keeps: Added from
    // MakeWatch, BeforeChange, the keywords and the history.
    TWatchObject expected;
    expected.Watch.Added = "2007/02/01 18:30.05";
    expected.Watch.BeforeChange = "2007/02/01 10:00.00";
    expected.Watch.Keyword = {"deadline", "release"};
    expected.ChangeHistory = {"2007/02/02 12:00.41"};
    EXPECT_EQ(object, expected);
}

TEST(WatchTest, ResetWatchKeepsTheFiltersAndForgetsTheLastFailure) {
    TWatchObject object = MakeWatch("http://host/page", "Title", ScanVisibleText);
    TWatch& watch = object.Watch;
    watch.Region = "#main";
    watch.Exclude = ".ad";
    watch.Ignore = {"\\d+"};
    watch.LinkTargets = 1;
    watch.Render = 1;
    watch.LastError = "2007/02/03 09:05.07 region not found";
    watch.Failures = 2;

    ResetWatch(object);

    // Region, exclude, ignore patterns and link targets all survive the reset, as does Render.
    EXPECT_EQ(FiltersOf(watch), (TextFilters{"#main", ".ad", {"\\d+"}, true}));
    EXPECT_EQ(watch.Render, 1);
    EXPECT_EQ(watch.LastError, "");
    EXPECT_EQ(watch.Failures, 0);
}

TEST(WatchTest, FailuresInARowCountUpToTheLargestNumberAndASuccessForgetsThem) {
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    const test::FakeClock clock({2007, 2, 3, 9, 5, 9});
    WatchRow row{MakeWatch("http://host/page"), {}};
    // The largest int32 stays at its value instead of wrapping, so a long run of failures never
    // turns negative.
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {0, 1}, {41, 42}, {most - 1, most}, {most, most}};
    for (const auto& [before, after] : cases) {
        row.Object.Watch.Failures = before;
        RecordFailedFetch(row, "host not found", clock);
        EXPECT_EQ(row.Object.Watch.Failures, after) << before;
        // Each failure prefixes the clock's stamp to the message and marks the watch as failed.
        EXPECT_EQ(row.Object.Watch.LastError, "2007/02/03 09:05.09 host not found");
        EXPECT_EQ(row.Object.Changed, ChangedFailed);
    }
    // One successful fetch clears both the count and the message.
    RecordFetchedContent(row, {}, 10, clock);
    EXPECT_EQ(row.Object.Watch.Failures, 0);
    EXPECT_EQ(row.Object.Watch.LastError, "");
}

// The row and the information page give one time for the last check: a failure since the last
// success is the later one, and a list read again shows it too.
TEST(WatchTest, TheLastCheckIsTheLastFailureWhereOneCameAfterTheLastSuccess) {
    const std::string success = "2007/02/03 09:05.07";
    const struct {
        const char* lastError;
        const char* lastCheck;
    } cases[] = {{"", "2007/02/03 09:05.07"},
                 {"2007/02/04 10:00.00 HTTP 404 Not Found", "2007/02/04 10:00.00"},
                 {"2007/02/04 10:00.00 ", "2007/02/04 10:00.00"},
                 {"nospace", "2007/02/03 09:05.07"},
                 {"one space", "2007/02/03 09:05.07"}};
    for (const auto& c : cases) {
        TWatchObject object = MakeWatch("http://host/page");
        object.Watch.LastScan = success;
        object.Watch.LastError = c.lastError;
        EXPECT_EQ(LastCheckTime(object.Watch), c.lastCheck) << c.lastError;
        Section section(0, "Default");
        section.AddWatchRow(object, "0");
        // Row 1 is the first watch row, and the list's cell must agree with LastCheckTime.
        EXPECT_EQ(section.Row(1).Cells[ColLastCheck], c.lastCheck) << c.lastError;
    }
}

TEST(WatchTest, ChangeHistoryDropsOldestOnlyAtExactlyTwenty) {
    TWatchObject object;
    for (int i = 1; i <= 20; ++i) {
        AddChangeHistory(object, "s" + std::to_string(i));
    }
    ASSERT_EQ(object.ChangeHistory.size(), 20u);
    EXPECT_EQ(object.ChangeHistory.front(), "s1");

    // At exactly twenty entries, adding drops the oldest, so "s1" goes and "s2" becomes the front.
    AddChangeHistory(object, "s21");
    ASSERT_EQ(object.ChangeHistory.size(), 20u);
    EXPECT_EQ(object.ChangeHistory.front(), "s2");
    EXPECT_EQ(object.ChangeHistory.back(), "s21");

    // A longer list read from a data file is never shortened.
    object.ChangeHistory.assign(25, "old");
    // Entries are dropped only when the size is exactly twenty, so 25 grows to 26.
    AddChangeHistory(object, "new");
    ASSERT_EQ(object.ChangeHistory.size(), 26u);
    EXPECT_EQ(object.ChangeHistory.front(), "old");
    EXPECT_EQ(object.ChangeHistory.back(), "new");
}

TEST(WatchTest, AddressMD5IsDigestOfAddressFollowedByDecimalScanType) {
    TWatch watch;
    watch.Address = "http://www.example.com/news.html";
    EXPECT_EQ(ComputeAddressMD5(watch), "0df27c7521d2a4ce6065976e51a436cc");
    watch.ScanType = ScanKeywords;
    // The scan type is appended as decimal text, so type 12 adds the two characters "12".
    EXPECT_EQ(ComputeAddressMD5(watch), MD5Print(MD5String(watch.Address + "3")));
    watch.ScanType = 12;
    EXPECT_EQ(ComputeAddressMD5(watch), MD5Print(MD5String(watch.Address + "12")));
}

TEST(WatchTest, DigestTextIsExactlyThirtyTwoHexDigits) {
    EXPECT_TRUE(IsDigestText("0df27c7521d2a4ce6065976e51a436cc"));
    // Length must be exactly 32 and every character a hex digit; path-like text of the right
    // length still fails.
    EXPECT_FALSE(IsDigestText(""));
    EXPECT_FALSE(IsDigestText("0df27c7521d2a4ce6065976e51a436c"));
    EXPECT_FALSE(IsDigestText("0df27c7521d2a4ce6065976e51a436cc0"));
    EXPECT_FALSE(IsDigestText("0df27c7521d2a4ce6065976e51a436cg"));
    EXPECT_FALSE(IsDigestText("../../0df27c7521d2a4ce6065976e51"));
}

TEST(SnapshotTest, ExtensionKeepsOnlyKnownExtensionsInTheirOwnCase) {
    const std::pair<std::string, std::string> cases[] = {
        {"http://host/", ".html"},
        {"http://www.host.com/", ".html"},
        {"http://host/files/report.pdf?x=1", ".html"},
        {"http://host/files/Report.PDF", ".PDF"},
        {"http://host/files/report.pdf", ".pdf"},
        {"http://host/pictures/Photo.JpG", ".JpG"},
        {"D:\\docs\\sheet.xls", ".xls"},
        {"D:\\docs\\notes.txt", ".html"},
        {"D:\\old.zip\\readme", ".html"},
        {"C:file", ".html"},
        {"", ".html"},
    };
    for (const auto& [address, expected] : cases) {
        EXPECT_EQ(SnapshotExtension(address), expected) << "address: " << address;
    }
}

TEST(SnapshotTest, FileNameJoinsFolderDigestSuffixAndExtension) {
    const TWatchObject object = MakeWatch("http://host/files/Report.PDF");
    const std::string md5 = ComputeAddressMD5(object.Watch);
    // The suffixes _x, _b and _a name the original, before and after versions.
    EXPECT_EQ(SnapshotFileName("/data/", object.Watch, SuffixOriginal), "/data/" + md5 + "_x.PDF");
    EXPECT_EQ(SnapshotFileName("/data/", object.Watch, SuffixBefore), "/data/" + md5 + "_b.PDF");
    EXPECT_EQ(SnapshotFileName("/data/", object.Watch, SuffixAfter), "/data/" + md5 + "_a.PDF");

    // A stored digest text is used as it is, even when it is not the address's.
    TWatch stored = object.Watch;
    stored.AddressMD5 = "ffffffffffffffffffffffffffffffff";
    EXPECT_EQ(SnapshotFileName("/data/", stored, SuffixAfter),
              "/data/ffffffffffffffffffffffffffffffff_a.PDF");
}

// A stored digest that is not valid digest text is replaced by the computed one, so the name stays
// one plain file inside the folder.
TEST(SnapshotTest, CraftedAddressMD5NeverLeavesTheDataFolder) {
    for (const std::string crafted :
         {"../../etc/passwd", "a/b", "..", "", "/abs", "0df27c7521d2a4ce6065976e51a436c/"}) {
        TWatch watch = MakeWatch("http://host/page.html").Watch;
        watch.AddressMD5 = crafted;
        const std::string name = SnapshotFileName("/data/", watch, SuffixAfter);
        ASSERT_EQ(name.rfind("/data/", 0), 0u) << crafted;
        const std::string rest = name.substr(6);
        EXPECT_EQ(rest.find('/'), std::string::npos) << crafted;
        EXPECT_EQ(rest.find(".."), std::string::npos) << crafted;
        EXPECT_EQ(rest, ComputeAddressMD5(watch) + "_a.html") << crafted;
    }
}

} // namespace
} // namespace zelmox

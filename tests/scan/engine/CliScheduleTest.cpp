// zelmox-cli's due scans, and the changes of a list through set and remove.
#include "CliTestSupport.h"
#include "core/snapshots/SnapshotHistory.h"

#include <functional>
#include <sstream>

namespace zelmox::test {
namespace {

class CliScheduleTest : public CliTest {
protected:
    // A watch checked just now, every `minutes`.
    TWatchObject CheckedNow(const std::string& path, std::int32_t minutes) {
        TWatchObject object = Page(path, "same");
        // Stamped from the system clock when built, so a --due run moments later sees this watch
        // as just checked.
        object.Watch.LastScan = GetTimeStamp(SystemClock());
        object.Watch.Interval = minutes;
        return object;
    }

    SectionModel Saved() {
        SectionModel saved;
        // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
        // void; a failed load still returns the model, empty.
        EXPECT_TRUE(LoadData(saved, file).Ok);
        return saved;
    }
};

TEST_F(CliScheduleTest, ScanDueFetchesOnlyTheWatchesWhoseTimeHasCome) {
    // /fresh is due only after a day, /old keeps the stamp Page gives it, and /settings has
    // interval 0, which is what --every default writes in the set test below.
    WriteList(file, {{"Default",
                      {CheckedNow("/fresh", 24 * 60), Page("/old", "same"),
                       CheckedNow("/settings", 0)}}});
    for (const char* path : {"/fresh", "/old", "/settings"}) {
        server.SetBody(path, "same");
    }
    // Only /old should be fetched: /fresh's day has not passed, and /settings, checked just now,
    // is not yet due because the 15 minutes its message names have not passed.
    const CliResult due = Run({"scan", file, "--due", "--data-dir", dataDir});
    ASSERT_TRUE(due.Finished);
    EXPECT_EQ(due.ExitCode, 0) << due.Err;
    EXPECT_EQ(server.Hits("/fresh"), 0);
    EXPECT_EQ(server.Hits("/old"), 1) << "last checked in 2007";
    EXPECT_EQ(server.Hits("/settings"), 0) << "15 minutes have not passed";
    // The due run saves the list without touching a watch's interval.
    EXPECT_EQ(Saved().Tab(0).Row(1).Object.Watch.Interval, 24 * 60);

    // Without --due every watch is fetched, so 3 hits on top of the 1 above make the 4 counted.
    const CliResult all = Run({"scan", file, "--data-dir", dataDir});
    EXPECT_EQ(all.ExitCode, 0) << all.Err;
    EXPECT_EQ(server.TotalHits(), 4);
}

TEST_F(CliScheduleTest, AddKeepsItsIntervalAndSetChangesOnlyWhatItIsGiven) {
    server.SetBody("/a", "<p>a</p>");
    const CliResult added =
        Run({"add", file, server.Url("/a"), "--every", "2h", "--data-dir", dataDir});
    ASSERT_EQ(added.ExitCode, 0) << added.Err;
    // 2h is stored in minutes, 2 × 60 = 120, and the file carries it as an Interval line ending in
    // CRLF.
    EXPECT_EQ(Saved().Tab(0).Row(1).Object.Watch.Interval, 120);
    EXPECT_NE(ReadFile(file).find("Interval=120\r\n"), std::string::npos);

    // The reference that each case's changes are applied to, in turn.
    const TWatch before = Saved().Tab(0).Row(1).Object.Watch;
    const struct {
        std::vector<std::string> options;
        std::function<void(TWatch&)> expected;
    } cases[] = {
        {{"--every", "1d"}, [](TWatch& w) { w.Interval = 1440; }},
        {{"--description", "prices"}, [](TWatch& w) { w.Description = "prices"; }},
        {{"--seen-before", "4"}, [](TWatch& w) { w.SeenBefore = 4; }},
        {{"--every", "default", "--region", "p"},
         [](TWatch& w) {
             // Interval 0 is how --every default is stored; the last check of the test shows the
             // file then holds no Interval line.
             w.Interval = 0;
             w.Region = "p";
         }},
        {{"--scan-type", "4", "--ignore", "\\d+"},
         [](TWatch& w) {
             w.ScanType = 4;
             w.Ignore = {"\\d+"};
             // Recomputed only after ScanType and Ignore are set, so the expected digest is that
             // of the changed watch.
             w.AddressMD5 = ComputeAddressMD5(w);
             // A new scan type clears what earlier scans recorded: both stamps go back to n/a, and
             // the digest and both sizes are emptied.
             w.LastScan = "n/a";
             w.LastChange = "n/a";
             w.MD5.clear();
             w.BeforeSize = 0;
             w.AfterSize = 0;
         }},
    };
    // Never reset between cases, so each case also checks the earlier ones: a set must leave every
    // field it was not given as the previous run left it.
    TWatch expected = before;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        // Each set runs twice, naming the watch first by its number and then by its address, so
        // the second run repeats the first and must change nothing more.
        for (const std::string& watch : {std::string("#1"), server.Url("/a")}) {
            std::vector<std::string> arguments = {"set", file, watch};
            arguments.insert(arguments.end(), c.options.begin(), c.options.end());
            const CliResult set = Run(arguments);
            ASSERT_EQ(set.ExitCode, 0) << set.Err;
        }
        c.expected(expected);
        const TWatch saved = Saved().Tab(0).Row(1).Object.Watch;
        // A new scan type starts the watch afresh from the time of the change.
        expected.Added = saved.ScanType == before.ScanType ? before.Added : saved.Added;
        // Whole watches are compared, so any field changed without being given fails here.
        EXPECT_EQ(saved, expected);
    }
    EXPECT_EQ(ReadFile(file).find("Interval="), std::string::npos) << "written only when set";
}

TEST_F(CliScheduleTest, RemoveTakesTheWatchNamedByItsLineOrAddressAndNothingElse) {
    // The empty section's placeholder row is no line of list, nor a number.
    WriteList(file, {{"Default", {Page("/a", "a"), Page("/b", "b")}},
                     {"Empty", {}},
                     {"More", {Page("/c", "c"), Page("/b", "b")}}});
    std::istringstream listed(Run({"list", file}).Out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(listed, line);) {
        lines.push_back(line);
    }
    // Four lines for four watches: the Empty section's placeholder row lists nothing, so More's /c
    // is the third line and therefore #3.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[2].starts_with("More\t")) << lines[2];
    EXPECT_NE(lines[2].find(server.Url("/c")), std::string::npos) << lines[2];
    // #0 and #5 fall outside #1 to #4, #x is no number, the unknown address names no watch, and /b
    // is in two sections so its address is ambiguous; each must exit 1 and leave the file's bytes
    // unchanged.
    const struct {
        std::string watch;
        int exitCode;
        const char* message;
    } wrong[] = {{"#0", 1, "#1 to #4"},
                 {"#5", 1, "#1 to #4"},
                 {"#x", 1, "#1 to #4"},
                 {"http://elsewhere/", 1, "no watch of the list"},
                 {server.Url("/b"), 1, "name one by its number"}};
    const std::string original = ReadFile(file);
    for (const auto& c : wrong) {
        const CliResult result = Run({"remove", file, c.watch});
        EXPECT_EQ(result.ExitCode, c.exitCode) << c.watch;
        EXPECT_NE(result.Err.find(c.message), std::string::npos) << result.Err;
        EXPECT_EQ(ReadFile(file), original) << c.watch;
    }

    // #3 is More's /c, as the listing showed; then /a goes by address, as only one watch has that
    // address.
    ASSERT_EQ(Run({"remove", file, "#3"}).ExitCode, 0);
    ASSERT_EQ(Run({"remove", file, server.Url("/a")}).ExitCode, 0);
    const SectionModel saved = Saved();
    EXPECT_EQ(saved.Tab(0).Row(1).Object.Watch.Address, server.Url("/b"));
    // Default keeps only /b, and More, still Tab(2) because the Empty section stays, keeps only
    // its /b.
    EXPECT_EQ(saved.Tab(0).RowCount(), 2);
    EXPECT_EQ(saved.Tab(2).Row(1).Object.Watch.Address, server.Url("/b"));
    EXPECT_EQ(saved.Tab(2).RowCount(), 2);
}

// remove also deletes the watch's copies and history, but not copies another watch still names.
TEST_F(CliScheduleTest, RemoveDeletesTheCopiesNoOtherWatchShares) {
    const TWatchObject alone = Page("/a", "a");
    const TWatchObject shared = Page("/b", "b");
    WriteList(file, {{"Default", {alone, shared}}, {"More", {shared}}});
    // For each of the three snapshot suffixes, whether that file of the watch exists in the data
    // folder.
    const auto copies = [this](const TWatch& watch) {
        std::vector<bool> present;
        for (const std::string_view suffix : {SuffixOriginal, SuffixBefore, SuffixAfter}) {
            present.push_back(std::filesystem::exists(SnapshotFileName(dataDir, watch, suffix)));
        }
        return present;
    };
    const std::vector<bool> all(3, true);
    const std::vector<bool> none(3, false);
    // The history takes the files in when first asked for the watch's versions.
    ASSERT_EQ(Run({"history", file, "#1", "--data-dir", dataDir}).ExitCode, 0);
    // Checked first, so the check at the end cannot pass merely because no versions were ever
    // recorded.
    ASSERT_TRUE(SnapshotHistory(dataDir).HasVersions(SnapshotStem(alone.Watch)));

    // #1 is the /a watch, then the /b watch of Default.
    for (int removal = 0; removal < 2; ++removal) {
        // Removing #1 twice works because numbers shift: once /a is gone, Default's /b becomes #1.
        const CliResult removed = Run({"remove", file, "#1", "--data-dir", dataDir});
        ASSERT_EQ(removed.ExitCode, 0) << removed.Err;
    }

    EXPECT_EQ(copies(alone.Watch), none);
    EXPECT_EQ(copies(shared.Watch), all) << "the watch in More still names them";
    EXPECT_FALSE(SnapshotHistory(dataDir).HasVersions(SnapshotStem(alone.Watch)));
    // Only More's /b remains.
    EXPECT_EQ(Saved().WatchCount(), 1);
}

} // namespace
} // namespace zelmox::test

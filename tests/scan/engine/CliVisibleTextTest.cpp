// zelmox-cli's commands for the visible-text rule and what a scan tells of failures and of a run
// that is not saved, end to end against the local test server.
#include "CliTestSupport.h"
#include "core/filters/FilteredText.h"

#include <QFileInfo>

namespace zelmox::test {
namespace {

// A page on which the filters matter: a menu outside main, an ad paragraph, a time stamp and a
// relative link.
const std::string NewsPage = "<html><body><nav>Menu</nav><main><p>Story one</p>"
                             "<p class=\"ad\">Buy now</p><p>Updated 12:01</p>"
                             "<a href=\"/more\">more</a></main></body></html>";

// Each snapshot file of a folder with its bytes and its time of last change.
std::map<std::string, std::pair<std::string, QDateTime>> SnapshotState(const std::string& folder) {
    std::map<std::string, std::pair<std::string, QDateTime>> state;
    for (const auto& [name, bytes] : FolderContents(folder)) {
        // The modification time is kept beside the bytes, so rewriting a file with the same bytes
        // still shows as a change.
        state[name] = {bytes, QFileInfo(Q(folder + name)).lastModified()};
    }
    return state;
}

TEST_F(CliTest, AddKeepsTheDigestOfTheFilteredTextInTheLastSection) {
    WriteList(file, {{"Default", {Page("/old", "old")}}, {"Last", {}}});
    server.SetBody("/news", NewsPage);
    const std::string address = server.Url("/news");
    // Region, exclude selector, ignore patterns and link targets, as both the add and text
    // commands below are given them.
    const TextFilters filters{"main", ".ad", {"Updated \\d+:\\d+"}, true};

    // Scan type 4 is the visible-text type the filter options require; the watch goes to the last
    // section, Last.
    const CliResult added =
        Run({"add", file, address, "--scan-type", "4", "--region", "main", "--exclude", ".ad",
             "--ignore", "Updated \\d+:\\d+", "--link-targets", "--data-dir", dataDir});
    // text fetches the page and prints what these filters leave, to compare with what the watch
    // digests.
    const CliResult shown = Run({"text", address, "--region", "main", "--exclude", ".ad",
                                 "--ignore", "Updated \\d+:\\d+", "--link-targets"});

    ASSERT_TRUE(added.Finished && shown.Finished);
    EXPECT_EQ(added.ExitCode, 0) << added.Err;
    EXPECT_EQ(added.Err, "");
    SectionModel saved;
    ASSERT_TRUE(LoadData(saved, file).Ok);
    EXPECT_EQ(saved.Tab(0).WatchCount(), 1);
    ASSERT_EQ(saved.Tab(1).WatchCount(), 1);
    const TWatch& watch = saved.Tab(1).Row(1).Object.Watch;
    EXPECT_EQ(watch.ScanType, ScanVisibleText);
    EXPECT_EQ(FiltersOf(watch), filters);
    EXPECT_EQ(watch.Manual, 0);
    // AfterSize is the length of the raw page, not of the filtered text.
    EXPECT_EQ(watch.AfterSize, static_cast<int>(NewsPage.size()));
    // FilteredVisibleText with the same filters must yield the text whose MD5 the watch stores.
    const std::string text = FilteredVisibleText(NewsPage, {}, address, filters).Text;
    EXPECT_EQ(watch.MD5, Md5Hex(text));
    EXPECT_EQ(shown.ExitCode, 0) << shown.Err;
    EXPECT_EQ(shown.Out, text + "\n") << "text prints what the watch digests";
    EXPECT_EQ(shown.Out.find("Buy"), std::string::npos);
    EXPECT_EQ(shown.Out.find("12:01"), std::string::npos);
    // With --link-targets the relative /more link shows as the full address on the test server.
    EXPECT_NE(shown.Out.find(server.Url("/more")), std::string::npos);
    // The snapshot keeps the raw page, markup included, with a CRLF appended.
    EXPECT_EQ(ReadFile(dataDir + watch.AddressMD5 + "_a.html"), NewsPage + "\r\n");
}

TEST_F(CliTest, AddTakesDescriptionKeywordsAndCreatesTheFile) {
    server.SetBody("/page", "<title>Own title</title>price");

    // Scan type 3 needs at least one --keyword, and repeated keywords are kept in order.
    const CliResult described =
        Run({"add", file, server.Url("/page"), "--description", "Mine", "--scan-type", "3",
             "--keyword", "price", "--keyword", "sale", "--data-dir", dataDir});
    // The same address is added again as a second watch, this one named by the page title.
    const CliResult titled = Run({"add", file, server.Url("/page"), "--data-dir", dataDir});

    ASSERT_TRUE(described.Finished && titled.Finished);
    EXPECT_EQ(described.ExitCode, 0) << described.Err;
    EXPECT_EQ(titled.ExitCode, 0) << titled.Err;
    SectionModel saved;
    ASSERT_TRUE(LoadData(saved, file).Ok);
    ASSERT_EQ(saved.WatchCount(), 2);
    const TWatch& keywords = saved.Tab(0).Row(1).Object.Watch;
    EXPECT_EQ(keywords.Description, "Mine");
    EXPECT_EQ(keywords.ScanType, ScanKeywords);
    EXPECT_EQ(keywords.Keyword, (std::vector<std::string>{"price", "sale"}));
    EXPECT_EQ(saved.Tab(0).Row(2).Object.Watch.Description, "Own title");
}

TEST_F(CliTest, AddRefusesFiltersThatDoNotParseAndTouchesNothing) {
    WriteList(file, {{"Default", {Page("/old", "old")}}});
    const std::string before = ReadFile(file);
    const auto snapshots = FolderContents(dataDir);
    server.SetBody("/page", "page");
    // Each case pairs options with text the error must name: filters that do not parse, an unknown
    // scan type, type 3 without keywords, line breaks, filters without type 4, and session names
    // that lack --render, are empty, or hold a separator, a leading dot or control characters.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--region", "div["}, "--region \"div[\""},
        {{"--exclude", "p >"}, "--exclude \"p >\""},
        {{"--ignore", "(unclosed"}, "--ignore \"(unclosed\""},
        {{"--ignore", "a\x1b[2J"}, "\\x1b[2J"},
        {{"--ignore", "(\x1b]0;owned\x07"}, "missing ): (\\x1b]0;owned\\x07"},
        {{"--scan-type", "5"}, "--scan-type"},
        {{"--scan-type", "3"}, "--keyword"},
        {{"--description", "two\nlines"}, "line break"},
        {{"--region", "p"}, "need --scan-type 4"},
        {{"--exclude", "p", "--scan-type", "2"}, "need --scan-type 4"},
        {{"--ignore", "x", "--scan-type", "1"}, "need --scan-type 4"},
        {{"--link-targets"}, "need --scan-type 4"},
        {{"--session", "bank"}, "--session needs --render"},
        {{"--render", "--session", "up/../bank"}, "path separator"},
        {{"--render", "--session", ".bank"}, "dot"},
        {{"--render", "--session", "a\x1b[2J"}, "control characters"},
        {{"--render", "--session", ""}, "needs a name"},
        {{"--must-contain", "two\nlines"}, "line break"},
    };
    for (const auto& [options, named] : cases) {
        std::vector<std::string> arguments = {"add", file, server.Url("/page"), "--data-dir",
                                              dataDir};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const CliResult result = Run(arguments);
        ASSERT_TRUE(result.Finished);
        EXPECT_EQ(result.ExitCode, 2) << named;
        EXPECT_NE(result.Err.find(named), std::string::npos) << result.Err;
        // Even when a bad option holds an escape byte, the message shows it written out, never
        // raw.
        EXPECT_EQ(result.Err.find('\x1b'), std::string::npos);
    }
    // An address holding a line break, and an empty address, are refused as well.
    for (const std::string& address : {server.Url("/page\r\nAddress=/etc/passwd"), std::string()}) {
        const CliResult result = Run({"add", file, address, "--data-dir", dataDir});
        ASSERT_TRUE(result.Finished);
        EXPECT_EQ(result.ExitCode, 2) << address;
        EXPECT_NE(result.Err.find("the address"), std::string::npos) << result.Err;
    }
    // Every refusal comes before any change: list bytes, snapshots and the server's hit count are
    // as they were.
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(FolderContents(dataDir), snapshots);
    EXPECT_EQ(server.Hits("/page"), 0);
}

TEST_F(CliTest, AddOfAPageThatCannotBeFetchedAddsAManualWatchAndTellsWhy) {
    // A 404 for the web page, plus a local path that does not exist.
    server.SetReply("/gone", PageReply::Error(404, "not here"));
    const std::string missingFile = root.File("no-such-file.txt");

    const CliResult web = Run({"add", file, server.Url("/gone"), "--data-dir", dataDir});
    const CliResult local = Run({"add", file, missingFile, "--data-dir", dataDir});

    ASSERT_TRUE(web.Finished && local.Finished);
    EXPECT_EQ(web.ExitCode, 1);
    EXPECT_EQ(web.Err.rfind(server.Url("/gone") + ": ", 0), 0u) << web.Err;
    EXPECT_NE(web.Err.find("404"), std::string::npos) << web.Err;
    EXPECT_EQ(local.ExitCode, 1);
    EXPECT_EQ(local.Err.rfind(missingFile + ": ", 0), 0u) << local.Err;
    SectionModel saved;
    ASSERT_TRUE(LoadData(saved, file).Ok);
    ASSERT_EQ(saved.WatchCount(), 2);
    // Both are still added, as manual watches with size 0, though each run exits 1 with a message
    // starting with the address.
    for (const int row : {1, 2}) {
        const TWatch& watch = saved.Tab(0).Row(row).Object.Watch;
        EXPECT_EQ(watch.Manual, 1) << row;
        EXPECT_EQ(watch.AfterSize, 0) << row;
    }
}

TEST_F(CliTest, TextPrintsWhatTheFiltersLeaveOfThePage) {
    server.SetBody("/page", "<div id=\"top\">Top</div><main><p>One</p><p class=\"x\">Two</p>"
                            "<p>Seen 3 times</p></main>");
    struct Case {
        std::vector<std::string> Options;
        int ExitCode;
        std::string Out;
        std::string Err;
    };
    const std::string address = server.Url("/page");
    // No filters, a region, a selector list excluding two elements, then two ignore patterns, the
    // second taking the whole line "Two"; a missing region exits 1 and a bad selector exits 2.
    const Case cases[] = {
        {{}, 0, "Top\nOne\nTwo\nSeen 3 times\n", ""},
        {{"--region", "main"}, 0, "One\nTwo\nSeen 3 times\n", ""},
        {{"--exclude", "p.x, #top"}, 0, "One\nSeen 3 times\n", ""},
        {{"--region", "main", "--ignore", "\\d+ times", "--ignore", "^Tw.$"}, 0, "One\nSeen\n", ""},
        {{"--region", "article"}, 1, "", address + ": region not found\n"},
        {{"--region", "main["}, 2, "", "--region \"main[\""},
    };
    for (const Case& test : cases) {
        std::vector<std::string> arguments = {"text", address};
        arguments.insert(arguments.end(), test.Options.begin(), test.Options.end());
        const CliResult result = Run(arguments);
        ASSERT_TRUE(result.Finished);
        EXPECT_EQ(result.ExitCode, test.ExitCode) << testing::PrintToString(test.Options);
        EXPECT_EQ(result.Out, test.Out) << testing::PrintToString(test.Options);
        // For usage errors only part of the message is checked, as it also carries the usage hint.
        if (test.ExitCode == 2) {
            EXPECT_NE(result.Err.find(test.Err), std::string::npos) << result.Err;
        } else {
            EXPECT_EQ(result.Err, test.Err);
        }
    }
    server.SetReply("/gone", PageReply::Error(500, "broken"));
    const CliResult failed = Run({"text", server.Url("/gone")});
    EXPECT_EQ(failed.ExitCode, 1);
    EXPECT_EQ(failed.Err.rfind(server.Url("/gone") + ": ", 0), 0u) << failed.Err;
}

TEST_F(CliTest, LearnProposesAnIgnorePatternForATimeStampAndNothingForAStablePage) {
    // Each fetch gets a new minute (hit 1 gives 10:01, hit 2 gives 10:02), so only the time stamp
    // differs between loads.
    server.Route("/clock", [](int hit) {
        return PageReply::Ok("<p>Headline</p><p>It's 10:0" + std::to_string(hit) + " now</p>");
    });
    // Text of the body itself, which no element short of the whole page holds.
    server.Route("/quote", [](int hit) {
        // Odd hits and even hits give different quotes.
        return PageReply::Ok(std::string("<p>Headline</p>Quote: ") +
                             (hit % 2 == 1 ? "Carpe diem" : "Festina lente"));
    });
    server.SetBody("/stable", "<p>Headline</p><p>Nothing moves</p>");
    server.SetReply("/gone", PageReply::Error(404, "gone"));

    const CliResult clock = Run({"learn", server.Url("/clock"), "--wait", "0"});
    const CliResult stable = Run({"learn", server.Url("/stable"), "--wait", "0", "--fetches", "2"});
    const CliResult gone = Run({"learn", server.Url("/gone"), "--wait", "0"});
    const CliResult quote = Run({"learn", server.Url("/quote"), "--wait", "0", "--fetches", "2"});

    ASSERT_TRUE(clock.Finished && stable.Finished && gone.Finished && quote.Finished);
    EXPECT_EQ(clock.ExitCode, 0) << clock.Err;
    // The proposal is one --ignore option quoted for the shell; the apostrophe of It's is written
    // as '\'' inside the single quotes.
    EXPECT_EQ(
        clock.Out,
        "--ignore 'It\\'\\''s \\d{1,2}:\\d{2}(?::\\d{2}(?:\\.\\d+)?)?(?: ?[AaPp][Mm])? now'\n");
    EXPECT_EQ(clock.Err, "");
    // Three hits: the number of fetches learn makes when --fetches is not given.
    EXPECT_EQ(server.Hits("/clock"), 3);
    EXPECT_EQ(stable.ExitCode, 0) << stable.Err;
    EXPECT_EQ(stable.Out, "");
    EXPECT_EQ(server.Hits("/stable"), 2);
    EXPECT_EQ(gone.ExitCode, 1);
    EXPECT_EQ(gone.Err.rfind(server.Url("/gone") + ": ", 0), 0u) << gone.Err;
    EXPECT_EQ(server.Hits("/gone"), 1) << "the first failure ends the command";
    // Exit 3 with nothing proposed: the changing text is body text that no element short of the
    // whole page holds, so the loads still differ and are listed.
    EXPECT_EQ(quote.ExitCode, 3);
    EXPECT_EQ(quote.Out, "");
    EXPECT_EQ(quote.Err, "Some changes remain with these filters: the loads still differ in these "
                         "lines:\n  Quote: Carpe diem\n  Quote: Festina lente\n");

    // 1 and 11 lie outside what --fetches accepts, so both are usage errors.
    for (const std::string bound : {"1", "11"}) {
        EXPECT_EQ(Run({"learn", server.Url("/stable"), "--fetches", bound}).ExitCode, 2) << bound;
    }
}

TEST_F(CliTest, ImportTakesTheVisibleTextType) {
    server.SetBody("/page", "<p>Visible</p><script>hidden()</script>");
    const std::string list = root.File("import.txt");
    WriteFile(list, server.Url("/page") + "\n");

    const CliResult result = Run({"import", file, list, "--scan-type", "4", "--data-dir", dataDir});

    ASSERT_TRUE(result.Finished);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    SectionModel saved;
    ASSERT_TRUE(LoadData(saved, file).Ok);
    ASSERT_EQ(saved.WatchCount(), 1);
    EXPECT_EQ(saved.Tab(0).Row(1).Object.Watch.ScanType, ScanVisibleText);
    // Only the visible text is digested; the script's content is left out.
    EXPECT_EQ(saved.Tab(0).Row(1).Object.Watch.MD5, Md5Hex("Visible"));
}

TEST_F(CliTest, ScanTellsEachFailedWatchAndListShowsItsReason) {
    // An address holding an escape byte; its failure line must show that byte written out.
    const std::string crafted = server.Url("/evil\x1b[2J");
    WriteList(file, {{"Default", {Page("/same", "same"), Page("/gone", "old")}},
                     {"Other", {AddedWatch(crafted, ScanEntireFile, "x")}}});
    server.SetBody("/same", "same");
    server.SetReply("/gone", PageReply::Error(404, "gone"));

    const CliResult scan = Run({"scan", file, "--data-dir", dataDir});
    const CliResult list = Run({"list", file});

    ASSERT_TRUE(scan.Finished && list.Finished);
    SectionModel saved;
    ASSERT_TRUE(LoadData(saved, file).Ok);
    const std::string goneReason(LastFailureReason(saved.Tab(0).Row(2).Object.Watch));
    const std::string craftedReason(LastFailureReason(saved.Tab(1).Row(1).Object.Watch));
    ASSERT_FALSE(goneReason.empty());
    ASSERT_FALSE(craftedReason.empty());
    const std::string escaped = server.Url("/evil\\x1b[2J");
    // Each failure line gives the address and the same reason the list stores; the counts of the 3
    // watches come last.
    EXPECT_EQ(scan.Err, server.Url("/gone") + ": " + goneReason + "\n" + escaped + ": " +
                            craftedReason + "\n3 watches, 0 changed, 2 failed\n");
    std::vector<std::string> lastColumns;
    std::size_t start = 0;
    // From each line of the list output, takes what follows the last tab, which is the failure
    // reason column.
    for (std::size_t end = list.Out.find('\n'); end != std::string::npos;
         start = end + 1, end = list.Out.find('\n', start)) {
        const std::string line = list.Out.substr(start, end - start);
        lastColumns.push_back(line.substr(line.rfind('\t') + 1));
    }
    // The unchanged watch has no reason; the two failed ones show theirs.
    EXPECT_EQ(lastColumns, (std::vector<std::string>{"", goneReason, craftedReason}));
}

TEST_F(CliTest, ScanWithoutSavingChangesNoSnapshotAndDiffsThePageFetchedNow) {
    WriteList(file, {{"Default", {Page("/page", "old"), Page("/same", "as added")}}});
    server.SetBody("/same", "as added");
    // Bytes and modification times before any run, so a rewrite with the same bytes would still be
    // seen.
    const auto before = SnapshotState(dataDir);
    const std::string address = server.Url("/page");
    const std::string header = "--- " + address + " (previous)\n+++ " + address + " (current)\n";

    // Two runs in turn; since neither saves, each diff is still against "as added", the first
    // snapshot, and never against the page of the run before.
    for (const std::string now : {"two", "three"}) {
        server.SetBody("/page", "<p>" + now + "</p>");
        const CliResult result = Run({"scan", file, "--no-save", "--diff", "--data-dir", dataDir});
        ASSERT_TRUE(result.Finished);
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        EXPECT_EQ(result.Out, "Change: " + address + "\n\n__end of log.\n" + header +
                                  "@@ -1,1 +1,1 @@\n-as added\n+" + now + "\n");
        EXPECT_EQ(SnapshotState(dataDir), before) << "after " << now;
    }
}

TEST_F(CliTest, DiffOfAVisibleTextWatchComparesTheTextItsFiltersKeep) {
    const std::string address = server.Url("/prices");
    // Built by hand rather than with Page so that the watch can carry visible-text filters.
    TWatchObject object;
    TWatch& watch = object.Watch;
    watch.Address = address;
    watch.ScanType = ScanVisibleText;
    watch.Region = "main";
    watch.Exclude = ".ad";
    watch.Ignore = {"at \\d+:\\d+"};
    const std::string first =
        "<main><p>Price 10</p><p>at 9:00</p><p class=\"ad\">Ad 1</p></main><p>Footer 1</p>";
    // Records the first content under a fixed clock, then writes the first snapshots from that
    // content.
    RecordFirstContent(watch, first, FakeClock({2007, 2, 1, 18, 30, 5}));
    WriteInitialSnapshots(dataDir, watch, first);
    SectionModel model;
    AddRow(model.Tab(0), object);
    ASSERT_TRUE(SaveData(model, file).Ok);
    server.SetBody("/prices", "<main><p>Price 12</p><p>at 9:05</p><p class=\"ad\">Ad 2</p></main>"
                              "<p>Footer 2</p>");

    const CliResult result = Run({"scan", file, "--diff", "--data-dir", dataDir});

    ASSERT_TRUE(result.Finished);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    // The filters are summed up before the hunk, and only the price line differs: the time stamp
    // is ignored, the ad excluded and the footer lies outside main.
    EXPECT_EQ(result.Out, "Change: " + address + "\n\n__end of log.\n--- " + address +
                              " (previous)\n+++ " + address + " (current)\n" +
                              "Filters: watch only main; leave out .ad; ignore 1 pattern\n" +
                              "@@ -1,1 +1,1 @@\n-Price 10\n+Price 12\n");
}

} // namespace
} // namespace zelmox::test

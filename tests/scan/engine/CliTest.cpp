// zelmox-cli run as a separate process against the local test server.
#include "CliTestSupport.h"
#include "core/list/DataFileLock.h"

#include <sys/stat.h>

namespace zelmox::test {
namespace {

// With --jobs 1 pages are fetched one at a time; changes go to standard output, while the 404 of
// /missing and the closing counts go to standard error.
TEST_F(CliTest, ScanPrintsTheLogAndTheCountsAndSavesTheFile) {
    WriteList(file, {{"Default",
                      {Page("/changed", "old"), Page("/same", "same"), Page("/missing", "old")}},
                     {"More", {Page("/more", "old")}}});
    server.SetBody("/changed", "new");
    server.SetBody("/same", "same");
    server.SetBody("/more", "more");

    const CliResult result = Run({"scan", file, "--data-dir", dataDir, "--jobs", "1"});

    ASSERT_TRUE(result.Finished);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    // Only /changed and /more are logged: /same's body matches what it was added with, and
    // /missing fails instead of changing.
    EXPECT_EQ(result.Out, "Change: " + server.Url("/changed") + "\nChange: " + server.Url("/more") +
                              "\n\n__end of log.\n");
    EXPECT_EQ(result.Err,
              server.Url("/missing") + ": HTTP 404 Not Found\n4 watches, 2 changed, 1 failed\n");
    SectionModel saved;
    ASSERT_TRUE(LoadData(saved, file).Ok);
    // Changed is 1 for the changed page and 0 for the unchanged one, whose LastScan still moves
    // past AddedStamp; the failed fetch gets 999.
    EXPECT_EQ(saved.Tab(0).Row(1).Object.Changed, 1);
    EXPECT_EQ(saved.Tab(0).Row(2).Object.Changed, 0);
    EXPECT_NE(saved.Tab(0).Row(2).Object.Watch.LastScan, AddedStamp);
    EXPECT_EQ(saved.Tab(0).Row(3).Object.Changed, 999);
    EXPECT_EQ(saved.Tab(1).Row(1).Object.Watch.MD5, Md5Hex("more"));
    // The new body is kept in the snapshot named by the hex MD5 of the address followed by "0",
    // with the _a.html suffix.
    EXPECT_EQ(ReadFile(dataDir + Md5Hex(server.Url("/changed") + "0") + "_a.html"), "new");
}

TEST_F(CliTest, ScanDiffPrintsTheVisibleTextChangesOfEachChangedWatch) {
    WriteList(file, {{"Default", {Page("/changed", "old"), Page("/same", "same")}},
                     {"More", {Page("/image.png", "old")}}});
    // The script's text is not visible, so the diff adds only "now changed" after "as added", the
    // text WriteList stored as each watch's first snapshot.
    server.SetBody("/changed", "<p>as added</p><script>x()</script><p>now <b>changed</b></p>");
    server.SetBody("/same", "same");
    server.SetBody("/image.png", "PNG");

    const CliResult result = Run({"scan", file, "--diff", "--data-dir", dataDir});

    ASSERT_TRUE(result.Finished);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    const std::string page = server.Url("/changed");
    const std::string image = server.Url("/image.png");
    // The diffs follow the log; the image gets its header pair and a note instead of a hunk, as it
    // has no text.
    EXPECT_EQ(result.Out, "Change: " + page + "\nChange: " + image + "\n\n__end of log.\n" +
                              "--- " + page + " (previous)\n+++ " + page + " (current)\n" +
                              "@@ -1,1 +1,2 @@\n as added\n+now changed\n" + "--- " + image +
                              " (previous)\n+++ " + image + " (current)\n" +
                              "Not a web page: no text to compare.\n");
}

TEST_F(CliTest, ScanWithoutSavingLeavesTheFileAsItWas) {
    WriteList(file, {{"Default", {Page("/changed", "old")}}});
    server.SetBody("/changed", "new");
    const std::string before = ReadFile(file);

    // --no-save still scans and prints the counts, but the file's bytes stay as they were.
    const CliResult result = Run({"scan", file, "--no-save", "--data-dir", dataDir});

    ASSERT_TRUE(result.Finished);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "1 watches, 1 changed, 0 failed\n");
    EXPECT_EQ(ReadFile(file), before);
}

TEST_F(CliTest, JobsAndPerHostSetHowManyPagesAreFetchedAtOnce) {
    std::vector<TWatchObject> watches;
    for (int i = 0; i < 10; ++i) {
        const std::string path = "/slow" + std::to_string(i);
        // Each page's reply is held back, so fetches overlap and the server can count the most in
        // progress at once.
        server.SetBody(path, "page", 60);
        watches.push_back(Page(path, "page"));
    }
    WriteList(file, {{"Default", watches}});
    // Expected peaks: --jobs gives the limit directly, no option gives 4, and --per-host 6 gives
    // 6; all ten pages are on the test server's single host.
    const std::pair<std::vector<std::string>, int> cases[] = {
        {{"--jobs", "1"}, 1}, {{"--jobs", "3"}, 3}, {{}, 4}, {{"--per-host", "6"}, 6}};

    for (const auto& [jobs, most] : cases) {
        std::vector<std::string> arguments = {"scan", file, "--no-save", "--data-dir", dataDir};
        arguments.insert(arguments.end(), jobs.begin(), jobs.end());
        // Reset before each run so that MostAtOnce measures that run alone.
        server.ResetCounters();
        const CliResult result = Run(arguments);
        ASSERT_TRUE(result.Finished);
        EXPECT_EQ(result.Err, "10 watches, 0 changed, 0 failed\n");
        EXPECT_EQ(server.MostAtOnce(), most) << testing::PrintToString(jobs);
    }
}

TEST_F(CliTest, UnreadableFileStopsBeforeAnyFetch) {
    server.SetBody("/page", "new");
    // Changed=x1 is no integer, so loading the list fails.
    const std::string malformed = CrLfLines(
        {"$Default", "{", "Address=" + server.Url("/page"), "ScanType=0", "Changed=x1", "}"});
    WriteFile(file, malformed);
    const std::string missing = root.File("missing.zelmox");
    const std::string picture = root.File("picture.zelmox");
    // Bytes that are no watch list; the length is given because the literal holds zero bytes,
    // which would otherwise end the string early.
    const std::string pictureBytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    WriteFile(picture, pictureBytes);

    const CliResult bad = Run({"scan", file, "--data-dir", dataDir});
    const CliResult absent = Run({"scan", missing, "--data-dir", dataDir});
    const CliResult noList = Run({"scan", picture, "--data-dir", dataDir});

    // All three must exit 1 before any fetch, and none may change or create a file.
    ASSERT_TRUE(bad.Finished && absent.Finished && noList.Finished);
    EXPECT_EQ(noList.ExitCode, 1);
    EXPECT_EQ(noList.Err, "\"" + picture + "\" is not a Zelmox watch list.\n");
    EXPECT_EQ(ReadFile(picture), pictureBytes);
    EXPECT_EQ(bad.ExitCode, 1);
    EXPECT_NE(bad.Err.find("'x1' is not a valid integer value"), std::string::npos) << bad.Err;
    EXPECT_EQ(ReadFile(file), malformed);
    EXPECT_EQ(absent.ExitCode, 1);
    EXPECT_FALSE(absent.Err.empty());
    EXPECT_FALSE(FileExists(missing));
    EXPECT_EQ(server.Hits("/page"), 0);
}

// A FIFO put where the list was would hold the tool, and a scan would hold the lock with it.
TEST_F(CliTest, ListThatIsAFifoIsRefusedWithoutWaiting) {
    // A FIFO where the list should be; opening one for reading blocks until a writer appears, so
    // each command must turn it down by its type.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    const std::vector<std::string> commands[] = {
        {"list", file},
        {"export", file, root.File("out.txt")},
        {"scan", file, "--data-dir", dataDir},
    };
    for (const auto& arguments : commands) {
        // Finished is true only if the tool ended within Finish's wait, so a run that blocked
        // fails here.
        const CliResult result = Run(arguments);
        ASSERT_TRUE(result.Finished) << arguments.front();
        EXPECT_EQ(result.ExitCode, 1) << arguments.front();
        EXPECT_NE(result.Err.find("not a regular file"), std::string::npos) << result.Err;
    }
}

TEST_F(CliTest, RunsOnOneFileTakeTurnsAndAFileKeptInUseFailsTheWait) {
    // Both pages are delayed so that the two imports overlap on the same list file.
    server.SetBody("/a", "a", 300);
    server.SetBody("/b", "b", 300);
    const std::string listA = root.File("a.txt");
    const std::string listB = root.File("b.txt");
    WriteFile(listA, server.Url("/a") + "\n");
    WriteFile(listB, server.Url("/b") + "\n");

    // Started together without waiting; the second must wait for the first's lock and then add to
    // what the first saved.
    const auto first = Start({"import", file, listA, "--data-dir", dataDir});
    const auto second = Start({"import", file, listB, "--data-dir", dataDir});
    for (QProcess* process : {first.get(), second.get()}) {
        const CliResult result = Finish(*process);
        ASSERT_TRUE(result.Finished);
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
    }
    SectionModel saved;
    ASSERT_TRUE(LoadData(saved, file).Ok);
    EXPECT_EQ(saved.WatchCount(), 2) << "both runs' additions are kept";

    const std::string before = ReadFile(file);
    DataFileLock held;
    // The test process itself takes the list's lock, with no wait, and keeps it for the rest of
    // the test.
    ASSERT_TRUE(held.Acquire(file, std::chrono::milliseconds(0)));
    // A one-second wait for scan and no wait at all for import both run out, each with the "is in
    // use" message.
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"scan", file, "--lock-wait", "1", "--data-dir", dataDir},
             {"import", file, listA, "--lock-wait", "0", "--data-dir", dataDir}}) {
        const CliResult result = Run(arguments);
        ASSERT_TRUE(result.Finished);
        EXPECT_EQ(result.ExitCode, 1) << arguments[0];
        EXPECT_NE(result.Err.find("\"" + file + "\" is in use"), std::string::npos) << result.Err;
    }
    EXPECT_EQ(ReadFile(file), before);
    // Only the first import fetched /a; the refused import never reached a fetch.
    EXPECT_EQ(server.Hits("/a"), 1);
}

TEST_F(CliTest, SnapshotFilesThatCannotBeWrittenFailTheRunYetTheListIsSaved) {
    WriteList(file, {{"Default", {Page("/changed", "old")}}});
    server.SetBody("/changed", "new");
    // A data folder that does not exist: scan does not create it, so writing the snapshots fails.
    const std::string missing = root.Folder() + "missing/";

    const CliResult scan = Run({"scan", file, "--data-dir", missing});
    ASSERT_TRUE(scan.Finished);
    // Exit 1 for the unwritten snapshots, yet the list below is still saved with the change
    // counted.
    EXPECT_EQ(scan.ExitCode, 1);
    EXPECT_NE(scan.Err.find("Snapshot files of 1 watches could not be written in \"" + missing),
              std::string::npos)
        << scan.Err;
    SectionModel saved;
    ASSERT_TRUE(LoadData(saved, file).Ok);
    EXPECT_EQ(saved.Tab(0).Row(1).Object.Changed, 1);

    // Import makes a missing snapshot folder, and fails when it cannot.
    const std::string list = root.File("import.txt");
    WriteFile(list, server.Url("/changed") + "\n");
    // Two levels of missing folders, both made by import, which writes 3 files for the one watch.
    const std::string made = root.Folder() + "made/here/";
    const CliResult created = Run({"import", root.File("new.zelmox"), list, "--data-dir", made});
    EXPECT_EQ(created.ExitCode, 0) << created.Err;
    EXPECT_EQ(FolderContents(made).size(), 3u);
    // This data folder would lie under the list file, a regular file, so it cannot be made.
    const CliResult impossible =
        Run({"import", root.File("other.zelmox"), list, "--data-dir", file + "/sub/"});
    EXPECT_EQ(impossible.ExitCode, 1);
    EXPECT_NE(impossible.Err.find("Cannot create the snapshot folder"), std::string::npos)
        << impossible.Err;
}

TEST_F(CliTest, WrongCommandLinesExitWithTwo) {
    // Each line is wrong in one way: no command, an unknown command, a missing file or option
    // value, an unknown option, a zero count or negative wait, a scan type import refuses, an
    // option its command does not take, or an --every that is zero, negative, of an unknown unit
    // or too large.
    const std::vector<std::vector<std::string>> wrong = {
        {},
        {"frobnicate", file},
        {"scan"},
        {"scan", file, "--bogus"},
        {"scan", file, "--jobs", "0"},
        {"scan", file, "--jobs"},
        {"scan", file, "--per-host", "0"},
        {"import", file, file, "--lock-wait", "-1"},
        {"import", file, file, "--scan-type", "3"},
        {"list", file, "--append"},
        {"add", file, "http://a/", "--every", "0m"},
        {"add", file, "http://a/", "--every", "2w"},
        {"add", file, "http://a/", "--every", "35792m"},
        {"set", file, "#1", "--every", "-1h"},
        {"set", file, "#1", "--every"},
        {"set", file},
        {"remove", file, "#1", "--description", "x"},
        {"scan", file, "--every", "1h"},
    };
    for (const auto& arguments : wrong) {
        const CliResult result = Run(arguments);
        ASSERT_TRUE(result.Finished);
        EXPECT_EQ(result.ExitCode, 2) << testing::PrintToString(arguments);
        // The message, and where the usage is: two lines, not a page that buries the message.
        EXPECT_EQ(result.Err.rfind("zelmox-cli: ", 0), 0u) << result.Err;
        // Exactly two line breaks: one ends the message line and one ends the hint line.
        EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 2) << result.Err;
        EXPECT_TRUE(result.Err.ends_with("\nTry 'zelmox-cli --help' for more information.\n"))
            << result.Err;
    }
    // --help is no error: the usage goes to standard output with exit 0.
    const CliResult help = Run({"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_NE(help.Out.find("zelmox-cli scan FILE"), std::string::npos);
}

TEST_F(CliTest, ImportCreatesTheFileAndUsesTheDefaultDataFolder) {
    server.SetBody("/one", "<title>One</title>first");
    server.SetBody("/two", "<title>Two</title>second");
    const std::string list = root.File("import.txt");
    // CRLF endings and a blank line between the two addresses; the blank line adds no watch.
    WriteFile(list, server.Url("/one") + "\r\n\r\n" + server.Url("/two") + "\r\n");

    // No --data-dir, so snapshots go to zelmox/data under XDG_DATA_HOME, which Start points into
    // the temporary root.
    const CliResult result = Run({"import", file, list});

    ASSERT_TRUE(result.Finished);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "2 watches imported\n");
    EXPECT_EQ(ReadFile(file).rfind("$Default\r\n", 0), 0u) << ReadFile(file);
    SectionModel saved;
    ASSERT_TRUE(LoadData(saved, file).Ok);
    ASSERT_EQ(saved.WatchCount(), 2);
    // With no description given, the page title is used.
    EXPECT_EQ(saved.Tab(0).Row(1).Object.Watch.Description, "One");
    EXPECT_EQ(saved.Tab(0).Row(2).Object.Watch.Address, server.Url("/two"));
    const std::string defaultData = root.File("share") + "/zelmox/data/";
    // The first snapshot, with suffix _x.html, holds the body with a CRLF appended.
    EXPECT_EQ(ReadFile(defaultData + Md5Hex(server.Url("/one") + "0") + "_x.html"),
              "<title>One</title>first\r\n");
    EXPECT_FALSE(FileExists(root.File("config") + "/zelmox/zelmox.ini"))
        << "settings are only read";
}

TEST_F(CliTest, SettingsFileGivesDataFolderAndDescriptionAndIsNeverWritten) {
    const std::string custom = root.Folder() + "custom/";
    std::filesystem::create_directory(custom);
    std::filesystem::create_directories(root.File("config") + "/zelmox");
    const std::string ini = root.File("config") + "/zelmox/zelmox.ini";
    // These settings have descriptions taken from the page's meta description, as the check below
    // shows, and name a CCF folder that takes the place of the default data folder.
    const std::string settings =
        "[General]\nAutoDescriptionType=2\n\n[CCF]\nUseCCF=1\nCCF=" + custom + "\n";
    WriteFile(ini, settings);
    server.SetBody("/meta", "<title>T</title><META NAME=\"description\" CONTENT=\"About it\">");
    const std::string list = root.File("import.txt");
    WriteFile(list, server.Url("/meta") + "\n");

    const CliResult result = Run({"import", file, list});

    ASSERT_TRUE(result.Finished);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    SectionModel saved;
    ASSERT_TRUE(LoadData(saved, file).Ok);
    EXPECT_EQ(saved.Tab(0).Row(1).Object.Watch.Description, "About it");
    EXPECT_EQ(FolderContents(custom).size(), 3u);
    // The default data folder is not even created when the settings name another.
    EXPECT_FALSE(FileExists(root.File("share") + "/zelmox/data"));
    EXPECT_EQ(ReadFile(ini), settings);
}

TEST_F(CliTest, ImportAddsToTheLastSectionWithTheChosenScanType) {
    // The last section is empty, and import adds there rather than to Default.
    WriteList(file, {{"Default", {Page("/old", "old")}}, {"Last", {}}});
    server.SetBody("/new", "<p>new</p>");
    const std::string list = root.File("import.txt");
    WriteFile(list, server.Url("/new") + "\n");

    const CliResult result = Run({"import", file, list, "--scan-type", "1", "--data-dir", dataDir});

    ASSERT_TRUE(result.Finished);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    SectionModel saved;
    ASSERT_TRUE(LoadData(saved, file).Ok);
    ASSERT_EQ(saved.TabCount(), 2);
    EXPECT_EQ(saved.Tab(0).WatchCount(), 1);
    ASSERT_EQ(saved.Tab(1).WatchCount(), 1);
    EXPECT_EQ(saved.Tab(1).Row(1).Object.Watch.ScanType, 1);
    // Scan type 1 digests "new" alone, without the markup around it.
    EXPECT_EQ(saved.Tab(1).Row(1).Object.Watch.MD5, Md5Hex("new"));
}

TEST_F(CliTest, ExportWritesOneLinePerRow) {
    // A local path is a watch too, and export writes it as it stands.
    TWatchObject local = AddedWatch("/home/u/notes.txt", ScanEntireFile, "n");
    WriteList(file, {{"Default", {}}, {"Two", {Page("/dir/a.html", "a"), local}}});
    const std::string out = root.File("out.txt");

    const CliResult full = Run({"export", file, out});
    ASSERT_TRUE(full.Finished);
    EXPECT_EQ(full.ExitCode, 0) << full.Err;
    // The empty Default section still gives a line, as its placeholder row exports as an empty
    // line; then comes one line per watch of Two.
    const std::string fullText = "\r\n" + server.Url("/dir/a.html") + "\r\n/home/u/notes.txt\r\n";
    EXPECT_EQ(ReadFile(out), fullText);

    // --names-only keeps the part after the last slash, and --append adds to the file instead of
    // replacing it.
    const CliResult names = Run({"export", file, out, "--names-only", "--append"});
    ASSERT_TRUE(names.Finished);
    EXPECT_EQ(names.ExitCode, 0) << names.Err;
    EXPECT_EQ(ReadFile(out), fullText + "\r\na.html\r\nnotes.txt\r\n");

    // Without --append the file is replaced.
    const CliResult replaced = Run({"export", file, out, "--names-only"});
    EXPECT_EQ(replaced.ExitCode, 0);
    EXPECT_EQ(ReadFile(out), "\r\na.html\r\nnotes.txt\r\n");
}

TEST_F(CliTest, ListPrintsOneTabSeparatedLinePerWatch) {
    TWatchObject changed = Page("/a", "a");
    changed.Changed = 2;
    changed.Watch.LastScan = "2007/02/03 10:00.00";
    changed.Watch.LastChange = "2007/02/03 09:00.00";
    TWatchObject failed = Page("/b", "b");
    failed.Changed = 999;
    WriteList(file, {{"Default", {changed}}, {"Empty", {}}, {"Other", {failed}}});

    const CliResult result = Run({"list", file});

    ASSERT_TRUE(result.Finished);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    // Columns are section, Changed, address, description, last scan, last change and the failure
    // reason, empty here; the Empty section gives no line.
    EXPECT_EQ(result.Out, "Default\t2\t" + server.Url("/a") + "\twatch of " + server.Url("/a") +
                              "\t2007/02/03 10:00.00\t2007/02/03 09:00.00\t\n" + "Other\t999\t" +
                              server.Url("/b") + "\twatch of " + server.Url("/b") + "\t" +
                              AddedStamp + "\tn/a\t\n");
}

TEST_F(CliTest, ListWritesControlCharactersOfAnyFieldAsEscapes) {
    TWatchObject crafted = Page("/a", "a");
    // Control characters, a tab and a backslash in the description, and a lone byte 0x9b in
    // LastScan.
    crafted.Watch.Description = "\x1b]0;owned\x07\x1b[2J\tcolumn\\end";
    crafted.Watch.LastScan = "\x9b"
                             "2J";
    WriteList(file, {{"Sec\x1btion", {crafted}}});
    const std::string stored = ReadFile(file);

    const CliResult result = Run({"list", file});

    ASSERT_TRUE(result.Finished);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    // Each control byte becomes \xNN, the tab \t and the backslash \\, so no field can add a
    // column or reach the terminal as a control code; the section name is escaped the same way.
    EXPECT_EQ(result.Out, "Sec\\x1btion\t0\t" + server.Url("/a") +
                              "\t\\x1b]0;owned\\x07\\x1b[2J\\tcolumn\\\\end\t\\x9b2J\tn/a\t\n");
    EXPECT_EQ(ReadFile(file), stored) << "the list keeps its bytes";
}

// A hand-edited list may give a watch an address that commands the terminal.
TEST_F(CliTest, ScanLogWritesControlCharactersOfAnAddressAsEscapes) {
    // A local file whose name holds control characters; the scan log must show its path escaped.
    const std::string page = root.File("page\x1b]0;owned\x07.txt");
    WriteFile(page, "new");
    WriteList(file, {{"Default", {AddedWatch(page, ScanEntireFile, "old")}}});

    const CliResult result = Run({"scan", file, "--data-dir", dataDir});

    ASSERT_TRUE(result.Finished);
    EXPECT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Out,
              "Change: " + root.File("page\\x1b]0;owned\\x07.txt") + "\n\n__end of log.\n");
}

TEST_F(CliTest, ImportOfAFileThatIsNoAddressListAddsAndWritesNothing) {
    std::string noise;
    // Pseudo-random bytes appended after one valid address line.
    for (int i = 0; i < 4096; ++i) {
        noise += static_cast<char>((i * 7919 + 13) % 256);
    }
    const std::string list = root.File("noise.bin");
    WriteFile(list, server.Url("/page") + "\n" + noise);
    server.SetBody("/page", "page");

    const CliResult result = Run({"import", file, list, "--data-dir", dataDir});

    ASSERT_TRUE(result.Finished);
    // The whole file is refused, so even its valid first line is not imported: no list, no lock
    // file, no snapshots and no fetch.
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Err, "\"" + list + "\" is not an address list.\n");
    EXPECT_FALSE(FileExists(file));
    EXPECT_FALSE(FileExists(file + ".lock"));
    EXPECT_TRUE(FolderContents(dataDir).empty());
    EXPECT_EQ(server.Hits("/page"), 0);
}

} // namespace
} // namespace zelmox::test

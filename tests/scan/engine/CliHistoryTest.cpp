// history, show and diff of zelmox-cli, and the history that scans from the command line keep.
#include "CliTestSupport.h"

#include <fcntl.h>
#include <pty.h>
#include <regex>
#include <termios.h>
#include <unistd.h>

namespace zelmox::test {
namespace {

// Each test writes one list into `file` and runs the tool against it with `dataDir` as the data
// folder.
class CliHistoryTest : public CliTest {
protected:
    // One watch of /page, added as "as added", then scanned once per later page.
    void ScanVersions(const std::vector<std::string>& pages) {
        server.Route("/page", [pages](int hit) {
            // Scan n gets pages[n - 1]; any further hit gets the last page again.
            return PageReply::Ok(pages[std::min<std::size_t>(hit - 1, pages.size() - 1)]);
        });
        WriteList(file, {{"Default", {Page("/page", "as added")}}});
        // One scan per page, each of which must exit 0.
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const CliResult scan = Run({"scan", file, "--data-dir", dataDir});
            ASSERT_EQ(scan.ExitCode, 0) << scan.Err;
        }
    }
    // Builds "command file more... --data-dir dataDir" and runs it.
    CliResult Versions(const std::string& command, std::vector<std::string> more) {
        std::vector<std::string> arguments = {command, file};
        arguments.insert(arguments.end(), more.begin(), more.end());
        arguments.insert(arguments.end(), {"--data-dir", dataDir});
        return Run(arguments);
    }
    // What the tool writes when its standard output is a terminal: a pseudo-terminal that passes
    // bytes as they are, so that only the tool's own escaping shows.
    std::string ShownOnTerminal(const std::vector<std::string>& arguments) {
        int terminal = -1;
        int side = -1;
        // openpty gives the reading end (`terminal`) and the end the child writes to (`side`).
        if (::openpty(&terminal, &side, nullptr, nullptr, nullptr) != 0) {
            ADD_FAILURE() << "no pseudo-terminal";
            return {};
        }
        // cfmakeraw turns off output processing, so a newline the tool writes is not turned into
        // CR LF.
        termios raw{};
        ::tcgetattr(side, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(side, TCSANOW, &raw);
        auto process = std::make_unique<QProcess>();
        // In the child, standard output becomes the pseudo-terminal, so the tool sees a terminal
        // there.
        process->setChildProcessModifier([side] { ::dup2(side, STDOUT_FILENO); });
        std::vector<std::string> all = {arguments.front(), file};
        all.insert(all.end(), arguments.begin() + 1, arguments.end());
        all.insert(all.end(), {"--data-dir", dataDir});
        const std::unique_ptr<QProcess> started = Start(all, std::move(process));
        const CliResult result = Finish(*started);
        ::close(side);
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        ::fcntl(terminal, F_SETFL, O_NONBLOCK);
        std::string shown;
        char buffer[4096];
        for (ssize_t got; (got = ::read(terminal, buffer, sizeof buffer)) > 0;) {
            shown.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(terminal);
        return shown;
    }
};

TEST_F(CliHistoryTest, HistoryListsEveryKeptVersionOldestFirst) {
    ScanVersions({"<p>one</p>", "<p>one</p>", "<p>two</p>"});
    const CliResult history = Versions("history", {"#1"});
    ASSERT_EQ(history.ExitCode, 0) << history.Err;
    // A line is version number, stamp, size and eight hex digits, joined by tabs.
    const std::regex line(R"(([0-9]+)\t[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}\.[0-9]{2})"
                          R"(\t([0-9]+)\t([0-9a-f]{8})\n)");
    std::vector<std::string> numbers;
    std::vector<std::string> sizes;
    for (auto it = std::sregex_iterator(history.Out.begin(), history.Out.end(), line);
         it != std::sregex_iterator(); ++it) {
        numbers.push_back((*it)[1]);
        sizes.push_back((*it)[2]);
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3"})) << history.Out;
    // "as added" is 8 bytes and "<p>one</p>" 10; the second scan found the same page, so three
    // versions remain from the added copy and three scans.
    EXPECT_EQ(sizes, (std::vector<std::string>{"8", "10", "10"})) << "the same page kept once";
    // The address names the same watch as "#1".
    EXPECT_EQ(Versions("history", {server.Url("/page")}).Out, history.Out);
}

TEST_F(CliHistoryTest, ShowAndDiffTakeAnyTwoVersions) {
    ScanVersions({"<p>one</p>", "<p>two</p>"});
    struct Case {
        std::string Command;
        std::vector<std::string> More;
        std::string Out;
    };
    const std::string address = server.Url("/page");
    // Version 1 is the added copy, 2 "<p>one</p>" and 3 "<p>two</p>"; show without --version gives
    // the newest, and diff without --from and --to compares the last two.
    const std::vector<Case> cases = {
        {"show", {"#1"}, "<p>two</p>"},
        {"show", {address, "--version", "1"}, "as added"},
        {"diff",
         {"#1"},
         "--- " + address + " (version 2)\n+++ " + address +
             " (version 3)\n@@ -1,1 +1,1 @@\n-one\n"
             "+two\n"},
        {"diff",
         {"#1", "--from", "3", "--to", "1"},
         "--- " + address + " (version 3)\n+++ " + address +
             " (version 1)\n@@ -1,1 +1,1 @@\n-two\n"
             "+as added\n"},
    };
    for (const Case& c : cases) {
        const CliResult result = Versions(c.Command, c.More);
        EXPECT_EQ(result.ExitCode, 0) << result.Err;
        EXPECT_EQ(result.Out, c.Out) << c.Command << " " << c.More.front();
    }
}

// A page may hold what a terminal obeys (clearing it, moving the cursor, reordering text): on a
// terminal it is shown escaped, line by line; into a pipe or a file every byte stays as kept.
TEST_F(CliHistoryTest, ShowEscapesControlsOnlyForATerminal) {
    const std::string page = "<p>a\x1b[2J\tb\\</p>\r\nx\u202Ey\x9b\x07\n";
    ScanVersions({page});
    EXPECT_EQ(Versions("show", {"#1"}).Out, page);
    EXPECT_EQ(ShownOnTerminal({"show", "#1"}), "<p>a\\x1b[2J\\tb\\\\</p>\\r\nxy\\x9b\\x07\n");
}

TEST_F(CliHistoryTest, AWatchOrVersionThatDoesNotExistIsNamed) {
    ScanVersions({"<p>one</p>"});
    struct Case {
        std::string Command;
        std::vector<std::string> More;
        std::string Named;
    };
    // After one scan only versions 1 and 2 exist; each case must exit 1, name what is missing on
    // standard error and write nothing to standard output.
    const std::vector<Case> cases = {
        {"history", {"#2"}, "#2"},
        {"history", {"#0"}, "#0"},
        {"show", {"http://127.0.0.1:1/none"}, "http://127.0.0.1:1/none"},
        {"show", {"#1", "--version", "3"}, "version 3"},
        {"diff", {"#1", "--from", "9"}, "version 9"},
        {"diff", {"#1", "--to", "1"}, "Not enough versions"},
    };
    for (const Case& c : cases) {
        const CliResult result = Versions(c.Command, c.More);
        EXPECT_EQ(result.ExitCode, 1) << c.Command << " " << c.More.front();
        EXPECT_NE(result.Err.find(c.Named), std::string::npos) << result.Err;
        EXPECT_TRUE(result.Out.empty()) << result.Out;
    }
}

// Another list that uses the same folder adds the address a first list watches: each keeps its
// own copies, and a scan of the first still sees its own original.
TEST_F(CliHistoryTest, ASecondListNeverOverwritesTheFirstListsCopies) {
    server.SetBody("/page", "<p>now</p>");
    WriteList(file, {{"Default", {Page("/page", "<p>then</p>")}}});
    // A second list that shares the same data folder.
    const std::string other = root.File("other.zelmox");
    // The add fetches the page as it is now, "<p>now</p>", as that list's first copy.
    ASSERT_EQ(Run({"add", other, server.Url("/page"), "--data-dir", dataDir}).ExitCode, 0);

    EXPECT_EQ(Versions("show", {"#1", "--version", "1"}).Out, "as added");
    const CliResult scan = Run({"scan", file, "--data-dir", dataDir, "--diff"});
    EXPECT_NE(scan.Out.find("Change: " + server.Url("/page")), std::string::npos) << scan.Out;
    const CliResult otherHistory =
        Run({"show", other, "#1", "--version", "1", "--data-dir", dataDir});
    // The other list's first version is still what it fetched when it was added.
    EXPECT_EQ(otherHistory.Out, "<p>now</p>");
}

TEST_F(CliHistoryTest, ScratchScansAndDamagedHistoriesLeaveTheHistoryAlone) {
    ScanVersions({"<p>one</p>"});
    const std::string before = Versions("history", {"#1"}).Out;
    server.SetBody("/page", "<p>two</p>");
    // A scan with --no-save adds no version to the history.
    ASSERT_EQ(Run({"scan", file, "--data-dir", dataDir, "--no-save"}).ExitCode, 0);
    EXPECT_EQ(Versions("history", {"#1"}).Out, before);

    // The database with its write-ahead and shared-memory files is removed.
    for (const char* name : {"history.sqlite", "history.sqlite-wal", "history.sqlite-shm"}) {
        std::filesystem::remove(dataDir + name);
    }
    // A file that is not a database takes its place.
    WriteFile(dataDir + "history.sqlite", "someone else's file");
    const CliResult scan = Run({"scan", file, "--data-dir", dataDir});
    EXPECT_EQ(scan.ExitCode, 0) << "the three files are kept as ever";
    // The scan still exits 0, reports on standard error that the history was moved away, and the
    // foreign file keeps its content.
    EXPECT_NE(scan.Err.find("moved away"), std::string::npos) << scan.Err;
    EXPECT_EQ(ReadFile(dataDir + "history.sqlite"), "someone else's file");
}

} // namespace
} // namespace zelmox::test

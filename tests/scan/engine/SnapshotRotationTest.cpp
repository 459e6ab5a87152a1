// The snapshot files a scan rotates, and the log lines of the steps that fail.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace zelmox::test {
namespace {

namespace fs = std::filesystem;

class SnapshotRotationTest : public ScanTest {
protected:
    // The name a snapshot must have, worked out here rather than by the program.
    std::string ExpectedName(const std::string& path, int scanType, const char* suffix) const {
        // The expected name is the data folder, then the MD5 hex of the address followed by the
        // scan type number, then the suffix and ".html". A different scan type therefore gives a
        // separate set of files for the same address.
        return rig.DataFolder + Md5Hex(server.Url(path) + std::to_string(scanType)) + suffix +
               ".html";
    }

    // Makes a snapshot name a directory holding one file, which neither a delete nor a write can
    // get rid of.
    static void Block(const std::string& snapshot) {
        // The file inside keeps the directory non-empty. Deleting or overwriting it as a snapshot
        // file then fails.
        fs::create_directory(snapshot);
        WriteFile(snapshot + "/keep", "k");
    }
};

TEST_F(SnapshotRotationTest, ThreeGenerationsAfterTwoChanges) {
    AddPage("/news", ScanEntireFile, "X");
    // "_x" holds the first content, "_b" the content before the last change, and "_a" the latest
    // content.
    const std::string original = ExpectedName("/news", 0, "_x");
    const std::string before = ExpectedName("/news", 0, "_b");
    const std::string after = ExpectedName("/news", 0, "_a");
    // The snapshot written when the page is added ends in CRLF. Bodies saved by later scans are
    // stored exactly as served.
    ASSERT_EQ(ReadFile(after), "X\r\n");

    server.SetBody("/news", "Y");
    // The first change moves the old "_a" to "_b" and writes the new body to "_a". "_x" stays as
    // it was.
    ScanAt(1);
    EXPECT_EQ(ReadFile(original), "X\r\n");
    EXPECT_EQ(ReadFile(before), "X\r\n");
    EXPECT_EQ(ReadFile(after), "Y");

    server.SetBody("/news", "Z");
    // The second rotation drops "X" from "_b", so it survives only in "_x".
    ScanAt(2);
    EXPECT_EQ(ReadFile(original), "X\r\n");
    EXPECT_EQ(ReadFile(before), "Y");
    EXPECT_EQ(ReadFile(after), "Z");
    EXPECT_EQ(FolderContents(rig.DataFolder).size(), 3u) << "nothing but the three files";
}

TEST_F(SnapshotRotationTest, SameAddressAndTypeShareOneSetRotatedTwiceInOneScan) {
    AddPage("/shared", ScanEntireFile, "X");
    rig.Model.AddSection("Second");
    // This row shares address and type with the row in tab 0, and therefore shares its files.
    AddPage("/shared", ScanEntireFile, "X", {}, 1);
    AddPage("/shared", ScanTextBetweenTags, "X", {}, 1);
    server.SetBody("/shared", "<i>Y</i>");

    ScanAt(3);

    EXPECT_EQ(ReadFile(ExpectedName("/shared", 0, "_x")), "X\r\n");
    // The second row's rotation moves the "_a" the first row just wrote into "_b". Both files end
    // up holding the new body.
    EXPECT_EQ(ReadFile(ExpectedName("/shared", 0, "_b")), "<i>Y</i>") << "rotated twice";
    EXPECT_EQ(ReadFile(ExpectedName("/shared", 0, "_a")), "<i>Y</i>");
    // The same address under another scan type has a set of its own, rotated once.
    EXPECT_EQ(ReadFile(ExpectedName("/shared", 1, "_b")), "X\r\n");
    EXPECT_EQ(ReadFile(ExpectedName("/shared", 1, "_a")), "<i>Y</i>");
    const std::string change = "Change: " + server.Url("/shared");
    // Each of the three rows logs its own change line.
    EXPECT_EQ(rig.Log.Lines(), LogWith({change, change, change}));
    EXPECT_EQ(rig.Engine.TotalChanges(), 3);
}

TEST_F(SnapshotRotationTest, FailedStepsAreLoggedAndTheChangeStillCounts) {
    const int stuckBefore = AddPage("/stuck-before", ScanEntireFile, "old");
    const int stuckBoth = AddPage("/stuck-both", ScanEntireFile, "old");
    const int fine = AddPage("/fine", ScanEntireFile, "old");
    for (const char* path : {"/stuck-before", "/stuck-both"}) {
        // The file written by AddPage is removed first, because create_directory does not replace
        // an existing file.
        fs::remove(ExpectedName(path, 0, "_b"));
        // A blocked "_b" makes both deleting the old "_b" and renaming "_a" onto it fail.
        // "/stuck-both" also blocks "_a", so its save fails too.
        Block(ExpectedName(path, 0, "_b"));
    }
    fs::remove(ExpectedName("/stuck-both", 0, "_a"));
    Block(ExpectedName("/stuck-both", 0, "_a"));
    for (const char* path : {"/stuck-before", "/stuck-both", "/fine"}) {
        server.SetBody(path, std::string("new at ") + path);
    }

    ScanAt(4);

    const std::string prefix = rig.DataFolder;
    const std::string one = server.Url("/stuck-before");
    const std::string two = server.Url("/stuck-both");
    // Failed steps are logged after their row's change line, in the order delete, rename, save.
    EXPECT_EQ(
        rig.Log.Lines(),
        LogWith({"Change: " + one, "Couldn't delete: " + prefix + one + " (_b)",
                 "Couldn't rename: " + prefix + one + " (_a)", "Change: " + two,
                 "Couldn't delete: " + prefix + two + " (_b)",
                 "Couldn't rename: " + prefix + two + " (_a)",
                 "Couldn't save: " + prefix + two + " (_a)", "Change: " + server.Url("/fine")}));
    // After the failed delete and rename the new content still replaces the old "_a".
    EXPECT_EQ(ReadFile(ExpectedName("/stuck-before", 0, "_a")), "new at /stuck-before");
    for (const int row : {stuckBefore, stuckBoth, fine}) {
        EXPECT_EQ(rig.Object(0, row).Changed, 1);
    }
    EXPECT_EQ(rig.Engine.TotalChanges(), 3);
    // Five steps failed but the count is 2, so it does not count each failed step.
    EXPECT_EQ(rig.Engine.SnapshotFailures(), 2);
}

TEST_F(SnapshotRotationTest, LinksPlantedAtTheNamesAreRenamedAndReplacedNeverWrittenThrough) {
    AddPage("/linked", ScanEntireFile, "old");
    const std::string victim = rig.Dir.File("victim");
    const std::string nowhere = rig.Dir.File("nowhere");
    WriteFile(victim, "keep");
    const std::string before = ExpectedName("/linked", 0, "_b");
    const std::string after = ExpectedName("/linked", 0, "_a");
    // The regular files are removed before linking, since create_symlink fails when the name
    // exists.
    fs::remove(before);
    fs::create_symlink(victim, before);
    fs::remove(after);
    fs::create_symlink(nowhere, after);
    server.SetBody("/linked", "new");

    ScanAt(6);

    EXPECT_EQ(rig.Log.Lines(), LogWith({"Change: " + server.Url("/linked")}));
    EXPECT_EQ(ReadFile(victim), "keep");
    EXPECT_FALSE(FileExists(nowhere));
    // The old "_b" link was removed without touching its target, and the link at "_a" was renamed
    // as it was.
    EXPECT_EQ(fs::read_symlink(before), nowhere) << "the link at \"_a\" became \"_b\"";
    EXPECT_EQ(ReadFile(after), "new");
    EXPECT_FALSE(fs::is_symlink(after));
}

TEST_F(SnapshotRotationTest, MissingDataFolderOnlyFailsTheSave) {
    AddPage("/page", ScanEntireFile, "old");
    server.SetBody("/page", "new");
    const std::string missing = rig.Dir.Folder() + "nowhere/";
    // The folder is switched after AddPage, so the first snapshot is still written where it
    // exists.
    rig.DataFolder = missing;

    ScanAt(5);

    const std::string address = server.Url("/page");
    // No delete or rename line appears; only the save is logged as failed.
    EXPECT_EQ(rig.Log.Lines(),
              LogWith({"Change: " + address, "Couldn't save: " + missing + address + " (_a)"}));
    EXPECT_FALSE(FileExists(missing)) << "the data folder is never created by a scan";
    EXPECT_EQ(rig.Object(0, 1).Changed, 1);
    EXPECT_EQ(rig.Engine.TotalChanges(), 1);
    EXPECT_EQ(rig.Engine.SnapshotFailures(), 1);
}

} // namespace
} // namespace zelmox::test

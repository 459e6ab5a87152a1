/*
 * Tests the INI reader and writer by loading text from a temporary file, reading typed values back
 * and checking the exact text that writes produce. Names match regardless of case, and only the
 * first matching section and key are read. Writes change a line in place, append after a section's
 * last key, or add a section at the end, while comments, blank lines and unknown keys stay. Saves
 * are checked for folder and file modes, links, error text, and an old file kept whole when the
 * write fails.
 */
#include "settings/IniFile.h"

#include "FileSizeCap.h"
#include "TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace zelmox {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

class IniFileTest : public ::testing::Test {
protected:
    // Writes the text to the fixture's file and loads it; a failed load is recorded as a test
    // failure and the object is still returned.
    IniFile Parse(const std::string& text) {
        WriteFile(path_, text);
        IniFile file;
        EXPECT_TRUE(file.Load(path_).Ok);
        return file;
    }

    static mode_t ModeOf(const std::string& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        // Masks to the permission bits plus setuid, setgid and sticky, dropping the file type so
        // results compare with plain octal modes such as 0600.
        return info.st_mode & 07777;
    }

    TempDir dir_;
    std::string path_ = dir_.File("z.ini");
};

TEST_F(IniFileTest, NamesMatchWithoutCaseAndValuesAreTrimmed) {
    const IniFile file = Parse("  [ main ]  \n  TOP =  42 \t\nTitle=\t Hello  World \nEmpty=\n");
    EXPECT_EQ(file.ReadInteger("Main", "Top", 0), 42);
    EXPECT_EQ(file.ReadString("MAIN", "title", "x"), "Hello  World");
    EXPECT_EQ(file.ReadString("Main", "Empty", "x"), "");
    EXPECT_EQ(file.ReadString("Main", "Missing", "x"), "x");
    EXPECT_EQ(file.ReadString("Other", "Top", "x"), "x");
}

TEST_F(IniFileTest, IntegersMustBeWholeDecimal32BitNumbers) {
    const std::pair<std::string, std::int32_t> cases[] = {
        {"-12", -12},
        {"+12", 12},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"", -1},
        {"2147483648", -1},
        {"12abc", -1},
        {"0x1F", -1},
        {"1.5", -1},
        {"+-3", -1},
        {"- 3", -1},
    };
    for (const auto& [text, expected] : cases) {
        // Each text is written under [S] as N and read with -1 as the default, so -1 in the table
        // means the text was rejected: empty text, one past INT32_MAX, trailing letters, hex, a
        // fraction, or a doubled or spaced sign.
        EXPECT_EQ(Parse("[S]\nN=" + text + "\n").ReadInteger("S", "N", -1), expected) << text;
    }
    const IniFile file = Parse("[S]\nTwo=2\nZero=0\nWord=yes\n");
    // Any integer other than 0 reads as true, as Two=2 shows.
    EXPECT_TRUE(file.ReadBool("S", "Two", false));
    EXPECT_FALSE(file.ReadBool("S", "Zero", true));
    EXPECT_FALSE(file.ReadBool("S", "Word", false));
}

TEST_F(IniFileTest, OnlyKeysInsideSectionsCountAndTheFirstDuplicateWins) {
    // Top=1 sits before any section, ';K=2' is a comment and 'K' has no '=', so none of them
    // count. '[broken' has no closing bracket and is no header, so K=3 still belongs to [S] and
    // wins over K=4. [s] is a later section of the same name, and its Other is not found.
    IniFile file = Parse("Top=1\n[S]\n;K=2\nK\n[broken\nK=3\nK=4\n[s]\nOther=5\n");
    EXPECT_EQ(file.ReadInteger("", "Top", -1), -1);
    EXPECT_EQ(file.ReadInteger("S", "K", -1), 3);
    EXPECT_EQ(file.ReadInteger("S", "Other", -1), -1);
    file.WriteInteger("S", "K", 9);
    EXPECT_EQ(file.Text(), "Top=1\n[S]\n;K=2\nK\n[broken\nK=9\nK=4\n[s]\nOther=5\n");
}

TEST_F(IniFileTest, WritingKeepsEveryLineItDoesNotOwn) {
    IniFile file = Parse("; settings\n\n[Main]\n  top = 5\n; window\nUnknown=stays\n\n"
                         "; next comes audio\n[Audio]\n[Extra]\nX=1\n");
    file.WriteInteger("MAIN", "Top", 100);           // existing key: only the value changes
    file.WriteString("Main", "DefaultFilename", ""); // new key after the section's last key
    file.WriteString("Audio", "Sound1", "a.wav");    // section without keys
    file.WriteBool("Scan", "On", true);              // new section at the end
    // DefaultFilename lands right after Unknown=stays, ahead of the blank line and comment that
    // come before [Audio]; [Scan] is added after a blank line.
    EXPECT_EQ(file.Text(), "; settings\n\n[Main]\ntop=100\n; window\nUnknown=stays\n"
                           "DefaultFilename=\n\n; next comes audio\n[Audio]\nSound1=a.wav\n"
                           "[Extra]\nX=1\n\n[Scan]\nOn=1\n");
}

TEST_F(IniFileTest, ValueIsCutAtALineBreakSoItCannotForgeKeys) {
    IniFile file;
    file.WriteString("S", "Path", "/a\n[Main]\nTop=1");
    EXPECT_EQ(file.ReadString("S", "Path", "x"), "/a");
    EXPECT_EQ(file.ReadInteger("Main", "Top", -1), -1);
}

TEST_F(IniFileTest, CrLfAndByteOrderMarkAreReadAndKept) {
    // The space after C:\x is trimmed on read but kept in the line on write, and the added line
    // ends in CRLF like the rest.
    IniFile file = Parse("\xEF\xBB\xBF[S]\r\nPath=C:\\x \r\n");
    EXPECT_EQ(file.ReadString("S", "Path", ""), "C:\\x");
    file.WriteString("S", "New", "v");
    EXPECT_EQ(file.Text(), "\xEF\xBB\xBF[S]\r\nPath=C:\\x \r\nNew=v\r\n");
}

TEST_F(IniFileTest, MissingFileLoadsEmptyButAFolderIsAnError) {
    IniFile file = Parse("[S]\nK=1\n");
    // Loading a missing file succeeds and drops what the object held before.
    EXPECT_TRUE(file.Load(dir_.File("missing.ini")).Ok);
    EXPECT_EQ(file.Text(), "");
    EXPECT_FALSE(file.Load(dir_.Folder()).Ok);
}

TEST_F(IniFileTest, SaveMakesPrivateFoldersAndFileAndLeavesNoTemporary) {
    const std::string folder = dir_.File("a/b");
    IniFile file;
    file.WriteString("S", "Password", "secret");
    ASSERT_TRUE(file.Save(folder + "/z.ini").Ok);
    EXPECT_EQ(ReadFile(folder + "/z.ini"), "[S]\nPassword=secret\n");
    EXPECT_EQ(ModeOf(folder + "/z.ini"), 0600u);
    EXPECT_EQ(ModeOf(dir_.File("a")), 0700u);
    EXPECT_EQ(ModeOf(folder), 0700u);
    // Only z.ini is in the new folder, so no temporary file remained.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);

    // An existing file readable by others is tightened too.
    WriteFile(path_, "[S]\n");
    ::chmod(path_.c_str(), 0644);
    ASSERT_TRUE(file.Save(path_).Ok);
    EXPECT_EQ(ModeOf(path_), 0600u);
}

TEST_F(IniFileTest, SaveWritesThroughASymbolicLink) {
    const std::string link = dir_.File("link.ini");
    IniFile file = Parse("[S]\nK=1\n");
    std::filesystem::create_symlink(path_, link);
    file.WriteInteger("S", "K", 2);
    // The link is still a link afterwards, and its target holds the new text.
    ASSERT_TRUE(file.Save(link).Ok);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(path_), "[S]\nK=2\n");
}

TEST_F(IniFileTest, SaveUnderARegularFileFailsWithTheFileName) {
    WriteFile(dir_.File("plain"), "x");
    const std::string path = dir_.File("plain/z.ini");
    const Result result = IniFile().Save(path);
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.Error.rfind("Unable to write to " + path + ": ", 0), 0u) << result.Error;
}

// A write cut short (here by the file size limit, which binds root too) must leave the old file
// whole and no temporary file behind.
TEST_F(IniFileTest, FailedWriteLeavesTheOldFileIntact) {
    IniFile file = Parse("[Old]\nK=1\n");
    file.WriteString("New", "Long", std::string(4096, 'x'));

    Result result;
    {
        const test::FileSizeCap cap(64);
        ASSERT_TRUE(cap.Active());
        result = file.Save(path_);
    }

    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.Error.rfind("Unable to write to " + path_, 0), 0u) << result.Error;
    EXPECT_EQ(ReadFile(path_), "[Old]\nK=1\n");
    // The folder holds only z.ini, so the cut-short write left no other file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Folder()), {}), 1);
}

} // namespace
} // namespace zelmox

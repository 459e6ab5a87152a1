// Import lists: text lines of addresses, or refused as a whole.
#include "core/list/AddressList.h"

#include "TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace zelmox {
namespace {

using test::TempDir;
using test::WriteFile;

// Each case is written to the same file and read back; an empty expected list means refusal. Lines
// split at LF or CR LF, an empty middle line is kept, a final line end adds no line, and tab and
// high bytes stay even when not valid UTF-8. NUL, ESC, DEL, form feed, a two-byte C1 control or a
// CR not followed by LF refuse the whole file.
TEST(ReadImportListTest, OnlyTextLinesAreAnAddressList) {
    const struct {
        std::string bytes;
        std::vector<std::string> lines; // empty: refused
    } cases[] = {
        {"http://a/\n\nhttp://b/", {"http://a/", "", "http://b/"}},
        {"http://a/\r\nhttp://b/\r\n", {"http://a/", "http://b/"}},
        {"http://a/\tnote\n", {"http://a/\tnote"}},
        {"http://h\xc3\xa9/\nhttp://caf\xe9/\n", {"http://h\xc3\xa9/", "http://caf\xe9/"}},
        {std::string("http://a/\0\n", 11), {}},
        {"http://a/\x1b[2J\n", {}},
        {"http://a/\rhttp://b/\n", {}},
        {"http://a/\r", {}},
        {"http://a/\x7f\n", {}},
        {"http://a/\xc2\x9b\n", {}},
        {"http://a/\x0c\n", {}},
    };
    const TempDir dir;
    const std::string path = dir.File("list.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        WriteFile(path, c.bytes);
        // Prefilled so the refusals prove the output is left as it was, not cleared or partly
        // filled.
        std::vector<std::string> lines = {"kept"};
        const Result read = ReadImportList(path, lines);
        EXPECT_EQ(read.Ok, !c.lines.empty());
        if (read.Ok) {
            EXPECT_EQ(lines, c.lines);
        } else {
            EXPECT_EQ(read.Error, "\"" + path + "\" is not an address list.");
            EXPECT_EQ(lines, std::vector<std::string>{"kept"});
        }
    }
}

TEST(ReadImportListTest, FoldersDevicesAndHugeFilesAreRefusedUnreadFilesReported) {
    const TempDir dir;
    const std::string longest = dir.File("longest.txt");
    const std::string tooLong = dir.File("too-long.txt");
    // Lines of 64 bytes, the last one a byte longer in the file past the bound.
    const std::string line = std::string(63, 'a') + "\n";
    std::string text;
    // 16 MiB is a multiple of 64, so the loop stops at exactly 16 MiB, 262144 lines: the largest
    // file accepted, while one byte more is refused.
    while (text.size() < 16 * 1024 * 1024) {
        text += line;
    }
    WriteFile(longest, text);
    WriteFile(tooLong, text + "a");
    // A folder and an endless device get the same message as a bad file, not a read error.
    const std::pair<std::string, bool> cases[] = {
        {longest, true}, {tooLong, false}, {dir.Folder(), false}, {"/dev/zero", false}};
    for (const auto& [path, accepted] : cases) {
        std::vector<std::string> lines;
        const Result read = ReadImportList(path, lines);
        EXPECT_EQ(read.Ok, accepted) << path;
        EXPECT_EQ(read.Error, accepted ? "" : "\"" + path + "\" is not an address list.") << path;
    }

    std::vector<std::string> lines;
    // A missing file instead reports "Cannot read", the path and a reason the test leaves open,
    // checked as a prefix.
    const Result missing = ReadImportList(dir.File("missing.txt"), lines);
    EXPECT_FALSE(missing.Ok);
    EXPECT_EQ(missing.Error.rfind("Cannot read \"" + dir.File("missing.txt") + "\": ", 0), 0u)
        << missing.Error;
}

} // namespace
} // namespace zelmox

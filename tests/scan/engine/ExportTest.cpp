// Export of the watch list as lines of addresses.
#include "EngineTestSupport.h"
#include "core/list/AddressList.h"

#include <gtest/gtest.h>

namespace zelmox::test {
namespace {

// The cases show how ExportLine shortens an address when full addresses are not asked for: the
// text after the last slash, backslash or drive colon is kept, so an address ending in a slash
// gives an empty line, while an address with no scheme but a slash, or a bare name, comes back
// whole.
TEST(ExportLineTest, NamesOnlyKeepsTheLastPartOfAnAddress) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://www.example.com/news/today.html", "today.html"},
        {"http://www.example.com/", ""},
        {"HTTP://host/Mixed/Case.HTM", "Case.HTM"},
        {"https://host/a/b.html", "b.html"},
        {"D:\\watch\\notes.txt", "notes.txt"},
        {"D:notes.txt", "notes.txt"},
        {"/home/u/notes.txt", "notes.txt"},
        {"www.example.com/index.html", "www.example.com/index.html"},
        {"notes.txt", "notes.txt"},
    };
    for (const auto& [address, line] : cases) {
        EXPECT_EQ(ExportLine(address, false), line) << address;
        // With full addresses asked for, every case comes back unchanged.
        EXPECT_EQ(ExportLine(address, true), address);
    }
}

// The expected text opens with a bare CR LF because the model's first section, which holds no
// watches, still gives one empty line; each row of "Two" then gives a line.
TEST(ExportListTest, OneLinePerGridRowEmptySectionsIncluded) {
    SectionModel model;
    Section& second = *model.AddSection("Two");
    AddRow(second, AddedWatch("http://www.example.com/a.html", ScanEntireFile, "a"));
    AddRow(second, AddedWatch("D:\\watch\\notes.txt", ScanEntireFile, "b"));

    EXPECT_EQ(ExportList(model, true),
              "\r\nhttp://www.example.com/a.html\r\nD:\\watch\\notes.txt\r\n");
    EXPECT_EQ(ExportList(model, false), "\r\na.html\r\nnotes.txt\r\n");
}

TEST(ExportFileTest, AppendKeepsTheOldLinesAndReplaceDropsThem) {
    TempDir dir;
    const std::string path = dir.File("export.txt");
    WriteFile(path, "old one\r\nold two\r\n");

    // Passing true appends after the file's old lines.
    ASSERT_TRUE(WriteExportFile(path, "new\r\n", true).Ok);
    EXPECT_EQ(ReadFile(path), "old one\r\nold two\r\nnew\r\n");

    // Passing false replaces the whole file.
    ASSERT_TRUE(WriteExportFile(path, "only\r\n", false).Ok);
    EXPECT_EQ(ReadFile(path), "only\r\n");

    const std::string fresh = dir.File("fresh.txt");
    ASSERT_TRUE(WriteExportFile(fresh, "first\r\n", true).Ok) << "appending creates the file";
    EXPECT_EQ(ReadFile(fresh), "first\r\n");

    // A missing folder is not made, so the write fails with Ok false.
    EXPECT_FALSE(WriteExportFile(dir.File("no-folder/x.txt"), "x\r\n", false).Ok);
}

} // namespace
} // namespace zelmox::test

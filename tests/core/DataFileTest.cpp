/*
 * Exercises reading, merging and writing watch-list files. LoadData replaces the SectionModel with
 * a file's sections, MergeData appends them after the sections already shown, and SaveData writes
 * the model back as CRLF text. The fixture keeps one model and a temporary folder: Put writes raw
 * bytes there, Load and Merge feed them to the model, OneWatch builds a one-watch file and Only
 * fetches a tab's single watch. Load and merge differ in what they repair. Load converts old
 * stamps, fills defaults and computes missing address digests, while merge mostly keeps values as
 * read. Each failure is checked for what it leaves in the model, the file name and the folder.
 */
#include "core/list/DataFile.h"

#include "CoreTestUtil.h"
#include "FileSizeCap.h"
#include "TempDir.h"
#include "core/list/WatchChoices.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace zelmox {
namespace {

using test::CrLf;
using test::FileExists;
using test::MakeWatch;
using test::ReadFile;
using test::WatchOf;
using test::WriteFile;

// The two-section file of the format description, byte for byte as SaveData writes it.
const std::string ExampleFile = CrLf({
    "$Default",
    "{",
    "Description=Example news",
    "Address=http://www.example.com/news.html",
    "AddressMD5=0df27c7521d2a4ce6065976e51a436cc",
    "ScanType=0",
    "Added=2007/02/01 18:30.05",
    "LastScan=2007/02/03 09:05.07",
    "LastChange=2007/02/02 12:00.41",
    "BeforeChange=n/a",
    "MD5=900150983cd24fb0d6963f7d28e17f72",
    "OriginalSize=5120",
    "BeforeSize=5120",
    "AfterSize=5342",
    "Changed=1",
    "Manual=0",
    "ChangeHistory=2007/02/02 12:00.41",
    "}",
    "",
    "$Local files",
    "{",
    "Description=Notes",
    "Address=D:\\watch\\notes.txt",
    "AddressMD5=4aa44b04c5f20b5e4a386d07194fd18a",
    "ScanType=3",
    "Added=2007/02/03 09:10.00",
    "LastScan=n/a",
    "LastChange=n/a",
    "BeforeChange=n/a",
    "MD5=",
    "OriginalSize=0",
    "BeforeSize=0",
    "AfterSize=0",
    "Changed=0",
    "Manual=1",
    "Keyword=deadline",
    "Keyword=release",
    "}",
    "",
});

// Takes its argument by value so the caller's text stays whole; removing every CR turns each CRLF
// into a bare LF.
std::string WithoutCr(std::string text) {
    std::erase(text, '\r');
    return text;
}

// Sorted, because directory_iterator gives no fixed order and the tests compare against a literal
// list.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class DataFileTest : public ::testing::Test {
protected:
    // Writes the bytes to a file of the temporary folder and returns its path.
    std::string Put(const std::string& bytes, const std::string& name = "list.zelmox") {
        // Overwrites any file of that name. Load and Merge use different names, so a merge never
        // replaces the file a load just read.
        const std::string path = dir_.File(name);
        WriteFile(path, bytes);
        return path;
    }

    DataFileResult Load(const std::string& bytes) { return LoadData(model_, Put(bytes)); }
    DataFileResult Merge(const std::string& bytes) {
        return MergeData(model_, Put(bytes, "merge.zelmox"));
    }

    // A file of one section holding one watch made of the given key lines.
    static std::string OneWatch(std::initializer_list<std::string_view> keys) {
        // The section header is $S, then the key lines inside one pair of braces, each line ended
        // by CRLF.
        std::string text = CrLf({"$S", "{"});
        text += CrLf(keys);
        text += CrLf({"}"});
        return text;
    }

    // Uses EXPECT rather than ASSERT on the count, so a wrong count is reported and the last row,
    // RowCount() - 1, is still returned.
    const TWatch& Only(int tab = 0) const {
        EXPECT_EQ(model_.Tab(tab).WatchCount(), 1);
        return WatchOf(model_, tab, model_.Tab(tab).RowCount() - 1);
    }

    test::TempDir dir_;
    SectionModel model_;
};

// Loading ExampleFile and saving it under another path must give back the same bytes. The writer
// therefore fixes the key order, the number format, CRLF endings and the empty line after each
// block.
TEST_F(DataFileTest, ExampleFileRoundTripsByteForByte) {
    const std::string path = Put(ExampleFile);
    const DataFileResult loaded = LoadData(model_, path);
    ASSERT_TRUE(loaded.Ok) << loaded.Error;
    EXPECT_EQ(loaded.RecentPath, path);
    EXPECT_EQ(loaded.SectionsRefused, 0);
    EXPECT_EQ(model_.CurrentFileName, path);

    ASSERT_EQ(model_.TabCount(), 2);
    EXPECT_EQ(model_.Tab(0).Name, "Default");
    EXPECT_EQ(model_.Tab(1).Name, "Local files");
    // After a load, the last section read becomes the active tab.
    EXPECT_EQ(model_.ActiveTab(), 1);

    // The first watch of a tab is Row(1), as in every test here.
    const WatchRow& news = model_.Tab(0).Row(1);
    EXPECT_TRUE(news.Object.Highlighted);
    EXPECT_EQ(news.Object.Changed, 1);
    // The sort column holds Changed as decimal text: 1 here, and 0 for the second watch.
    EXPECT_EQ(news.Cells[ColSortKey], "1");
    EXPECT_EQ(news.Cells[ColLastCheck], "2007/02/03 09:05.07");
    EXPECT_EQ(news.Object.Watch.AfterSize, 5342);
    EXPECT_EQ(news.Object.ChangeHistory, std::vector<std::string>{"2007/02/02 12:00.41"});

    const TWatchObject& notes = model_.Tab(1).Row(1).Object;
    EXPECT_FALSE(notes.Highlighted);
    EXPECT_EQ(notes.Watch.Address, "D:\\watch\\notes.txt");
    EXPECT_EQ(notes.Watch.ScanType, ScanKeywords);
    EXPECT_EQ(notes.Watch.Manual, 1);
    EXPECT_EQ(notes.Watch.Keyword, (std::vector<std::string>{"deadline", "release"}));
    EXPECT_TRUE(notes.ChangeHistory.empty());
    EXPECT_EQ(model_.Tab(1).Row(1).Cells[ColSortKey], "0");

    const std::string copy = dir_.File("copy.zelmox");
    const Result saved = SaveData(model_, copy);
    ASSERT_TRUE(saved.Ok) << saved.Error;
    EXPECT_EQ(model_.CurrentFileName, copy);
    EXPECT_EQ(ReadFile(copy), ExampleFile);
}

// A file with bare LF endings loads the same way. The save writes CRLF regardless, so the copy
// equals ExampleFile.
TEST_F(DataFileTest, ReadsBareLineFeedsAndWritesCrLf) {
    ASSERT_TRUE(Load(WithoutCr(ExampleFile)).Ok);
    ASSERT_EQ(model_.TabCount(), 2);
    EXPECT_EQ(model_.Tab(1).Name, "Local files");
    EXPECT_EQ(WatchOf(model_, 1, 1).Keyword.back(), "release");

    const std::string copy = dir_.File("copy.zelmox");
    ASSERT_TRUE(SaveData(model_, copy).Ok);
    EXPECT_EQ(ReadFile(copy), ExampleFile);
}

// The model starts with the Default tab. This adds North and a section with an empty name, which
// saves as a lone $ line and loads back as an empty name.
TEST_F(DataFileTest, EmptySectionsSaveAsHeaderAndEmptyLine) {
    model_.AddSection("North");
    model_.AddSection("");
    // A section whose only watch was deleted keeps a placeholder that is not written.
    model_.Tab(1).AddWatchRow(MakeWatch("http://a/"), "*");
    model_.Tab(1).DeleteRow(1);

    const std::string path = dir_.File("empty.zelmox");
    ASSERT_TRUE(SaveData(model_, path).Ok);
    // Each empty section is written as its header and an empty line, with no braces.
    EXPECT_EQ(ReadFile(path), CrLf({"$Default", "", "$North", "", "$", ""}));

    SectionModel loaded;
    ASSERT_TRUE(LoadData(loaded, path).Ok);
    ASSERT_EQ(loaded.TabCount(), 3);
    EXPECT_EQ(loaded.Tab(1).Name, "North");
    EXPECT_EQ(loaded.Tab(2).Name, "");
    for (int tab = 0; tab < 3; ++tab) {
        EXPECT_TRUE(loaded.Tab(tab).IsEmpty()) << tab;
    }
}

// The file first holds 5000 '#' bytes, more than the new text. Finding no '#' afterwards shows the
// old content was replaced, not overwritten in place.
TEST_F(DataFileTest, SaveWritesNumbersPlainlyAndReplacesTheWholeFile) {
    // The address and description contain '=' and '&'. They come back whole because a value starts
    // after the key's first '='.
    TWatchObject object = MakeWatch("http://h/?a=b&c=d", "x=y");
    object.Watch.BeforeSize = -5;
    object.Highlighted = true; // not stored: derived from Changed
    model_.Tab(0).AddWatchRow(object, "*");

    const std::string path = Put(std::string(5000, '#'));
    ASSERT_TRUE(SaveData(model_, path).Ok);
    const std::string bytes = ReadFile(path);
    EXPECT_EQ(bytes.find('#'), std::string::npos);
    // Numbers are written as plain decimal, a negative one with its minus sign.
    EXPECT_NE(bytes.find("\r\nBeforeSize=-5\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\nChanged=0\r\n"), std::string::npos);

    ASSERT_TRUE(LoadData(model_, path).Ok);
    EXPECT_EQ(Only().Address, "http://h/?a=b&c=d");
    EXPECT_EQ(Only().Description, "x=y");
    EXPECT_EQ(Only().BeforeSize, -5);
    // Highlighted was true when saved, but Changed=0 was written, and the load derives Highlighted
    // from it.
    EXPECT_FALSE(model_.Tab(0).Row(1).Object.Highlighted);
}

// A failed row keeps its mark but is not counted or coloured as a change.
TEST_F(DataFileTest, ChangedLevelsHighlightTheFailedMarkIsKeptAnythingElseReadsAsZero) {
    // Only 1 to 4 highlight the row, and 999 is kept without highlighting. Every other value,
    // including 5, 998, 1000 and negatives down to the int32 minimum, is read as 0. The sort
    // column always shows the value kept.
    const struct {
        const char* value;
        std::int32_t changed;
        bool highlighted;
    } cases[] = {{"0", 0, false},     {"1", 1, true},   {"4", 4, true},
                 {"999", 999, false}, {"5", 0, false},  {"998", 0, false},
                 {"1000", 0, false},  {"-1", 0, false}, {"-2147483648", 0, false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Load(OneWatch({"Address=http://a/", std::string("Changed=") + c.value})).Ok);
        const WatchRow& row = model_.Tab(0).Row(1);
        EXPECT_EQ(row.Object.Changed, c.changed) << c.value;
        EXPECT_EQ(row.Object.Highlighted, c.highlighted) << c.value;
        EXPECT_EQ(row.Cells[ColSortKey], std::to_string(c.changed)) << c.value;
    }
}

// Load rearranges day-first Added, LastScan and LastChange into year-first order, so 01/02/2007
// becomes 2007/02/01, and the last-check column shows the converted LastScan. BeforeChange and the
// change history keep their text as read.
TEST_F(DataFileTest, OldDayFirstStampsAreConvertedOnLoadOnly) {
    const std::string file =
        OneWatch({"Address=http://a/", "Added=01/02/2007 18:30.05", "LastScan=03/02/2007 10:00.00",
                  "LastChange=02/02/2007 12:00.41", "BeforeChange=01/02/2007 11:00.00",
                  "ChangeHistory=02/02/2007 12:00.41"});
    ASSERT_TRUE(Load(file).Ok);
    EXPECT_EQ(Only().Added, "2007/02/01 18:30.05");
    EXPECT_EQ(Only().LastScan, "2007/02/03 10:00.00");
    EXPECT_EQ(Only().LastChange, "2007/02/02 12:00.41");
    EXPECT_EQ(model_.Tab(0).Row(1).Cells[ColLastCheck], "2007/02/03 10:00.00");
    EXPECT_EQ(Only().BeforeChange, "01/02/2007 11:00.00");
    EXPECT_EQ(model_.Tab(0).Row(1).Object.ChangeHistory.front(), "02/02/2007 12:00.41");

    // After ClearApplication, a merge puts the watch in a new tab 1, and the merge converts none
    // of the stamps.
    model_.ClearApplication();
    ASSERT_TRUE(Merge(file).Ok);
    EXPECT_EQ(Only(1).Added, "01/02/2007 18:30.05");
    EXPECT_EQ(Only(1).LastScan, "03/02/2007 10:00.00");
    EXPECT_EQ(Only(1).LastChange, "02/02/2007 12:00.41");
}

// For stamps present but empty, load turns Added and BeforeChange into <unknown> and LastScan and
// LastChange into n/a. Merge gives only Added the <unknown> text.
TEST_F(DataFileTest, EmptyAndMissingStamps) {
    const std::string file =
        OneWatch({"Address=http://a/", "Added=", "LastScan=", "LastChange=", "BeforeChange="});
    ASSERT_TRUE(Load(file).Ok);
    EXPECT_EQ(Only().Added, "<unknown>");
    EXPECT_EQ(Only().LastScan, "n/a");
    EXPECT_EQ(Only().LastChange, "n/a");
    EXPECT_EQ(Only().BeforeChange, "<unknown>");

    model_.ClearApplication();
    ASSERT_TRUE(Merge(file).Ok);
    EXPECT_EQ(Only(1).Added, "<unknown>");
    EXPECT_EQ(Only(1).LastScan, "");
    EXPECT_EQ(Only(1).LastChange, "");

    // Keys missing altogether get no default, even on load: Added and LastScan stay empty.
    ASSERT_TRUE(Load(OneWatch({"Address=http://a/"})).Ok);
    EXPECT_EQ(Only().Added, "");
    EXPECT_EQ(Only().LastScan, "");
}

// Load computes the missing digest from the address, giving the same text ExampleFile carries for
// it; merge leaves the field empty.
TEST_F(DataFileTest, MissingAddressMD5IsComputedOnLoadButNotOnMerge) {
    const std::string file = OneWatch({"Address=http://www.example.com/news.html", "ScanType=0"});
    ASSERT_TRUE(Load(file).Ok);
    EXPECT_EQ(Only().AddressMD5, "0df27c7521d2a4ce6065976e51a436cc");

    model_.ClearApplication();
    ASSERT_TRUE(Merge(file).Ok);
    EXPECT_EQ(Only(1).AddressMD5, "");
}

TEST_F(DataFileTest, AddressMD5ThatIsNotADigestTextIsRecomputed) {
    const std::string expected = "0df27c7521d2a4ce6065976e51a436cc";
    // These values are no digest text: path parts, one character short, one character long, and
    // slashes. Both load and merge replace them with the digest of the address.
    for (const std::string bad :
         {"../../x", "0df27c7521d2a4ce6065976e51a436c", "0df27c7521d2a4ce6065976e51a436cc0", "a/b",
          "0df27c7521d2a4ce6065976e51a436c/"}) {
        const std::string file = OneWatch(
            {"Address=http://www.example.com/news.html", "ScanType=0", "AddressMD5=" + bad});
        ASSERT_TRUE(Load(file).Ok);
        EXPECT_EQ(Only().AddressMD5, expected) << "load: " << bad;
        model_.ClearApplication();
        ASSERT_TRUE(Merge(file).Ok);
        EXPECT_EQ(Only(1).AddressMD5, expected) << "merge: " << bad;
    }

    // A digest text is kept as read even when it is not the address's.
    const std::string file = OneWatch({"Address=http://www.example.com/news.html",
                                       "AddressMD5=ffffffffffffffffffffffffffffffff"});
    ASSERT_TRUE(Load(file).Ok);
    EXPECT_EQ(Only().AddressMD5, "ffffffffffffffffffffffffffffffff");
    model_.ClearApplication();
    ASSERT_TRUE(Merge(file).Ok);
    EXPECT_EQ(Only(1).AddressMD5, "ffffffffffffffffffffffffffffffff");
}

// With Address repeated, the last one wins; with Keyword repeated, each is kept in file order.
// BeforeChangeX=v fills BeforeChange because matching goes by prefix and the value starts after
// the first '='. Unknown keys and the lower-case address are skipped.
TEST_F(DataFileTest, KeyLinesInAnyOrderRepeatedKeysAndLongHistories) {
    std::string file = CrLf({"$S", "{", "ChangeHistory=h0", "Keyword=b", "Address=http://first/",
                             "ScanType=2", "Keyword=a", "Address=http://last/", "BeforeChangeX=v",
                             "Unknown=1", "address=ignored"});
    // Adds h1 to h24, so the history holds 25 entries counting h0.
    for (int i = 1; i < 25; ++i) {
        file += CrLf({"ChangeHistory=h" + std::to_string(i)});
    }
    file += CrLf({"}"});
    ASSERT_TRUE(Load(file).Ok);
    EXPECT_EQ(Only().Address, "http://last/");
    EXPECT_EQ(Only().ScanType, 2);
    EXPECT_EQ(Only().BeforeChange, "v");
    EXPECT_EQ(Only().Keyword, (std::vector<std::string>{"b", "a"}));

    TWatchObject& object = model_.Tab(0).Row(1).Object;
    ASSERT_EQ(object.ChangeHistory.size(), 25u);
    EXPECT_EQ(object.ChangeHistory.front(), "h0");
    EXPECT_EQ(object.ChangeHistory.back(), "h24");
    // Loading kept all 25 entries, and AddChangeHistory still appends, making 26.
    AddChangeHistory(object, "new");
    EXPECT_EQ(object.ChangeHistory.size(), 26u);
}

// Outside a block, key lines and a lone closing brace are ignored. The block before any header
// goes into the first tab, and the first header names that tab instead of adding one, so both
// watches end up in Named. Description=stray sits between the header and a block, so it reaches no
// watch.
TEST_F(DataFileTest, LinesOutsideAWatchBlockAreIgnored) {
    ASSERT_TRUE(Load(CrLf({"Address=http://stray/", "}", "{", "Address=http://before-header/", "}",
                           "$Named", "Description=stray", "}", "{", "Address=http://a/", "}",
                           "Address=http://also-stray/", "}"}))
                    .Ok);
    ASSERT_EQ(model_.TabCount(), 1);
    EXPECT_EQ(model_.Tab(0).Name, "Named");
    ASSERT_EQ(model_.Tab(0).WatchCount(), 2);
    EXPECT_EQ(WatchOf(model_, 0, 1).Address, "http://before-header/");
    EXPECT_EQ(WatchOf(model_, 0, 2).Address, "http://a/");
    EXPECT_EQ(WatchOf(model_, 0, 2).Description, "");
}

// Every tab shown before, even one carrying ChangeMark, is dropped. A block without a header lands
// in a tab named Default, which becomes the active tab.
TEST_F(DataFileTest, LoadReplacesWhatWasShown) {
    model_.Tab(0).AddWatchRow(MakeWatch("http://old/"), "*");
    model_.AddSection("Old")->ChangeMark = true;
    model_.AddSection("Older");
    ASSERT_TRUE(Load(CrLf({"{", "Address=http://new/", "}"})).Ok);
    ASSERT_EQ(model_.TabCount(), 1);
    EXPECT_EQ(model_.Tab(0).Name, "Default");
    EXPECT_EQ(Only().Address, "http://new/");
    EXPECT_EQ(model_.ActiveTab(), 0);
}

// Merge keeps Default and North and puts the headless block into North, the last tab when merging
// began. ExampleFile's two sections are appended as new tabs, even though one is again named
// Default. The last appended tab becomes active.
TEST_F(DataFileTest, MergeAddsNewSectionsAfterExistingOnes) {
    model_.Tab(0).AddWatchRow(MakeWatch("http://mine/"), "*");
    model_.AddSection("North");
    model_.SetActiveTab(0);
    model_.CurrentFileName = "/somewhere/mine.zelmox";

    const DataFileResult merged = Merge(CrLf({"{", "Address=http://headless/", "}"}) + ExampleFile);
    ASSERT_TRUE(merged.Ok);
    // A merge empties both RecentPath and CurrentFileName, so the merged model is not taken for
    // any one file.
    EXPECT_EQ(merged.RecentPath, "");
    EXPECT_EQ(model_.CurrentFileName, "");
    ASSERT_EQ(model_.TabCount(), 4);
    EXPECT_EQ(model_.Tab(0).Name, "Default");
    EXPECT_EQ(model_.Tab(2).Name, "Default");
    EXPECT_EQ(model_.Tab(3).Name, "Local files");
    EXPECT_EQ(model_.ActiveTab(), 3);
    EXPECT_EQ(Only(0).Address, "http://mine/");
    EXPECT_EQ(Only(1).Address, "http://headless/"); // the section last when merging began
    EXPECT_EQ(Only(2).Address, "http://www.example.com/news.html");
    EXPECT_EQ(Only(3).Address, "D:\\watch\\notes.txt");
}

// Merging the loaded file again appends copies of both sections. The copies compare equal to the
// originals, and the file name is cleared as after any merge.
TEST_F(DataFileTest, MergingAFileIntoItselfDoublesEverything) {
    const std::string path = Put(ExampleFile);
    ASSERT_TRUE(LoadData(model_, path).Ok);
    ASSERT_TRUE(MergeData(model_, path).Ok);
    ASSERT_EQ(model_.TabCount(), 4);
    EXPECT_EQ(model_.WatchCount(), 4);
    EXPECT_EQ(model_.Tab(2).Name, "Default");
    EXPECT_EQ(model_.Tab(3).Name, "Local files");
    EXPECT_EQ(model_.Tab(2).Row(1).Object, model_.Tab(0).Row(1).Object);
    EXPECT_EQ(model_.Tab(3).Row(1).Object, model_.Tab(1).Row(1).Object);
    EXPECT_EQ(model_.CurrentFileName, "");
}

// Builds twenty-two sections of one watch each. Only twenty tabs are made: S21 and S22 count as
// refused and their watches go to S20, so S20 holds three and all 22 watches survive.
TEST_F(DataFileTest, SectionsBeyondTwentyAreRefusedAndTheirWatchesGoToTheLast) {
    std::string file;
    for (int i = 1; i <= 22; ++i) {
        file += CrLf(
            {"$S" + std::to_string(i), "{", "Address=http://w" + std::to_string(i) + "/", "}"});
    }
    const DataFileResult loaded = Load(file);
    ASSERT_TRUE(loaded.Ok);
    EXPECT_EQ(loaded.SectionsRefused, 2);
    ASSERT_EQ(model_.TabCount(), 20);
    EXPECT_EQ(model_.Tab(19).Name, "S20");
    EXPECT_EQ(model_.ActiveTab(), 19);
    ASSERT_EQ(model_.Tab(19).WatchCount(), 3);
    EXPECT_EQ(WatchOf(model_, 19, 3).Address, "http://w22/");
    EXPECT_EQ(model_.WatchCount(), 22);

    // With twenty tabs already, a merged section is refused as well, and its watch becomes the
    // fourth of S20.
    const DataFileResult merged = Merge(CrLf({"$More", "{", "Address=http://m/", "}"}));
    EXPECT_TRUE(merged.Ok);
    EXPECT_EQ(merged.SectionsRefused, 1);
    EXPECT_EQ(model_.TabCount(), 20);
    EXPECT_EQ(WatchOf(model_, 19, 4).Address, "http://m/");
}

// Reading stops at the bad ScanType. Section A is loaded, and B's header makes its tab, but the
// watch holding the bad value is not added. C is never read. The model keeps what was read before
// the error, while RecentPath and CurrentFileName are both emptied.
TEST_F(DataFileTest, MalformedIntegerStopsReadingAndForgetsTheFileName) {
    const std::string path =
        Put(CrLf({"$A", "{", "Address=http://a/", "}", "$B", "{", "Address=http://b/",
                  "ScanType=abc", "}", "$C", "{", "Address=http://c/", "}"}));
    const DataFileResult loaded = LoadData(model_, path);
    EXPECT_FALSE(loaded.Ok);
    EXPECT_EQ(loaded.Error, "'abc' is not a valid integer value");
    EXPECT_EQ(loaded.RecentPath, "");
    EXPECT_EQ(model_.CurrentFileName, "");
    ASSERT_EQ(model_.TabCount(), 2);
    EXPECT_EQ(model_.Tab(1).Name, "B");
    EXPECT_EQ(Only(0).Address, "http://a/");
    EXPECT_TRUE(model_.Tab(1).IsEmpty());
}

// Checks each of the six integer keys. Empty text, trailing characters, one past the int32
// maximum, a fraction and two signs all fail with the value quoted, and the watch is not added.
// The int32 minimum is accepted. Merge fails the same way.
TEST_F(DataFileTest, EveryIntegerKeyRejectsMalformedValues) {
    for (const std::string key :
         {"ScanType=", "BeforeSize=", "AfterSize=", "OriginalSize=", "Manual=", "Changed="}) {
        for (const std::string value : {"abc", "", "1x", "2147483648", "1.5", "+-5"}) {
            const DataFileResult result = Load(OneWatch({"Address=http://a/", key + value}));
            EXPECT_FALSE(result.Ok) << key << value;
            EXPECT_EQ(result.Error, "'" + value + "' is not a valid integer value") << key;
            EXPECT_TRUE(model_.Tab(0).IsEmpty()) << key << value;
        }
        const DataFileResult result = Load(OneWatch({"Address=http://a/", key + "-2147483648"}));
        EXPECT_TRUE(result.Ok) << key;
    }
    const DataFileResult merged = Merge(OneWatch({"Address=http://a/", "Manual=yes"}));
    EXPECT_FALSE(merged.Ok);
    EXPECT_EQ(merged.Error, "'yes' is not a valid integer value");
}

// Each unreadable path fails, for load and for merge, with an error naming the path and the
// reason. The two tabs, the watch and the file name stay as they were.
TEST_F(DataFileTest, LoadOrMergeOfAnUnreadablePathChangesNothing) {
    model_.Tab(0).AddWatchRow(MakeWatch("http://mine/"), "*");
    model_.AddSection("North");
    model_.CurrentFileName = "/somewhere/mine.zelmox";
    const std::string folder = dir_.File("folder.zelmox");
    std::filesystem::create_directory(folder);
    // Opening a FIFO for reading would wait for a writer that never comes.
    const std::string fifo = dir_.File("fifo.zelmox");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Sparse: the size costs no disk, and the refusal comes before any byte is read.
    const std::string huge = dir_.File("huge.zelmox");
    WriteFile(huge, "$Default\n");
    // One byte past MaxDataFileBytes is enough for the file to be refused.
    std::filesystem::resize_file(huge, MaxDataFileBytes + 1);
    const std::pair<std::string, std::string> cases[] = {
        {dir_.File("missing.zelmox"), "No such file"},
        {folder, "not a regular file"},
        {fifo, "not a regular file"},
        {huge, "larger than 256 MiB"},
    };

    for (const auto& [path, why] : cases) {
        for (const bool merge : {false, true}) {
            const DataFileResult result = merge ? MergeData(model_, path) : LoadData(model_, path);
            EXPECT_FALSE(result.Ok) << path;
            EXPECT_NE(result.Error.find(path), std::string::npos) << result.Error;
            EXPECT_NE(result.Error.find(why), std::string::npos) << result.Error;
            EXPECT_EQ(result.RecentPath, "");
            ASSERT_EQ(model_.TabCount(), 2);
            EXPECT_EQ(model_.Tab(1).Name, "North");
            EXPECT_EQ(Only().Address, "http://mine/");
            EXPECT_EQ(model_.CurrentFileName, "/somewhere/mine.zelmox");
        }
    }
}

// The content decides. Binary bytes, keys outside any block, an unclosed block, a stray closing
// brace before a block and a JSON object are refused with Opened false, the exact message and
// nothing changed. Empty text, blank lines, a lone header, an empty block and blank lines before a
// block are accepted.
TEST_F(DataFileTest, FileThatIsNoWatchListIsRefusedUnlessItIsEmpty) {
    using namespace std::string_literals;
    const std::pair<std::string, bool> cases[] = {
        {"\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0"s, false},
        {"random \x01\xff bytes\0 $ not at a line start"s, false},
        {"Address=http://a/\r\nDescription=keys outside any block\r\n", false},
        {"{\r\nAddress=http://a/\r\n", false},
        {"}\r\n{\r\n", false},
        {"", true},
        {"\r\n\n", true},
        {"$S\r\n", true},
        {"{\r\n}\r\n", true},
        {"\0noise\n$Later\n"s, false},
        {"GIF89a\x01\0\n{\n}\n$x\n"s, false},
        {"{\n  \"name\": \"a JSON file\"\n}\n", false},
        {"\r\n{\r\nAddress=http://a/\r\n}\r\n", true},
    };
    for (const auto& [bytes, isList] : cases) {
        for (const bool merge : {false, true}) {
            // Each round gets a fresh model, so a file accepted in one round leaves no changed
            // state for the next round's checks.
            model_ = SectionModel();
            model_.Tab(0).AddWatchRow(MakeWatch("http://mine/"), "*");
            model_.CurrentFileName = "/somewhere/mine.zelmox";
            const std::string path = Put(bytes);
            const DataFileResult result = merge ? MergeData(model_, path) : LoadData(model_, path);
            EXPECT_EQ(result.Opened, isList) << testing::PrintToString(bytes);
            if (!isList) {
                EXPECT_FALSE(result.Ok);
                EXPECT_EQ(result.Error, "\"" + path + "\" is not a Zelmox watch list.");
                EXPECT_EQ(Only().Address, "http://mine/");
                EXPECT_EQ(model_.CurrentFileName, "/somewhere/mine.zelmox");
            }
        }
    }
}

// A missing folder and a path that is a directory both fail before anything is written. The error
// names the path, the file name stays, the directory survives and no temporary file is left in the
// folder.
TEST_F(DataFileTest, FailedSaveReportsThePathAndLeavesEverythingAsItWas) {
    model_.Tab(0).AddWatchRow(MakeWatch("http://a/"), "*");
    model_.CurrentFileName = "/somewhere/mine.zelmox";
    const std::string folder = dir_.File("folder.zelmox");
    std::filesystem::create_directory(folder);

    for (const std::string& path : {dir_.File("no-such-folder/list.zelmox"), folder}) {
        const Result result = SaveData(model_, path);
        EXPECT_FALSE(result.Ok) << path;
        EXPECT_NE(result.Error.find(path), std::string::npos) << result.Error;
        EXPECT_EQ(model_.CurrentFileName, "/somewhere/mine.zelmox");
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        EXPECT_EQ(FolderEntries(dir_.Folder()), std::vector<std::string>{"folder.zelmox"});
    }
}

// Two hundred watches make the text longer than the 4096-byte cap set below.
TEST_F(DataFileTest, SaveThatFailsMidWriteKeepsTheOldFile) {
    const std::string path = Put(ExampleFile);
    for (int i = 0; i < 200; ++i) {
        model_.Tab(0).AddWatchRow(MakeWatch("http://host/page" + std::to_string(i)), "*");
    }

    // Cap the size of files this process may write so the new file cannot be completed.
    Result result;
    {
        // The cap lasts only for this scope, so the checks after it can read and list files
        // freely. The ASSERT on Active stops the test from passing with no cap in force.
        const test::FileSizeCap cap(4096);
        ASSERT_TRUE(cap.Active());
        result = SaveData(model_, path);
    }

    // A save refused up front keeps CurrentFileName, but this one fails while writing and empties
    // it. The old file keeps its bytes and no temporary file remains.
    EXPECT_FALSE(result.Ok);
    EXPECT_NE(result.Error.find(path), std::string::npos) << result.Error;
    EXPECT_EQ(model_.CurrentFileName, "");
    EXPECT_EQ(ReadFile(path), ExampleFile);
    EXPECT_EQ(FolderEntries(dir_.Folder()), std::vector<std::string>{"list.zelmox"});
}

// Each CR and each LF in a name or value is written as one space, so CRLF becomes two spaces and a
// bare LF one. No value can then start a line that reads as a header, a brace or a key.
TEST_F(DataFileTest, LineBreaksInValuesAreSavedAsSpaces) {
    model_.Tab(0).Name = "Top\r\n$Second";
    TWatchObject object = MakeWatch("http://a/\nAddress=http://evil/", "x\r\n}\r\n$Injected");
    object.Watch.Keyword = {"one\r\ntwo", "plain"};
    object.ChangeHistory = {"2007/02/02 12:00.41\r\n{"};
    model_.Tab(0).AddWatchRow(object, "*");

    const std::string path = dir_.File("list.zelmox");
    ASSERT_TRUE(SaveData(model_, path).Ok);
    // The $ text survives only inside the description, never at the start of a line.
    EXPECT_EQ(ReadFile(path).find("\r\n$Injected"), std::string::npos);

    SectionModel loaded;
    ASSERT_TRUE(LoadData(loaded, path).Ok);
    ASSERT_EQ(loaded.TabCount(), 1);
    EXPECT_EQ(loaded.Tab(0).Name, "Top  $Second");
    ASSERT_EQ(loaded.WatchCount(), 1);
    const TWatchObject& back = loaded.Tab(0).Row(1).Object;
    EXPECT_EQ(back.Watch.Description, "x  }  $Injected");
    EXPECT_EQ(back.Watch.Address, "http://a/ Address=http://evil/");
    EXPECT_EQ(back.Watch.Keyword, (std::vector<std::string>{"one  two", "plain"}));
    EXPECT_EQ(back.ChangeHistory, std::vector<std::string>{"2007/02/02 12:00.41  {"});
}

// Every optional key is written after ChangeHistory, in the order shown, and only when it is set.
// Values holding '=', quotes, backslashes or commas round-trip byte for byte.
TEST_F(DataFileTest, FilterAndFailureKeysFollowTheHistoryInTheirOrderOnlyWhenSet) {
    const std::string everyKey = CrLf({
        "$Filters",
        "{",
        "Description=Museum",
        "Address=http://museum.example/",
        "AddressMD5=0df27c7521d2a4ce6065976e51a436cc",
        "ScanType=4",
        "Added=2007/02/01 18:30.05",
        "LastScan=2007/02/03 09:05.07",
        "LastChange=n/a",
        "BeforeChange=n/a",
        "MD5=900150983cd24fb0d6963f7d28e17f72",
        "OriginalSize=5120",
        "BeforeSize=5120",
        "AfterSize=5120",
        "Changed=999",
        "Manual=0",
        "ChangeHistory=2007/02/02 12:00.41",
        "Region=#main, div[data-x=\"a=b\"] > p",
        "Exclude=div.teaser",
        "Ignore=Visitors: \\d+",
        "Ignore=^\\d+$",
        "LinkTargets=1",
        "Render=1",
        "LastError=2007/02/03 09:05.07 region not found",
        "Failures=3",
        "Interval=120",
        "ETag=W/\"5e1-17a\"",
        "LastModified=Fri, 31 Dec 9999 23:59:59 GMT",
        "NoConditional=1",
        "RetryAfter=2007/02/03 10:05.07",
        "SeenBefore=5",
        "Session=bank",
        "MustContain=Balance",
        "}",
        "",
    });
    ASSERT_TRUE(Load(everyKey).Ok);
    const TWatch& watch = Only();
    EXPECT_EQ(watch.Region, "#main, div[data-x=\"a=b\"] > p");
    EXPECT_EQ(watch.Exclude, "div.teaser");
    EXPECT_EQ(watch.Ignore, (std::vector<std::string>{"Visitors: \\d+", "^\\d+$"}));
    EXPECT_EQ(watch.LinkTargets, 1);
    EXPECT_EQ(watch.Render, 1);
    EXPECT_EQ(watch.LastError, "2007/02/03 09:05.07 region not found");
    EXPECT_EQ(watch.Failures, 3);
    EXPECT_EQ(watch.Interval, 120);
    EXPECT_EQ(watch.ETag, "W/\"5e1-17a\"");
    EXPECT_EQ(watch.LastModified, "Fri, 31 Dec 9999 23:59:59 GMT");
    EXPECT_EQ(watch.NoConditional, 1);
    EXPECT_EQ(watch.RetryAfter, "2007/02/03 10:05.07");
    EXPECT_EQ(watch.SeenBefore, 5);
    EXPECT_EQ(watch.Session, "bank");
    EXPECT_EQ(watch.MustContain, "Balance");
    const std::string copy = dir_.File("copy.zelmox");
    ASSERT_TRUE(SaveData(model_, copy).Ok);
    EXPECT_EQ(ReadFile(copy), everyKey);

    // Unset, none of them is written.
    TWatch& loaded = model_.Tab(0).Row(1).Object.Watch;
    loaded.Region.clear();
    loaded.Exclude.clear();
    loaded.Ignore.clear();
    loaded.LinkTargets = 0;
    loaded.Render = 0;
    loaded.LastError.clear();
    loaded.Failures = 0;
    loaded.Interval = 0;
    loaded.ETag.clear();
    loaded.LastModified.clear();
    loaded.NoConditional = 0;
    loaded.RetryAfter.clear();
    loaded.SeenBefore = 0;
    loaded.Session.clear();
    loaded.MustContain.clear();
    ASSERT_TRUE(SaveData(model_, copy).Ok);
    // The expected text is everyKey cut just after the CRLF that ends the ChangeHistory line,
    // followed by the closing brace and an empty line.
    const std::size_t history = everyKey.find("ChangeHistory=");
    EXPECT_EQ(ReadFile(copy), everyKey.substr(0, everyKey.find("\r\n", history) + 2) + "}\r\n\r\n");
}

// Two lists from the source tree that hold none of the newer keys must save back unchanged, so
// unset keys add no lines.
TEST_F(DataFileTest, ListsWithoutTheNewKeysSaveAsTheyWereWritten) {
    const std::string folder = ZELMOX_SOURCE_DIR;
    for (const std::string& fixture : {folder + "/examples/watches.zelmox",
                                       folder + "/tests/fuzz/corpus/two-sections-crlf.zelmox"}) {
        const std::string original = ReadFile(fixture);
        ASSERT_FALSE(original.empty()) << fixture;
        ASSERT_TRUE(LoadData(model_, fixture).Ok) << fixture;
        const std::string copy = dir_.File("copy.zelmox");
        ASSERT_TRUE(SaveData(model_, copy).Ok) << fixture;
        EXPECT_EQ(ReadFile(copy), original) << fixture;
    }
    ASSERT_TRUE(Load(ExampleFile).Ok);
    // Without those keys, Region stays empty and Failures stays zero.
    EXPECT_EQ(WatchOf(model_, 0, 1).Region, "");
    EXPECT_EQ(WatchOf(model_, 0, 1).Failures, 0);
}

// A bad value for a newer key is dropped and reading goes on, which the Manual=1 on the next line
// shows. Interval keeps 1 to 35791 and gives 0 for anything else. LinkTargets and Render read any
// nonzero integer as 1 and anything else as 0. Failures keeps non-negative values that fit.
// SeenBefore above MaxSeenBefore is lowered to it, and a negative or non-numeric value gives 0.
TEST_F(DataFileTest, NewKeysNeverStopALoadAndUnknownKeysAreSkipped) {
    const struct {
        std::string line;
        std::int32_t linkTargets;
        std::int32_t render;
        std::int32_t failures;
        // The last two fields default to 0, so most cases leave them out.
        std::int32_t interval = 0;
        std::int32_t seenBefore = 0;
    } cases[] = {
        {"Interval=1", 0, 0, 0, 1},
        {"Interval=35791", 0, 0, 0, 35'791},
        {"Interval=35792", 0, 0, 0},
        {"Interval=0", 0, 0, 0},
        {"Interval=-30", 0, 0, 0},
        {"Interval=2h", 0, 0, 0},
        {"ETag=" + std::string(LongestValidator + 1, 'e'), 0, 0, 0},
        {"ETag=\"a\x1b]0;x\x07\"", 0, 0, 0},
        {"RetryAfter=9999/99/99 99:99.99", 0, 0, 0},
        {"Failures=abc", 0, 0, 0},
        {"Failures=-4", 0, 0, 0},
        {"Failures=", 0, 0, 0},
        {"Failures=12", 0, 0, 12},
        {"LinkTargets=yes", 0, 0, 0},
        {"LinkTargets=2", 1, 0, 0},
        {"Render=1x", 0, 0, 0},
        {"Render=-1", 0, 1, 0},
        {"Future=1", 0, 0, 0},
        {"Failures=99999999999", 0, 0, 0},
        {"SeenBefore=3", 0, 0, 0, 0, 3},
        {"SeenBefore=101", 0, 0, 0, 0, MaxSeenBefore},
        {"SeenBefore=-1", 0, 0, 0, 0, 0},
        {"SeenBefore=x", 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const DataFileResult result = Load(OneWatch({"Address=http://a/", c.line, "Manual=1"}));
        ASSERT_TRUE(result.Ok) << c.line << ": " << result.Error;
        EXPECT_EQ(Only().LinkTargets, c.linkTargets) << c.line;
        EXPECT_EQ(Only().Render, c.render) << c.line;
        EXPECT_EQ(Only().Failures, c.failures) << c.line;
        EXPECT_EQ(Only().Interval, c.interval) << c.line;
        // ETag and RetryAfter stay empty in every case, because each line carrying them is too
        // long, holds control bytes or has an impossible stamp.
        EXPECT_EQ(Only().ETag, "") << c.line;
        EXPECT_EQ(Only().RetryAfter, "") << c.line;
        EXPECT_EQ(Only().SeenBefore, c.seenBefore) << c.line;
        EXPECT_EQ(Only().Manual, 1) << "the lines after it are read: " << c.line;
    }
}

// A session name is kept only when it has at most LongestSessionName characters and no path parts
// or leading dot; otherwise, as in the cases shown, it is dropped whole. MustContain instead loses
// its control characters and is cut to LongestMustContain bytes. Manual=1 after it shows reading
// went on.
TEST_F(DataFileTest, SessionNamesThatCouldLeaveTheirFolderAndOverlongMustContainAreBounded) {
    const std::string euro = "\xe2\x82\xac";
    const struct {
        std::string line;
        std::string session;
        std::string mustContain;
    } cases[] = {
        {"Session=bank", "bank", ""},
        {"Session=" + std::string(LongestSessionName, 's'), std::string(LongestSessionName, 's'),
         ""},
        {"Session=" + std::string(LongestSessionName + 1, 's'), "", ""},
        {"Session=../../.ssh", "", ""},
        {"Session=a/b", "", ""},
        {"Session=.hidden", "", ""},
        {"Session=", "", ""},
        {"Session=caf\xc3", "", ""},
        {"MustContain=Welcome back", "", "Welcome back"},
        {"MustContain=a\tb\x1b[2Jc\xc2\x85"
         "d",
         "", "ab[2Jcd"},
        {"MustContain=" + std::string(LongestMustContain, 'm'), "",
         std::string(LongestMustContain, 'm')},
        {"MustContain=" + std::string(LongestMustContain + 1, 'm'), "",
         std::string(LongestMustContain, 'm')},
        // The cut never splits a character: 199 bytes and a three-byte one keep 199.
        {"MustContain=" + std::string(LongestMustContain - 1, 'm') + euro, "",
         std::string(LongestMustContain - 1, 'm')},
        {"MustContain=" + std::string(LongestMustContain - 3, 'm') + euro, "",
         std::string(LongestMustContain - 3, 'm') + euro},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Load(OneWatch({"Address=http://a/", c.line, "Manual=1"})).Ok) << c.line;
        EXPECT_EQ(Only().Session, c.session) << c.line;
        EXPECT_EQ(Only().MustContain, c.mustContain) << c.line;
        EXPECT_EQ(Only().Manual, 1) << c.line;
    }
}

// ProcessLoadParameter returns the code of the first key prefix the line starts with, or 0.
// Matching is case-sensitive, and a leading space defeats it. Most prefixes include the '=', so
// Region, Address and ScanType alone give 0. BeforeChange and ChangeHistory match without it,
// which is how BeforeChangeX reaches 15.
TEST(ProcessLoadParameterTest, FirstMatchingPrefixDecides) {
    const std::pair<std::string_view, int> cases[] = {{"Address=x", 1},
                                                      {"AddressMD5=", 2},
                                                      {"ScanType=0", 3},
                                                      {"LastScan=", 4},
                                                      {"LastChange=", 5},
                                                      {"MD5=", 6},
                                                      {"BeforeSize=1", 7},
                                                      {"AfterSize=1", 8},
                                                      {"Description=", 9},
                                                      {"OriginalSize=1", 10},
                                                      {"Keyword=k", 11},
                                                      {"Changed=1", 12},
                                                      {"Manual=0", 13},
                                                      {"Added=", 14},
                                                      {"BeforeChange=", 15},
                                                      {"BeforeChangeX", 15},
                                                      {"ChangeHistory=x", 16},
                                                      {"ChangeHistoryanything", 16},
                                                      {"Region=#a", 17},
                                                      {"Exclude=", 18},
                                                      {"Ignore=x", 19},
                                                      {"LinkTargets=1", 20},
                                                      {"Render=0", 21},
                                                      {"LastError=", 22},
                                                      {"Failures=2", 23},
                                                      {"Interval=30", 24},
                                                      {"SeenBefore=2", 29},
                                                      {"Session=x", 30},
                                                      {"MustContain=y", 31},
                                                      {"Region", 0},
                                                      {"Address", 0},
                                                      {"address=x", 0},
                                                      {" Address=x", 0},
                                                      {"ScanType", 0},
                                                      {"", 0},
                                                      {"Unknown=1", 0}};
    for (const auto& [line, code] : cases) {
        EXPECT_EQ(ProcessLoadParameter(line), code) << line;
    }
}

// A day-first stamp is rearranged to year-first, keeping any time, and an empty stamp becomes n/a.
// Year-first stamps, the n/a and <unknown> markers, two-digit years and fragments come back
// unchanged.
TEST(ConvertOldDateTest, RearrangesDayFirstStamps) {
    EXPECT_EQ(ConvertOldDate(""), "n/a");
    EXPECT_EQ(ConvertOldDate("03/02/2007 10:00.00"), "2007/02/03 10:00.00");
    EXPECT_EQ(ConvertOldDate("03/02/2007"), "2007/02/03");
    EXPECT_EQ(ConvertOldDate("2007/02/03 10:00.00"), "2007/02/03 10:00.00");
    EXPECT_EQ(ConvertOldDate("n/a"), "n/a");
    EXPECT_EQ(ConvertOldDate("<unknown>"), "<unknown>");
    EXPECT_EQ(ConvertOldDate("03/02/07"), "03/02/07");
    EXPECT_EQ(ConvertOldDate("03/"), "03/");
}

TEST(ConvertOldDateTest, LeavesValuesThatAreNoDayFirstDateAlone) {
    // Rearranging these would scramble them again at every load and save.
    EXPECT_EQ(ConvertOldDate("01/02/ab/cd"), "01/02/ab/cd");
    EXPECT_EQ(ConvertOldDate("ab/cd/efgh"), "ab/cd/efgh");
    // Converting an already converted stamp returns it unchanged, so a value can pass through load
    // after load.
    const std::string once = ConvertOldDate("03/02/2007 10:00.00");
    EXPECT_EQ(ConvertOldDate(once), once);
}

} // namespace
} // namespace zelmox

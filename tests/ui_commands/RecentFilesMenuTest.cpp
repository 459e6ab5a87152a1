// The recent-file list, its "Recent Files" submenu and opening a file from it.
#include "CommandFixture.h"

#include <cstdio>

namespace zelmox::test {
namespace {

class RecentFilesMenuTest : public CommandWindowTest {
protected:
    // Opens one file after another, answering No to the save question.
    void OpenAll(const std::vector<std::string>& files) {
        for (const std::string& file : files) {
            prompts.yesNoCancel.push_back(Answer::No);
            Open(file);
        }
        prompts.yesNoCancel.clear();
    }
    // QList::value gives nullptr for an index past the end instead of failing.
    QAction* Item(int index) { return Files().RecentFilesMenu()->actions().value(index); }
};

TEST_F(RecentFilesMenuTest, TwentyFirstFileDropsTheOldest) {
    EXPECT_FALSE(Files().RecentFilesMenu()->isEnabled()) << "no recent files at start";
    std::vector<std::string> files;
    for (int i = 1; i <= 21; ++i) {
        char name[16];
        // "%02d" gives names f01 to f21; for example i = 5 gives "f05.zelmox", which fits the
        // 16-byte buffer.
        std::snprintf(name, sizeof name, "f%02d.zelmox", i);
        files.push_back(OneWatchFile(name));
    }
    OpenAll({files.begin(), files.begin() + 20});
    EXPECT_TRUE(Files().RecentFilesMenu()->isEnabled());
    EXPECT_EQ(RecentItems(), std::vector<std::string>(files.begin(), files.begin() + 20));

    // The twenty-first file pushes out f01, leaving files[1] to files[20].
    OpenAll({files[20]});
    const std::vector<std::string> newest(files.begin() + 1, files.end());
    EXPECT_EQ(RecentList(), newest);
    EXPECT_EQ(RecentItems(), newest) << "each once, oldest first";

    // files[5] is already listed, so reopening it changes neither order nor content, while the
    // title does switch to it.
    OpenAll({files[5]});
    EXPECT_EQ(RecentList(), newest) << "a listed file keeps its place";
    EXPECT_EQ(RecentItems(), newest);
    EXPECT_EQ(Title(), TitleWith(files[5]));
}

TEST_F(RecentFilesMenuTest, DeletedFileShowsTheMessageAndKeepsTheEntry) {
    const std::string a = OneWatchFile("a.zelmox");
    const std::string b = OneWatchFile("b.zelmox");
    OpenAll({a, b});
    std::filesystem::remove(a);
    prompts.shown.clear();

    // Item 0 is the oldest entry, a, which has been deleted; b is unchanged, so no save question
    // is asked before the attempt.
    Item(0)->trigger();
    EXPECT_EQ(prompts.Of(Kind::YesNoCancel), QStringList{}) << "b was opened and left as it was";
    EXPECT_EQ(prompts.Of(Kind::Warning),
              QStringList{"Cannot find Zelmox file: " + QString::fromStdString(a)});
    EXPECT_EQ(RecentList(), (std::vector<std::string>{a, b}));
    EXPECT_EQ(RecentItems(), (std::vector<std::string>{a, b}));
    // b stays open after the failed open, and a keeps its place in the list.
    EXPECT_EQ(Addresses(), std::vector<std::string>{"/srv/b.zelmox"});
    EXPECT_EQ(Title(), TitleWith(b));
}

// After "clear opened document history" the old items stay until the submenu is rebuilt.
TEST_F(RecentFilesMenuTest, ClearedHistoryKeepsItsSlotsUntilANewFileIsOpened) {
    // c lies in another folder so that opening it visibly moves LastSaveLocation.
    std::filesystem::create_directories(dir.File("other"));
    const std::string a = OneWatchFile("a.zelmox");
    const std::string b = OneWatchFile("b.zelmox");
    const std::string c = WriteDataFile("other/c.zelmox", {{"Default", {StoredWatch("/srv/c")}}});
    OpenAll({a, b});
    // Setting the count to 0 empties the history without rebuilding the submenu, so the old items
    // stay.
    workspace->Settings().RecentlyCount = 0;
    const std::string location = workspace->Settings().LastSaveLocation;

    prompts.yesNoCancel = {Answer::No};
    Item(0)->trigger();
    EXPECT_EQ(Addresses(), std::vector<std::string>{"/srv/a.zelmox"}) << "the slot still holds it";
    EXPECT_EQ(Title(), TitleWith(a));
    // Opening from the recent menu leaves LastSaveLocation alone, unlike opening c below.
    EXPECT_EQ(workspace->Settings().LastSaveLocation, location) << "unchanged by a recent file";

    OpenAll({b});
    // b still sits in a slot, so reopening it adds nothing and the count stays 0.
    EXPECT_EQ(workspace->Settings().RecentlyCount, 0) << "b is in a slot: nothing added";
    EXPECT_EQ(RecentItems(), (std::vector<std::string>{a, b}));

    // c is new, so the submenu is rebuilt with c alone; the second slot still holds b, since only
    // RecentlyCount entries are listed.
    OpenAll({c});
    EXPECT_EQ(RecentList(), std::vector<std::string>{c});
    EXPECT_EQ(RecentItems(), std::vector<std::string>{c});
    EXPECT_EQ(workspace->Settings().Recent[1], b);
    EXPECT_EQ(workspace->Settings().LastSaveLocation, dir.File("other") + "/");
}

} // namespace
} // namespace zelmox::test

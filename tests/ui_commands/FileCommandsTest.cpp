// The File menu's Open, Merge, Close, Save, Save As and Set As Default, the save question, the
// window title and closing the window.
#include "CommandFixture.h"
#include "core/list/DataFileLock.h"
#include "ui/main/StatusPanels.h"

namespace zelmox::test {
namespace {

// Open and an entry of the recent list ask this; New and closing the window ask SaveChanges, as
// the cancelled-save test shows in order.
const QString SaveCurrentFile = "Do you want to save the current file?";
const QString SaveChanges = "Do you want to save your changes?";
using Outcome = FileCommands::SaveOutcome;

// Counts the events that reach the watched objects once a condition holds, and keeps those
// events from them.
class LateEventStopper : public QObject {
public:
    explicit LateEventStopper(std::function<bool()> late) : late_(std::move(late)) {}
    // Returning true keeps the event from the object; before the condition holds, every event
    // passes and nothing is counted.
    bool eventFilter(QObject*, QEvent*) override {
        if (!late_()) {
            return false;
        }
        ++stopped;
        return true;
    }
    int stopped = 0;

private:
    std::function<bool()> late_;
};

class FileCommandsTest : public CommandWindowTest {
protected:
    // Set As Default is enabled only while a file name is known (after Open or Save As, not after
    // a merge).
    bool SetAsDefaultEnabled() { return Files().SetAsDefaultItem()->isEnabled(); }
    static QString Q(const std::string& text) { return QString::fromStdString(text); }
};

TEST_F(FileCommandsTest, TitleNamesTheOpenFileUntilClose) {
    // With no file open, the title is the plain one and Set As Default is off.
    EXPECT_EQ(Title(), Plain);
    EXPECT_FALSE(SetAsDefaultEnabled());
    const std::string a =
        WriteDataFile("a.zelmox", {{"Default", {StoredWatch("/srv/a")}}, {"More", {}}});
    const std::string b = OneWatchFile("b.zelmox");

    Open(a);
    EXPECT_EQ(Title(), TitleWith(a));
    EXPECT_EQ(Model().CurrentFileName, a);
    EXPECT_EQ(SectionNames(), (std::vector<std::string>{"Default", "More"}));
    EXPECT_TRUE(SetAsDefaultEnabled());

    // Merge appends the other file's sections, even a second "Default", and drops the current file
    // name while the title still names a.
    Merge(b);
    // The open dialog's captions differ for Load and Merge.
    EXPECT_EQ(prompts.Of(Kind::OpenFile), (QStringList{"Load File", "Merge File"}));
    EXPECT_EQ(prompts.Of(Kind::YesNoCancel), QStringList{}) << "a merge asks nothing";
    EXPECT_EQ(SectionNames(), (std::vector<std::string>{"Default", "More", "Default"}));
    EXPECT_EQ(Title(), TitleWith(a)) << "the title keeps the file that was open";
    EXPECT_EQ(Model().CurrentFileName, "");
    EXPECT_FALSE(SetAsDefaultEnabled());

    // New asks about the merged, unsaved list; No throws it away and leaves one empty Default
    // section.
    prompts.yesNoCancel = {Answer::No};
    Files().NewClick();
    EXPECT_EQ(prompts.Of(Kind::YesNoCancel), QStringList{SaveChanges});
    EXPECT_EQ(Title(), Plain);
    EXPECT_EQ(SectionNames(), std::vector<std::string>{"Default"});
    EXPECT_TRUE(Tab(0).IsEmpty());
}

TEST_F(FileCommandsTest, OpenAsksAboutSavingOnlyWhenThereIsSomethingToSave) {
    const std::string a = OneWatchFile("a.zelmox");
    const std::string b = OneWatchFile("b.zelmox");
    Open(a);
    // The first open replaces only the empty default section, so there is no question.
    EXPECT_EQ(prompts.Of(Kind::YesNoCancel), QStringList{}) << "only the empty default section";
    EXPECT_EQ(Addresses(), std::vector<std::string>{"/srv/a.zelmox"});
    Open(b);
    Open(a);
    EXPECT_EQ(prompts.Of(Kind::YesNoCancel), QStringList{}) << "lists opened and left as they were";
    EXPECT_EQ(Addresses(), std::vector<std::string>{"/srv/a.zelmox"});

    prompts.yesNoCancel = {Answer::No};
    Files().NewClick();
    // An extra section counts as something to save, though it holds no watch.
    ASSERT_TRUE(window->Sections().AddNewTab("Extra"));
    // Earlier prompts are cleared so the following checks see only this command's prompts.
    prompts.shown.clear();
    prompts.yesNoCancel = {Answer::Cancel};
    Open(b);
    EXPECT_EQ(prompts.Of(Kind::YesNoCancel), QStringList{SaveCurrentFile}) << "an extra section";
    // Cancel stops Open before its file dialog, so the queued path is never used.
    EXPECT_EQ(prompts.Of(Kind::OpenFile), QStringList{}) << "Cancel ends the command";
    EXPECT_EQ(SectionNames(), (std::vector<std::string>{"Default", "Extra"}));
    // The unused path is dropped; otherwise the next Open's dialog would answer with b instead of
    // a.
    prompts.openFiles.clear();

    // Yes saves the list to its file before the other one is opened.
    prompts.yesNoCancel = {Answer::No};
    // The list still has the extra section, so Open asks again, and No discards it.
    Open(a);
    PutWatches(0, {StoredWatch("/srv/added")});
    prompts.yesNoCancel = {Answer::Yes};
    // Yes writes the changed list to a's known name with no save dialog and then opens b.
    Open(b);
    EXPECT_EQ(Addresses(), std::vector<std::string>{"/srv/b.zelmox"});
    EXPECT_NE(ReadFile(a).find("Address=/srv/added\r\n"), std::string::npos);
    EXPECT_EQ(prompts.Of(Kind::SaveFile), QStringList{});
}

TEST_F(FileCommandsTest, CloseWithOnlyEmptySectionsDoesNothing) {
    const std::string empty =
        WriteDataFile("empty.zelmox", {{"One", {}}, {"Two", {}}, {"Three", {}}});
    Open(empty);
    // A list of only empty sections is left as it is: same sections, name and title.
    Files().NewClick();
    EXPECT_EQ(prompts.Of(Kind::YesNoCancel), QStringList{});
    EXPECT_EQ(SectionNames(), (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_EQ(Model().CurrentFileName, empty);
    EXPECT_EQ(Title(), TitleWith(empty));
}

TEST_F(FileCommandsTest, SaveWithoutANameAndNoNameChosenWritesNothing) {
    PutWatches(0, {StoredWatch("/srv/x")});
    // No name is queued for the save dialog, so it ends unanswered and Save reports Cancelled.
    EXPECT_EQ(Files().Save1Click(), Outcome::Cancelled);
    EXPECT_EQ(prompts.Of(Kind::SaveFile), QStringList{"Save File"});
    // The changed list with no file name shows the suffix "   []" after the plain title.
    EXPECT_EQ(Title(), QString(Plain) + "   []");
    EXPECT_EQ(Model().CurrentFileName, "");
    EXPECT_FALSE(SetAsDefaultEnabled());
    // No watch list file was written anywhere under the test folder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Folder())) {
        EXPECT_NE(entry.path().extension(), ".zelmox") << entry.path();
    }
}

TEST_F(FileCommandsTest, SaveAsShowsTheNewNameOnlyAfterTheNextSave) {
    const std::string a = OneWatchFile("a.zelmox");
    std::filesystem::create_directories(dir.File("elsewhere"));
    const std::string b = dir.File("elsewhere/b.zelmox");
    Open(a);

    prompts.saveFiles = {Q(b)};
    EXPECT_EQ(Files().SaveAs1Click(), Outcome::Saved);
    // Save As writes the same content under the new name at once.
    EXPECT_EQ(ReadFile(b), ReadFile(a));
    EXPECT_EQ(Model().CurrentFileName, b);
    // The name is taken for the next save, but the title still names a.
    EXPECT_EQ(Title(), TitleWith(a));
    // The folder of the chosen file is stored with a trailing slash.
    EXPECT_EQ(workspace->Settings().LastSaveLocation, dir.File("elsewhere") + "/");

    PutWatches(0, {StoredWatch("/srv/second")});
    EXPECT_EQ(Files().Save1Click(), Outcome::Saved);
    // Save uses b without a dialog; the one SaveFile prompt is the earlier Save As.
    EXPECT_EQ(prompts.Of(Kind::SaveFile), QStringList{"Save File"}) << "no second dialog";
    EXPECT_EQ(Title(), TitleWith(b));
    EXPECT_NE(ReadFile(b).find("Address=/srv/second\r\n"), std::string::npos);
    // a is left as it was before the Save As.
    EXPECT_EQ(ReadFile(a).find("/srv/second"), std::string::npos);
}

TEST_F(FileCommandsTest, ClosingAsksEvenRightAfterASaveUnlessAutoSaveIsOn) {
    const std::string a = OneWatchFile("a.zelmox");
    Open(a);
    ASSERT_EQ(Files().Save1Click(), Outcome::Saved);

    prompts.yesNoCancel = {Answer::Cancel};
    // Even right after a save, closing asks; Cancel keeps the window open.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(prompts.Of(Kind::YesNoCancel), QStringList{SaveChanges});

    workspace->Settings().AutoSave = true;
    PutWatches(0, {StoredWatch("/srv/late")});
    // With AutoSave on, close writes the list without a question, so the question list still holds
    // only the earlier one.
    EXPECT_TRUE(window->close());
    EXPECT_EQ(prompts.Of(Kind::YesNoCancel), QStringList{SaveChanges}) << "AutoSave saves silently";
    EXPECT_NE(ReadFile(a).find("Address=/srv/late\r\n"), std::string::npos);
    EXPECT_TRUE(FileExists(paths.ConfigFile)) << "the settings are written at close";
}

TEST_F(FileCommandsTest, SetAsDefaultStoresTheOpenFile) {
    const std::string a = OneWatchFile("a.zelmox");
    Open(a);
    Files().SetAsDefaultItem()->trigger();
    EXPECT_EQ(workspace->WindowValues().DefaultFilename, a);

    Merge(OneWatchFile("b.zelmox"));
    Files().miSetAsDefaultClick();
    // After a merge no file name is known, so the stored default stays a.
    EXPECT_EQ(workspace->WindowValues().DefaultFilename, a) << "no file open after a merge";

    prompts.yesNoCancel = {Answer::No};
    // No answers the save question; closing writes the settings, read back from disk below.
    ASSERT_TRUE(window->close());
    TSettings settings;
    MainWindowValues values;
    LoadSettings(paths, settings, values);
    EXPECT_EQ(values.DefaultFilename, a);
}

// The grids lay themselves out from the workspace's sections. A shown window that is destroyed
// (without Exit) must drop its grids before the sections go.
TEST_F(FileCommandsTest, DestroyingAShownWindowLeavesNoGridOnFreedSections) {
    PutWatches(0, {StoredWatch("/srv/a"), StoredWatch("/srv/b")});
    // The QPointer turns null once the workspace is destroyed, which is the stopper's condition.
    const QPointer<Workspace> member(workspace.get());
    // Events that would reach the grid after the members went are stopped, so that a fault here
    // fails the test instead of reading freed memory.
    LateEventStopper stopper([&member] { return member == nullptr; });
    SectionGrid* grid = window->Tabs()->Grid(0);
    grid->installEventFilter(&stopper);
    // The grid's child widgets get the filter too, since their events could also reach the grid's
    // layout.
    for (QWidget* part : grid->findChildren<QWidget*>()) {
        part->installEventFilter(&stopper);
    }
    // The window is destroyed first, then the workspace; any event to the grid after that is
    // counted.
    window.reset();
    workspace.reset();
    EXPECT_EQ(stopper.stopped, 0) << "the grid was still laid out after the sections were freed";
}

// A save that did not happen stops the command as Cancel would: the list is not thrown away.
TEST_F(FileCommandsTest, CancelledSaveKeepsTheList) {
    const std::string other = OneWatchFile("other.zelmox");
    workspace->Settings().Recent[0] = other;
    workspace->Settings().RecentlyCount = 1;
    // The recent menu is rebuilt so MenuOpenRecent(1) names the other file.
    Files().BuildRecentDocsMenu();
    PutWatches(0, {StoredWatch("/srv/keep")});

    // One Yes each for New, Open, the recent entry and close; every save dialog ends unanswered,
    // so each command stops.
    prompts.yesNoCancel = {Answer::Yes, Answer::Yes, Answer::Yes, Answer::Yes};
    Files().NewClick();
    Open(other);
    Files().MenuOpenRecent(1);
    EXPECT_FALSE(window->close());

    EXPECT_EQ(prompts.Of(Kind::YesNoCancel),
              (QStringList{SaveChanges, SaveCurrentFile, SaveCurrentFile, SaveChanges}));
    // Each of the four commands shows a save dialog because the list has no file name.
    EXPECT_EQ(prompts.Of(Kind::SaveFile).size(), 4);
    EXPECT_EQ(prompts.Of(Kind::OpenFile), QStringList{});
    EXPECT_EQ(Addresses(), std::vector<std::string>{"/srv/keep"});
    EXPECT_TRUE(window->isVisible());
}

TEST_F(FileCommandsTest, FailedWriteShowsThePathAndReasonAndKeepsTheList) {
    std::filesystem::create_directories(dir.File("gone"));
    const std::string a = WriteDataFile("gone/a.zelmox", {{"Default", {StoredWatch("/srv/a")}}});
    Open(a);
    // The folder is removed after the open, so writing a's file fails.
    std::filesystem::remove_all(dir.File("gone"));
    const QString reason = "Cannot write \"" + Q(a) + "\": No such file or directory";

    EXPECT_EQ(Files().Save1Click(), Outcome::Failed);
    EXPECT_EQ(prompts.Of(Kind::Error), QStringList{reason});
    EXPECT_EQ(Title(), TitleWith(a));

    prompts.shown.clear();
    // Yes for New, Open and close; each save fails with the same reason and its command stops.
    prompts.yesNoCancel = {Answer::Yes, Answer::Yes, Answer::Yes};
    Files().NewClick();
    Open(OneWatchFile("other.zelmox"));
    EXPECT_FALSE(window->close());
    EXPECT_EQ(prompts.Of(Kind::Error), (QStringList{reason, reason, reason}));
    EXPECT_EQ(prompts.Of(Kind::OpenFile), QStringList{});
    EXPECT_EQ(Addresses(), std::vector<std::string>{"/srv/a"});
    // The failed commands keep the list and its file name.
    EXPECT_EQ(Model().CurrentFileName, a);

    // With AutoSave the window closes without a question, but not over a failed write.
    prompts.shown.clear();
    workspace->Settings().AutoSave = true;
    // AutoSave tries the save, shows the error and keeps the window, asking nothing.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(prompts.Of(Kind::Error), QStringList{reason});
    EXPECT_EQ(prompts.Of(Kind::YesNoCancel), QStringList{});

    const std::string nowhere = dir.File("none/b.zelmox");
    const std::string location = workspace->Settings().LastSaveLocation;
    prompts.saveFiles = {Q(nowhere)};
    // Save As into a folder that does not exist fails and leaves the file name and the last save
    // location as they were.
    EXPECT_EQ(Files().SaveAs1Click(), Outcome::Failed);
    EXPECT_EQ(prompts.Of(Kind::Error).last(),
              "Cannot write \"" + Q(nowhere) + "\": No such file or directory");
    EXPECT_EQ(Model().CurrentFileName, a);
    EXPECT_EQ(workspace->Settings().LastSaveLocation, location);
}

// Open, Merge and a recent entry that cannot be read show why and leave the window as it was.
TEST_F(FileCommandsTest, UnreadableFileChangesNothing) {
    const std::string turned = OneWatchFile("turned.zelmox");
    const std::string a =
        WriteDataFile("a.zelmox", {{"Default", {StoredWatch("/srv/a")}}, {"Second", {}}});
    Open(turned);
    prompts.yesNoCancel = {Answer::No};
    Open(a);
    std::filesystem::remove(turned);
    std::filesystem::create_directory(turned); // it exists, but is no data file
    const std::string missing = dir.File("missing.zelmox");
    const std::string picture = dir.File("picture.zelmox");
    // Binary content that is not a watch list.
    WriteFile(picture, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    // Everything visible about the window and its list, compared before and after the failing
    // commands.
    const auto state = [this] {
        return std::make_tuple(SectionNames(), Addresses(), Model().CurrentFileName, Title(),
                               RecentList(), RecentItems(), SetAsDefaultEnabled());
    };
    const auto before = state();
    prompts.shown.clear();
    // The tray is given its change image so the end can show that failing opens keep it.
    tray.SetImage(TrayIcon::ChangeDetected);

    prompts.yesNoCancel = {Answer::No, Answer::No, Answer::No, Answer::No};
    Open(missing);
    Open(turned);
    Merge(turned);
    Files().MenuOpenRecent(1);
    Open(picture);

    const QString notRegular = "Cannot read \"" + Q(turned) + "\": not a regular file";
    // A missing path, a directory (opened, merged and from the recent list) and a file of another
    // kind, each with its own message.
    EXPECT_EQ(prompts.Of(Kind::Error),
              (QStringList{"Cannot read \"" + Q(missing) + "\": No such file or directory",
                           notRegular, notRegular, notRegular,
                           "\"" + Q(picture) + "\" is not a Zelmox watch list."}));
    EXPECT_EQ(state(), before);
    EXPECT_EQ(tray.CurrentImage(), TrayIcon::ChangeDetected) << "the tray keeps its change image";
}

TEST_F(FileCommandsTest, MalformedNumberKeepsWhatWasReadButNoFileName) {
    const std::string bad = dir.File("bad.zelmox");
    const std::string text = "$Main\r\n{\r\nAddress=/srv/one\r\nScanType=0\r\n}\r\n"
                             "{\r\nAddress=/srv/two\r\nOriginalSize=x\r\n}\r\n";
    WriteFile(bad, text);
    Open(bad);
    // Reading stops at the bad number: the first watch is kept, the second is dropped and the
    // error is shown.
    EXPECT_EQ(prompts.Of(Kind::Error), QStringList{"'x' is not a valid integer value"});
    EXPECT_EQ(SectionNames(), std::vector<std::string>{"Main"});
    EXPECT_EQ(Addresses(), std::vector<std::string>{"/srv/one"});
    // After the error no file name is kept, so the title is plain and Save below asks for a name.
    EXPECT_EQ(Model().CurrentFileName, "");
    EXPECT_EQ(Title(), Plain);

    EXPECT_EQ(Files().Save1Click(), Outcome::Cancelled);
    EXPECT_EQ(prompts.Of(Kind::SaveFile), QStringList{"Save File"}) << "Save asks for a name";
    // The malformed file itself stays untouched.
    EXPECT_EQ(ReadFile(bad), text);
}

TEST_F(FileCommandsTest, ListChangedOrHeldByAnotherProgramIsNotSavedOverUnasked) {
    const std::string path = OneWatchFile("a.zelmox");
    Open(path);
    EXPECT_FALSE(Button("sbInfo")->isEnabled()) << "the loaded list has no row selected";
    ASSERT_EQ(Files().Save1Click(), Outcome::Saved);
    // A list unchanged on disk since it was opened is saved without asking.
    EXPECT_EQ(prompts.Of(Kind::YesNo), QStringList{}) << "unchanged since it was opened";

    // Another program saves the list meanwhile: No keeps its file, Yes overwrites it.
    const std::string theirs = ReadFile(OneWatchFile("a.zelmox"));
    prompts.yesNo = {false, true};
    // The file changed on disk: No cancels and keeps the other program's content, Yes then
    // overwrites it.
    EXPECT_EQ(Files().Save1Click(), Outcome::Cancelled);
    EXPECT_EQ(ReadFile(path), theirs);
    EXPECT_EQ(Files().Save1Click(), Outcome::Saved);
    ASSERT_EQ(prompts.Of(Kind::YesNo).size(), 2);
    EXPECT_TRUE(prompts.Of(Kind::YesNo)[0].startsWith("\"" + Q(path) + "\" was changed"));

    // While another program holds the list, it is neither saved nor scanned.
    DataFileLock held;
    // Zero wait: the lock is taken only if it is free right now.
    ASSERT_TRUE(held.Acquire(path, std::chrono::milliseconds(0)));
    EXPECT_EQ(Files().Save1Click(), Outcome::Failed);
    EXPECT_TRUE(prompts.Of(Kind::Error).last().contains("is in use"));
    window->tbScanClick();
    // The held lock stops the scan as well as the save, and the status panel says why.
    EXPECT_FALSE(workspace->IsScanning());
    EXPECT_TRUE(window->Status()->PanelText(0).contains("is in use"));

    // A scan of the window holds the list until it ends.
    held.Release();
    // The spy is made before the scan starts so its end is not missed.
    QSignalSpy finished(workspace.get(), &Workspace::ScanFinished);
    window->tbScanClick();
    ASSERT_TRUE(workspace->IsScanning());
    // While the scan runs the window holds the lock, and the lock is free again once ScanFinished
    // arrives.
    EXPECT_FALSE(held.Acquire(path, std::chrono::milliseconds(0)));
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(held.Acquire(path, std::chrono::milliseconds(0)));
}

} // namespace
} // namespace zelmox::test

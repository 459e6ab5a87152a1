// The File menu's "Export List" and "Import Watches" with their dialogs.
#include "ui/main/ListCommands.h"

#include "CommandFixture.h"
#include "FileSizeCap.h"
#include "ScriptedContentSource.h"
#include "ui/dialogs/TfrmExport.h"
#include "ui/dialogs/TfrmImport.h"
#include "ui/main/SectionCommands.h"

#include <QComboBox>

namespace zelmox::test {
namespace {

// The exact question export asks when the target file already exists; it is compared whole against
// the recorded Yes/No/Cancel prompts, so any change to its wording must be made here too.
const QString AppendQuestion =
    "File already exists! Append data to this file?\r\r(otherwise file will be overwritten)";
const std::string Names = "\r\ntoday.html\r\n\r\nnotes.txt\r\nwww.example.com/index.html\r\n";

// Adds to the window fixture a fixed four-watch list and helpers that answer the export and import
// dialogs through OnDialog before the menu command opens them.
class ListCommandsTest : public CommandWindowTest {
protected:
    // An empty default section, then one of four watches.
    void PutExampleList() {
        // The new section becomes tab 1, so PutWatches(1, …) fills it and the default tab 0 stays
        // empty; ASSERT stops the test if the tab cannot be made.
        ASSERT_TRUE(window->Sections().AddNewTab("More"));
        PutWatches(1, {StoredWatch("http://www.example.com/news/today.html"),
                       StoredWatch("http://www.example.com/"), StoredWatch("/watch/notes.txt"),
                       StoredWatch("www.example.com/index.html")});
    }

    // The dialog handler is registered first because Export1Click is what opens the modal export
    // dialog, and the handler must be waiting when it appears.
    void Export(const std::string& path, bool fullPath) {
        OnDialog<TfrmExport>([=](TfrmExport& dialog) {
            // Checked on every call, including a loop pass after one that unticked it, so this
            // proves the full-path box starts ticked each time and the earlier choice is not kept.
            EXPECT_TRUE(Control<QCheckBox>(dialog, "cbIncludeFullPath")->isChecked());
            Field(dialog, "eFilename")->setText(QString::fromStdString(path));
            Control<QCheckBox>(dialog, "cbIncludeFullPath")->setChecked(fullPath);
            Control<QPushButton>(dialog, "bExport")->click();
        });
        window->Lists().Export1Click();
    }

    // Starts importing the list file with the chosen scan method. A session, when named, is
    // chosen with the scripts ticked, before they are set as asked.
    void StartImport(const std::string& list, const char* method, bool render = false,
                     const QString& session = {}) {
        // sbImportClick takes its file name from this queue of open-file answers instead of
        // showing a real file chooser.
        prompts.openFiles.push_back(QString::fromStdString(list));
        OnDialog<TfrmImport>([=, this](TfrmImport& dialog) {
            dialog.sbImportClick();
            Control<QRadioButton>(dialog, method)->setChecked(true);
            if (!session.isEmpty()) {
                // The render box is ticked before the session is picked because the session list
                // is enabled only while it is ticked; render is then set as the caller asked, so a
                // session chosen with render false shows that the choice is dropped.
                Control<QCheckBox>(dialog, "cbRender")->setChecked(true);
                auto* choice = Control<QComboBox>(dialog, "cbSession");
                choice->setCurrentIndex(choice->findText(session));
            }
            Control<QCheckBox>(dialog, "cbRender")->setChecked(render);
            EXPECT_EQ(Control<QComboBox>(dialog, "cbSession")->isEnabled(), render);
            // The request is copied before bImport is clicked, so later checks can see which
            // session the dialog asked for.
            requested = dialog.Result();
            Control<QPushButton>(dialog, "bImport")->click();
        });
        // The import is started through the menu action, the same path a user takes.
        Action("Import1")->trigger();
    }

    // What the import dialog last asked for.
    ImportRequest requested;
};

// Each case begins from a fresh target: when the file already exists the question is asked once,
// Yes appends after "old\r\n", No overwrites it and Cancel leaves it untouched, as in {true, true,
// Cancel} which leaves only "old\r\n".
TEST_F(ListCommandsTest, ExportWritesAddressesAndAsksBeforeAddingToAFile) {
    PutExampleList();
    const std::string full = "\r\nhttp://www.example.com/news/today.html\r\n"
                             "http://www.example.com/\r\n/watch/notes.txt\r\n"
                             "www.example.com/index.html\r\n";
    const struct {
        bool fullPath;
        bool exists;
        Answer answer;
        std::string written;
    } cases[] = {
        {true, false, Answer::Yes, full},
        {false, false, Answer::Yes, Names},
        {false, true, Answer::Yes, "old\r\n" + Names},
        {false, true, Answer::No, Names},
        {true, true, Answer::Cancel, "old\r\n"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.File("export.txt");
        // Removes what the previous case wrote, so only cases marked exists find a file there.
        std::filesystem::remove(path);
        if (c.exists) {
            WriteFile(path, "old\r\n");
        }
        prompts.shown.clear();
        // Exactly one answer is queued per export, because the question is expected at most once.
        prompts.yesNoCancel = {c.answer};
        Export(path, c.fullPath);
        EXPECT_EQ(prompts.Of(Kind::YesNoCancel),
                  c.exists ? QStringList{AppendQuestion} : QStringList{});
        EXPECT_EQ(ReadFile(path), c.written);
        // The scan button must be enabled again after every outcome, including a cancelled export.
        EXPECT_TRUE(Button("tbScan")->isEnabled());
    }
}

// Limits writes to 16 bytes so the overwrite fails partway; the error must name the path, the old
// content must remain, and no side file named "export.txt.…" may be left in the folder.
TEST_F(ListCommandsTest, FailedExportIsReportedAndKeepsTheOldFile) {
    PutExampleList();
    const std::string path = dir.File("export.txt");
    WriteFile(path, "old\r\n");
    // No means overwrite, so the export actually tries to replace the file.
    prompts.yesNoCancel = {Answer::No};
    {
        // The braces end the cap before the file is read back; ASSERT on Active stops the test
        // where no cap can be set, since the write would then succeed and prove nothing.
        const FileSizeCap cap(16); // below the size of the list
        ASSERT_TRUE(cap.Active());
        Export(path, true);
    }

    ASSERT_EQ(prompts.Of(Kind::Error).size(), 1);
    EXPECT_TRUE(prompts.Of(Kind::Error)[0].contains(QString::fromStdString(path)));
    EXPECT_EQ(ReadFile(path), "old\r\n");
    for (const auto& entry : std::filesystem::directory_iterator(dir.Folder())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("export.txt.")) << entry.path();
    }
}

// The same two addresses with an empty line between them are written once with LF and once with
// CRLF; both must give the same lines and the default scan type 0.
TEST_F(ListCommandsTest, ImportListReadsTheSameFromEitherLineEnd) {
    std::vector<std::vector<std::string>> results;
    for (const std::string& text :
         {std::string("http://a/\n\nhttp://b/\n"), std::string("http://a/\r\n\r\nhttp://b/\r\n")}) {
        WriteFile(dir.File("list.txt"), text);
        prompts.openFiles = {QString::fromStdString(dir.File("list.txt"))};
        // Built directly rather than through the menu, so only the dialog's own reading of the
        // file is tested.
        TfrmImport dialog(prompts);
        dialog.sbImportClick();
        EXPECT_EQ(Field(dialog, "eFilename")->text().toStdString(), dir.File("list.txt"));
        EXPECT_EQ(dialog.Result().ScanType, 0);
        results.push_back(dialog.Result().Lines);
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0].front(), "http://a/");
}

TEST_F(ListCommandsTest, AFileThatIsNoAddressListIsRefusedAndNothingIsAdded) {
    const std::string list = dir.File("picture.txt");
    WriteFile(list,
              server.Url("/page") + "\r\n" + std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    server.SetBody("/page", "page");
    QSignalSpy finished(workspace.get(), &Workspace::ImportFinished);
    StartImport(list, "rbAllText");

    EXPECT_EQ(prompts.Of(Kind::Error),
              QStringList{QString::fromStdString("\"" + list + "\" is not an address list.")});
    // None of the side effects may occur: no activity, no rows, nothing in the data folder and no
    // request for the address on the file's first line.
    EXPECT_NE(workspace->CurrentActivity(), Activity::Importing);
    EXPECT_TRUE(Tab(0).IsEmpty());
    EXPECT_TRUE(std::filesystem::is_empty(paths.DataFolder));
    EXPECT_EQ(server.Hits("/page"), 0);
}

TEST_F(ListCommandsTest, ImportAddsWatchesInListOrderAndExitWaitsForIt) {
    // The first address answers late, so any row order that followed answer order would differ
    // from the list order.
    server.SetBody("/slow", "<title>Slow</title>", 400);
    server.SetBody("/fast", "<title>Fast</title>");
    const std::vector<std::string> addresses = {server.Url("/slow"), server.Url("/fast"),
                                                "http://127.0.0.1:1/", dir.File("missing.txt")};
    // An empty line sits between the first two addresses; the four rows expected later show it is
    // skipped.
    WriteFile(dir.File("list.txt"), addresses[0] + "\r\n\r\n" + addresses[1] + "\r\n" +
                                        addresses[2] + "\r\n" + addresses[3] + "\r\n");
    QSignalSpy finished(workspace.get(), &Workspace::ImportFinished);
    StartImport(dir.File("list.txt"), "rbTextBetweenTags");

    // Asserted as soon as the dialog closes, because the import goes on after the command returns.
    ASSERT_EQ(workspace->CurrentActivity(), Activity::Importing);
    EXPECT_TRUE(QTest::qWaitFor([this] { return Panel(0).startsWith("Importing... "); }, 5000));
    EXPECT_TRUE(window->ProgressBar()->isVisible());
    EXPECT_TRUE(window->RefuseWhileBusy()) << "what would change the sections waits";
    // An answer is queued in case closing asks about saving; the window stays visible while
    // importing and then closes once the import has finished, so the close request is carried out
    // afterwards.
    prompts.yesNoCancel = {Answer::No};
    window->close();
    EXPECT_TRUE(window->isVisible()) << "Exit waits for the import";

    // Up to 15 s, because the slow page, the refused port and the missing file must all settle
    // first.
    ASSERT_TRUE(finished.wait(15000));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window->isVisible(); }, 5000));
    EXPECT_EQ(Addresses(), addresses);
    for (int row = 1; row <= 4; ++row) {
        const TWatch& watch = Tab(0).Row(row).Object.Watch;
        EXPECT_EQ(watch.ScanType, ScanTextBetweenTags);
        // Rows 3 and 4 cannot be fetched, so they end with Manual 1 and size 0; rows 1 and 2 each
        // fetch 19 bytes, which is the length of "<title>Slow</title>" and of
        // "<title>Fast</title>" (7 + 4 + 8).
        EXPECT_EQ(watch.Manual, row > 2 ? 1 : 0) << watch.Address;
        EXPECT_EQ(watch.AfterSize, row > 2 ? 0 : 19) << watch.Address;
    }
    // The description comes from the fetched page's title.
    EXPECT_EQ(Tab(0).Row(2).Object.Watch.Description, "Fast");
    EXPECT_FALSE(window->ProgressBar()->isVisible());
    EXPECT_EQ(Panels(), (QStringList{"4", "4", "0"}));
}

TEST_F(ListCommandsTest, ImportCanMakeVisibleTextWatchesThatRunTheirScripts) {
    struct Case {
        const char* Method;
        bool Render;
        std::int32_t ScanType;
    };
    server.SetBody("/page", "<title>Page</title><p>text</p>");
    WriteFile(dir.File("list.txt"), server.Url("/page") + "\n");
    int row = 0;
    // Three passes over one list: visible text keeps ScanVisibleText with or without render, while
    // all text with render gives ScanEntireFile.
    for (const Case& test :
         {Case{"rbVisibleText", true, ScanVisibleText},
          Case{"rbVisibleText", false, ScanVisibleText}, Case{"rbAllText", true, ScanEntireFile}}) {
        SCOPED_TRACE(test.Method);
        QSignalSpy finished(workspace.get(), &Workspace::ImportFinished);
        StartImport(dir.File("list.txt"), test.Method, test.Render);
        ASSERT_TRUE(finished.wait(15000));
        // Each pass imports the same one-line list again and adds another row, so pass n checks
        // row n; the repeated address is added, not refused.
        const TWatch& watch = Tab(0).Row(++row).Object.Watch;
        EXPECT_EQ(watch.ScanType, test.ScanType);
        EXPECT_EQ(watch.Render, test.Render ? 1 : 0);
        // A non-empty MD5 shows each imported watch was scanned once during the import.
        EXPECT_FALSE(watch.MD5.empty());
    }
}

TEST_F(ListCommandsTest, ImportedWatchesRenderInTheSessionChosenOnlyWhileTheirScriptsRun) {
    struct Case {
        const char* Name;
        QString Chosen;
        bool Render;
        std::string Session;
    };
    ScriptedContentSource scripts;
    // The renderer and sessions folder are set before CreateAndStart, so the started workspace
    // uses them; "shop" is then created on disk.
    rendering = &scripts;
    paths.SessionsFolder = dir.Folder() + "sessions/";
    CreateAndStart();
    ASSERT_TRUE(workspace->Sessions().Open("shop").Outcome.Ok);
    server.SetBody("/page", "<title>Plain</title>");
    const std::string address = server.Url("/page");
    WriteFile(dir.File("list.txt"), address + "\n");
    int row = 0;
    // The cases are a session with scripts, "(none)" with scripts, and "shop" chosen with scripts
    // then unticked, which must store no session and fetch the page plainly.
    for (const Case& test :
         {Case{"in a session", "shop", true, "shop"}, Case{"in none", "(none)", true, ""},
          Case{"without scripts", "shop", false, ""}}) {
        SCOPED_TRACE(test.Name);
        QSignalSpy finished(workspace.get(), &Workspace::ImportFinished);
        StartImport(dir.File("list.txt"), "rbAllText", test.Render, test.Chosen);
        if (test.Render) {
            // The page comes from the session's own profile, or the shared one without a session.
            const auto started = [&]() -> const ScriptedContentSource::Started* {
                // Session() returns null until the import has asked for a page in that session, so
                // started() stays null and qWaitFor polls until the render has begun.
                ScriptedContentSource* source =
                    test.Session.empty() ? &scripts : scripts.Session(test.Session);
                return source == nullptr ? nullptr
                                         : source->Latest(QByteArray::fromStdString(address));
            };
            ASSERT_TRUE(QTest::qWaitFor([&] { return started() != nullptr; }, 5000));
            // Answers the pending render; the watch's description "Rendered" then comes from this
            // page, not from the server's "Plain".
            started()->Fetch->Finish(FetchResult::Success("<title>Rendered</title>"));
        }
        // A scripted page ends the import as it is answered.
        ASSERT_TRUE(!finished.isEmpty() || finished.wait(15000));
        const TWatch& watch = Tab(0).Row(++row).Object.Watch;
        EXPECT_EQ(watch.Render, test.Render ? 1 : 0);
        EXPECT_EQ(requested.Session, test.Session);
        EXPECT_EQ(watch.Session, test.Session);
        EXPECT_EQ(watch.Description, test.Render ? "Rendered" : "Plain");
    }
    // Rendered pages are answered by the scripted source, so only the case without scripts reaches
    // the server.
    EXPECT_EQ(server.Hits("/page"), 1) << "only the watch without scripts fetched it plainly";
}

} // namespace
} // namespace zelmox::test

// The add/edit watch dialog on its own: the address field, the detection method, the keyword
// list and the check made at OK.
#include "CommandFixture.h"
#include "ScriptedContentSource.h"
#include "scan/HttpClient.h"
#include "settings/Settings.h"
#include "ui/dialogs/ChangingPartsSearch.h"
#include "ui/dialogs/VisibleTextPanel.h"

#include <QLabel>

namespace zelmox::test {
namespace {

// Drives the dialog alone against a local page server. It is built over test settings, an HTTP
// client, a scripted rendering source and scripted prompts.
class AddWatchDialogTest : public ::testing::Test {
protected:
    // Every test needs the page server, so a failed start stops the test at once.
    void SetUp() override { ASSERT_TRUE(server.Started()); }

    // Each call replaces and destroys the previous dialog; the helpers below act on the latest
    // one.
    TfrmAddWatch& Open() {
        dialog =
            std::make_unique<TfrmAddWatch>(settings, ContentSources{&client, &rendering}, prompts);
        dialog->show();
        return *dialog;
    }
    // Fill loads an existing watch into the new dialog, as an edit would.
    TfrmAddWatch& OpenWith(const TWatch& watch) {
        Open().Fill(watch);
        return *dialog;
    }

    QLineEdit* Address() { return Field(*dialog, "ePageAddress"); }
    QLineEdit* Description() { return Field(*dialog, "eDescription"); }
    QLineEdit* Keyword() { return Field(*dialog, "eKeyword"); }
    // isHidden reads the widget's own hidden flag, so the answer does not depend on whether its
    // parents are shown.
    bool KeywordPanelShown() { return !Control<QWidget>(*dialog, "pKeywords")->isHidden(); }
    bool Checking() { return !Control<QLabel>(*dialog, "lChecking")->isHidden(); }

    // Calls the exit handler directly rather than moving focus out of the field.
    void LeaveAddress(const QString& text) {
        Address()->setText(text);
        dialog->ePageAddressExit();
    }
    // The numbers (1..4) of the enabled methods and the number of the checked one.
    std::pair<std::vector<int>, int> Methods() {
        std::vector<int> enabled;
        int checked = 0;
        // Only methods 1 to 4 are read, so a checked method 5 reports 0. A PDF address gives {{1},
        // 1}.
        for (int number = 1; number <= 4; ++number) {
            if (Method(*dialog, number)->isEnabled()) {
                enabled.push_back(number);
            }
            if (Method(*dialog, number)->isChecked()) {
                checked = number;
            }
        }
        return {enabled, checked};
    }
    // The button re-evaluates OK; EnterKeyword's Return adds the word but leaves OK as it was.
    void AddKeyword(const QString& word) {
        Keyword()->setText(word);
        Control<QPushButton>(*dialog, "sbAddKeyword")->click();
    }
    void EnterKeyword(const QString& word) {
        Keyword()->setText(word);
        QTest::keyClick(Keyword(), Qt::Key_Return);
    }

    // Waits for the web check to end; whether the dialog accepted.
    bool WaitForCheck() {
        // The lChecking label is shown while the check started by OK runs.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !Checking(); }, 15000));
        return dialog->result() == QDialog::Accepted;
    }
    bool PressOkAndWait() {
        OkButton(*dialog)->click();
        return WaitForCheck();
    }
    // Reads the dialog into a default TWatch, so any field the dialog does not write keeps its
    // default.
    TWatch Result() const {
        TWatch watch;
        dialog->ReadResult(watch);
        return watch;
    }

    static TWatch KeywordWatch(const std::string& address) {
        TWatch watch = StoredWatch(address, ScanKeywords).Watch;
        // Two keywords, already sorted and distinct.
        watch.Keyword = {"alpha", "beta"};
        return watch;
    }

    VisibleTextPanel* Filters() { return Control<VisibleTextPanel>(*dialog, "pFilters"); }
    bool FiltersShown() { return !Filters()->isHidden(); }
    QString FilterError() {
        auto* label = Control<QLabel>(*dialog, "lFilterError");
        // A hidden label gives an empty string, so isEmpty means no error is shown.
        return label->isHidden() ? QString() : label->text();
    }
    QStringList Entries(const char* listName) {
        QStringList entries;
        auto* list = Control<QListWidget>(*dialog, listName);
        for (int i = 0; i < list->count(); ++i) {
            entries << list->item(i)->text();
        }
        return entries;
    }
    QString FindStatus() { return Control<QLabel>(*dialog, "lFindStatus")->text(); }
    // Starts "Find changing parts" on the page, loads 50 ms apart, and waits for its answer.
    void FindChangingParts(const std::string& path) {
        // Method 5 must be on for the filter panel and its search button to apply; loads run 50 ms
        // apart.
        Address()->setText(QString::fromStdString(server.Url(path)));
        Method(*dialog, 5)->setChecked(true);
        Filters()->SetLoadGap(std::chrono::milliseconds(50));
        Control<QPushButton>(*dialog, "bFindChangingParts")->click();
        // Searching must already be true right after the click; the search ends later.
        EXPECT_TRUE(Filters()->Searching());
        EXPECT_TRUE(QTest::qWaitFor([this] { return !Filters()->Searching(); }, 15000));
    }

    static TWatch FilteredWatch() {
        TWatch watch = StoredWatch("http://host/news.html", ScanVisibleText).Watch;
        watch.Region = "main, #news";
        watch.Exclude = ".ads";
        // Two ignore patterns, in the order they are expected to be listed.
        watch.Ignore = {"\\d+ visitors", "Updated \\S+"};
        watch.LinkTargets = 1;
        return watch;
    }

    TSettings settings;
    ScriptedPrompts prompts;
    PageServer server;
    TempDir dir;
    HttpClient client;
    ScriptedContentSource rendering;
    // Declared last, the dialog is destroyed first, before the objects handed to its constructor.
    std::unique_ptr<TfrmAddWatch> dialog;
};

TEST_F(AddWatchDialogTest, LeavingTheFieldPutsHttpBeforeWwwOnly) {
    Open();
    // The dialog must be the active window for focus moves to reach its fields.
    QApplication::setActiveWindow(dialog.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    Address()->setFocus();
    // The address is typed key by key and then focus moves on, so the prefix appears without
    // calling the handler.
    QTest::keyClicks(Address(), "www.example.com");
    Description()->setFocus();
    EXPECT_EQ(Address()->text(), "http://www.example.com") << "leaving the field by focus";

    // A leading "www" in any case gets the prefix, and the rest of the address keeps its case.
    LeaveAddress("WwW.Example.com/a");
    EXPECT_EQ(Address()->text(), "http://WwW.Example.com/a");
    LeaveAddress("http://www.example.com");
    EXPECT_EQ(Address()->text(), "http://www.example.com") << "no second prefix";

    // A bare host name stays as typed and is a local file name at OK.
    LeaveAddress("example.com");
    EXPECT_EQ(Address()->text(), "example.com");
    // At OK the text fails as a local file: a warning, and not one request to the server.
    OkButton(*dialog)->click();
    EXPECT_EQ(prompts.Of(Kind::Warning), QStringList{"Error opening local file!"});
    EXPECT_EQ(server.TotalHits(), 0);
}

TEST_F(AddWatchDialogTest, KnownExtensionAllowsOnlyEntireFileUntilTheAddressChanges) {
    Open();
    Address()->setText("http://host/page");
    // Method 4 is checked first so that the reset to method 1 can be seen.
    Method(*dialog, 4)->setChecked(true);
    // The extension is matched in any case. "PDF" leaves only method 1 enabled and checked, and
    // hides the keyword panel.
    LeaveAddress("http://host/report.PDF");
    EXPECT_EQ(Methods(), (std::pair<std::vector<int>, int>{{1}, 1}));
    EXPECT_FALSE(KeywordPanelShown());

    LeaveAddress("http://host/report.html");
    // A web page enables all four methods again, and method 1 stays checked.
    EXPECT_EQ(Methods(), (std::pair<std::vector<int>, int>{{1, 2, 3, 4}, 1}));

    // Only the last path element's extension counts.
    LeaveAddress("http://host/files.zip/list");
    EXPECT_EQ(Methods().first, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(AddWatchDialogTest, OkNeedsAnAddressAndForKeywordsAKeyword) {
    Open();
    EXPECT_FALSE(OkButton(*dialog)->isEnabled());
    Address()->setText("http://host/");
    EXPECT_TRUE(OkButton(*dialog)->isEnabled());

    Method(*dialog, 4)->setChecked(true);
    EXPECT_TRUE(KeywordPanelShown());
    EXPECT_FALSE(OkButton(*dialog)->isEnabled()) << "Keywords with an empty list";

    EnterKeyword("gamma");
    EXPECT_EQ(Keywords(*dialog), QStringList{"gamma"});
    EXPECT_TRUE(Keyword()->text().isEmpty());
    EXPECT_FALSE(OkButton(*dialog)->isEnabled()) << "Enter does not re-evaluate OK";

    AddKeyword("alpha");
    EXPECT_EQ(Keywords(*dialog), (QStringList{"alpha", "gamma"})) << "kept sorted";
    EXPECT_TRUE(OkButton(*dialog)->isEnabled());

    Address()->clear();
    // Clearing the address turns OK off even with keywords listed.
    EXPECT_FALSE(OkButton(*dialog)->isEnabled());
    Address()->setText("http://host/");

    auto* list = Control<QListWidget>(*dialog, "lbKeywords");
    list->selectAll();
    Control<QPushButton>(*dialog, "sbDelKeyword")->click();
    EXPECT_TRUE(Keywords(*dialog).isEmpty());
    EXPECT_FALSE(OkButton(*dialog)->isEnabled()) << "remove re-evaluates OK";
}

TEST_F(AddWatchDialogTest, EnterPressesOkOnlyWhenTheRuleAllowsIt) {
    Open();
    // No maximize button and custom window hints keep the dialog at a fixed size.
    EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::CustomizeWindowHint)) << "fixed size";
    QTest::keyClick(Description(), Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible()) << "OK is disabled without an address";

    // Manual mode with a local path lets OK accept without any load.
    ManualBox(*dialog)->setChecked(true);
    Address()->setText("/srv/notes.txt");
    Method(*dialog, 4)->setChecked(true);
    AddKeyword("deadline");
    ASSERT_TRUE(OkButton(*dialog)->isEnabled());
    EnterKeyword("release");
    EXPECT_TRUE(dialog->isVisible()) << "Enter in the keyword field adds the keyword only";
    EXPECT_EQ(Keywords(*dialog), (QStringList{"deadline", "release"}));

    // Back on method 1, Enter in the address field presses OK, and the dialog closes accepted at
    // once.
    Method(*dialog, 1)->setChecked(true);
    QTest::keyClick(Address(), Qt::Key_Enter);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(AddWatchDialogTest, KeywordsDifferingOnlyInCaseAreListedOnce) {
    Open();
    Method(*dialog, 4)->setChecked(true);
    AddKeyword("foo");
    // A word matching a listed keyword in all but case is dropped; the first spelling, "foo",
    // stays.
    AddKeyword("Foo");
    EnterKeyword("FOO");
    EXPECT_EQ(Keywords(*dialog), QStringList{"foo"});
    EXPECT_TRUE(Keyword()->text().isEmpty()) << "the field is emptied all the same";

    AddKeyword("Bar");
    Address()->setText("/tmp/x");
    // Keywords are returned in list order.
    EXPECT_EQ(Result().Keyword, (std::vector<std::string>{"Bar", "foo"}));
    Method(*dialog, 2)->setChecked(true);
    EXPECT_TRUE(Result().Keyword.empty()) << "keywords are kept only for the keyword scan";
    // Method 2 is read back as ScanTextBetweenTags.
    EXPECT_EQ(Result().ScanType, ScanTextBetweenTags);
}

// Passing through the address field of a keyword watch must not turn it into a whole-file watch.
TEST_F(AddWatchDialogTest, EditingAKeywordWatchCanBeConfirmedAtOnce) {
    // Fill must leave method 4, its panel and an enabled OK in place, without leaving the address
    // field first.
    OpenWith(KeywordWatch("http://host/news.html"));
    EXPECT_TRUE(KeywordPanelShown());
    EXPECT_TRUE(Control<QPushButton>(*dialog, "bOK")->isEnabled());
}

TEST_F(AddWatchDialogTest, MethodIsResetOnlyForAChangedOrDisabledChoice) {
    OpenWith(KeywordWatch("http://host/news.html"));
    // Leaving the field with the filled address unchanged keeps method 4 and its keywords.
    dialog->ePageAddressExit();
    EXPECT_EQ(Methods(), (std::pair<std::vector<int>, int>{{1, 2, 3, 4}, 4}));
    EXPECT_EQ(Keywords(*dialog), (QStringList{"alpha", "beta"}));
    EXPECT_TRUE(KeywordPanelShown());

    LeaveAddress("http://host/other.html");
    EXPECT_EQ(Methods().second, 1) << "a changed address";
    Method(*dialog, 3)->setChecked(true);
    dialog->ePageAddressExit();
    EXPECT_EQ(Methods().second, 3) << "unchanged since the field was last left";

    // Method 3 is stored for a PDF. Leaving the field disables it, so the choice falls back to
    // method 1.
    TWatch pdf = StoredWatch("http://host/paper.pdf", ScanSizeComparison).Watch;
    OpenWith(pdf);
    dialog->ePageAddressExit();
    EXPECT_EQ(Methods(), (std::pair<std::vector<int>, int>{{1}, 1})) << "a method now disabled";
}

// A new watch: the method and filters chosen before the address is typed stay.
TEST_F(AddWatchDialogTest, TypingTheAddressOfANewWatchKeepsTheChosenMethod) {
    Open();
    Method(*dialog, 5)->setChecked(true);
    // The region typed before any address must survive both address changes.
    Field(*dialog, "eRegion")->setText("main");
    LeaveAddress("http://host/page.html");
    LeaveAddress("http://host/other.html");
    EXPECT_EQ(Methods().second, 0) << "Visible Text is not among the first four";
    EXPECT_TRUE(Method(*dialog, 5)->isChecked());
    EXPECT_TRUE(FiltersShown());
    EXPECT_EQ(Result().Region, "main");
}

TEST_F(AddWatchDialogTest, MissingLocalFileAsksForManualModeAndTheSecondOkAccepts) {
    Open();
    // The file is never written, so the address names nothing on disk.
    const std::string missing = dir.File("a.txt");
    Address()->setText(QString::fromStdString(missing));
    // The first OK warns and ticks manual, leaving the dialog open.
    OkButton(*dialog)->click();
    EXPECT_EQ(prompts.Of(Kind::Warning), QStringList{"Error opening local file!"});
    EXPECT_TRUE(ManualBox(*dialog)->isChecked());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->result(), QDialog::Accepted);

    // A second OK takes the address as a manual watch; only the first OK prompted.
    OkButton(*dialog)->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Result().Manual, 1);
    EXPECT_EQ(Result().Address, missing);
    EXPECT_EQ(prompts.Count(), 1u);

    // An existing file is accepted at once and gets no description.
    WriteFile(dir.File("b.txt"), "<title>Local</title>");
    Open();
    Address()->setText(QString::fromStdString(dir.File("b.txt")));
    OkButton(*dialog)->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Result().Manual, 0);
    // The title inside the local file is not read into the description.
    EXPECT_EQ(Result().Description, "");

    // A folder is no file to watch.
    Open();
    // The folder exists, yet OK refuses it and ticks manual.
    Address()->setText(QString::fromStdString(dir.Folder()));
    OkButton(*dialog)->click();
    EXPECT_TRUE(ManualBox(*dialog)->isChecked());
    EXPECT_NE(dialog->result(), QDialog::Accepted);
}

TEST_F(AddWatchDialogTest, FilledKeywordsAreListedSortedAndOnce) {
    TWatch watch = KeywordWatch("http://host/news.html");
    // "alpha" repeats "Alpha" in another case and is dropped; the other three are listed sorted.
    watch.Keyword = {"delta", "Alpha", "charlie", "alpha"};
    OpenWith(watch);
    EXPECT_EQ(Keywords(*dialog), (QStringList{"Alpha", "charlie", "delta"}));
}

TEST_F(AddWatchDialogTest, FailedOrEmptyWebPageAsksForManualMode) {
    server.SetReply("/gone", PageReply::Error(404, "not here"));
    server.SetBody("/empty", "");
    // In each case a single failing check gives a warning with the reason after "\r", ticks manual
    // and leaves the address editable.
    for (const auto& [path, reason] :
         {std::pair{"/gone", "HTTP 404 Not Found"}, std::pair{"/empty", "empty page"}}) {
        SCOPED_TRACE(path);
        prompts.shown.clear();
        Open();
        Address()->setText(QString::fromStdString(server.Url(path)));
        EXPECT_FALSE(PressOkAndWait());
        EXPECT_EQ(server.Hits(path), 1);
        EXPECT_EQ(prompts.Of(Kind::Warning),
                  QStringList{QString("Error opening web page!\r") + reason});
        EXPECT_TRUE(ManualBox(*dialog)->isChecked());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(OkButton(*dialog)->isEnabled());
        EXPECT_FALSE(Address()->isReadOnly());

        // The second OK accepts without loading again, so the hit count stays 1.
        OkButton(*dialog)->click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << "the second OK takes it as manual";
        EXPECT_EQ(server.Hits(path), 1);
    }
}

TEST_F(AddWatchDialogTest, CancelDuringTheCheckLeavesNoLateResult) {
    // The reply takes 300 ms, long enough to cancel while the check waits.
    server.SetBody("/slow", "<title>Late</title>", 300);
    Open();
    Address()->setText(QString::fromStdString(server.Url("/slow")));
    OkButton(*dialog)->click();
    ASSERT_TRUE(Checking());
    Control<QPushButton>(*dialog, "bCancel")->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // 600 ms outlasts the delay, so the late reply has arrived; the result, description and
    // prompts must stay untouched.
    QTest::qWait(600);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(Description()->text(), "");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(AddWatchDialogTest, TitleBecomesTheDescriptionAsShownOnOneLine) {
    // The upper-case tag is matched and the entity decoded, giving "News & Views".
    server.SetBody("/news", "<html><head><TITLE>News &amp; Views</title></head></html>");
    server.SetBody("/lines", "<title>First\r\nSecond\nThird</title>");
    Open();
    Address()->setText(QString::fromStdString(server.Url("/news")));
    OkButton(*dialog)->click();
    EXPECT_TRUE(Checking());
    EXPECT_FALSE(OkButton(*dialog)->isEnabled()) << "no second check while one runs";
    EXPECT_TRUE(Address()->isReadOnly());
    ASSERT_TRUE(WaitForCheck());
    EXPECT_EQ(server.Hits("/news"), 1);
    EXPECT_EQ(Result().Description, "News & Views");
    EXPECT_TRUE(prompts.shown.empty());

    Open();
    Address()->setText(QString::fromStdString(server.Url("/lines")));
    ASSERT_TRUE(PressOkAndWait());
    // Each line break byte becomes one space: "\r\n" gives two spaces and "\n" gives one.
    EXPECT_EQ(Result().Description, "First  Second Third");

    // A title of any length gives 250 characters, cut between two of them, controls as spaces.
    std::string flood = "<title>\x1b[2J";
    // 500,000 two-byte characters follow a control byte. The control byte becomes a space and
    // "[2J" adds three characters; 246 more make 1 + 3 + 246 = 250.
    std::string cut = " [2J";
    for (int i = 0; i < 500'000; ++i) {
        flood += "\xc3\xa9";
        cut += i < 246 ? "\xc3\xa9" : "";
    }
    server.SetBody("/flood", flood + "</title>");
    Open();
    Address()->setText(QString::fromStdString(server.Url("/flood")));
    ASSERT_TRUE(PressOkAndWait());
    EXPECT_EQ(Result().Description, cut);

    // Read in the charset of the reply's header: "Новости" in windows-1251.
    PageReply cyrillic = PageReply::Ok("<title>\xcd\xee\xe2\xee\xf1\xf2\xe8</title>");
    // The charset comes from the Content-Type header; the body declares none of its own.
    cyrillic.ContentType = "text/html; charset=windows-1251";
    server.SetReply("/cyrillic", cyrillic);
    Open();
    Address()->setText(QString::fromStdString(server.Url("/cyrillic")));
    ASSERT_TRUE(PressOkAndWait());
    // The expected description is the same word encoded in UTF-8.
    EXPECT_EQ(Result().Description, "\xd0\x9d\xd0\xbe\xd0\xb2\xd0\xbe\xd1\x81\xd1\x82\xd0\xb8");

    // A description the user typed stays.
    Open();
    // A description typed before OK is not replaced by the page title.
    Description()->setText("mine");
    Address()->setText(QString::fromStdString(server.Url("/news")));
    ASSERT_TRUE(PressOkAndWait());
    EXPECT_EQ(Result().Description, "mine");
}

TEST_F(AddWatchDialogTest, MetaDescriptionNeedsTheExactQuotedForm) {
    // Type 2 takes the meta description rather than the title, which here is "T".
    settings.AutoDescriptionType = 2;
    server.SetBody("/quoted", "<title>T</title><meta name=\"description\" "
                              "content=\"Daily news\r\nand more\">");
    server.SetBody("/bare", "<title>T</title><meta name=description content=Daily>");
    Open();
    Address()->setText(QString::fromStdString(server.Url("/quoted")));
    ASSERT_TRUE(PressOkAndWait());
    // The CR LF inside the content becomes two spaces.
    EXPECT_EQ(Result().Description, "Daily news  and more");

    Open();
    Address()->setText(QString::fromStdString(server.Url("/bare")));
    ASSERT_TRUE(PressOkAndWait());
    // Unquoted attributes are not matched, and the title is not used in their place.
    EXPECT_EQ(Result().Description, "");

    // With automatic description off, nothing is filled even for the quoted form.
    settings.AutoDescription = false;
    Open();
    Address()->setText(QString::fromStdString(server.Url("/quoted")));
    ASSERT_TRUE(PressOkAndWait());
    EXPECT_EQ(Result().Description, "");
}

TEST_F(AddWatchDialogTest, FilterPanelShowsForVisibleTextOnlyAndItsFieldsAreWritten) {
    Open();
    // The size without the filter panel, compared again once the panel has been shown and hidden.
    const QSize plain = dialog->size();
    EXPECT_FALSE(FiltersShown());
    Method(*dialog, 5)->setChecked(true);
    EXPECT_EQ(Method(*dialog, 5)->text(), "Visible Text");
    EXPECT_TRUE(FiltersShown());
    EXPECT_FALSE(KeywordPanelShown());
    EXPECT_GT(dialog->height(), plain.height()) << "the panel gets room";
    LeaveAddress("http://host/report.PDF");
    EXPECT_FALSE(Method(*dialog, 5)->isEnabled()) << "a document has no visible text to read";
    EXPECT_FALSE(FiltersShown());
    LeaveAddress("http://host/report.html");
    // Checking method 5 and then method 4 shows the keyword panel, hides the filters and restores
    // the first size.
    Method(*dialog, 5)->setChecked(true);
    Method(*dialog, 4)->setChecked(true);
    EXPECT_FALSE(FiltersShown());
    EXPECT_TRUE(KeywordPanelShown());
    EXPECT_EQ(dialog->size(), plain);

    // Every field is named by a label with a mnemonic.
    for (const char* name : {"eRegion", "eExclude", "eIgnore", "lbIgnore", "lbProposals"}) {
        auto* field = Control<QWidget>(*dialog, name);
        // Each field needs a label whose buddy it is and whose text holds an '&' for the mnemonic.
        const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [field](const QLabel* label) {
            return label->buddy() == field && label->text().contains('&');
        })) << name;
    }
    // Both boxes start unticked in a new dialog.
    EXPECT_FALSE(Control<QCheckBox>(*dialog, "cbLinkTargets")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(*dialog, "cbRender")->isChecked());

    OpenWith(FilteredWatch());
    EXPECT_TRUE(FiltersShown());
    EXPECT_EQ(Field(*dialog, "eRegion")->text(), "main, #news");
    EXPECT_EQ(Entries("lbIgnore"), (QStringList{"\\d+ visitors", "Updated \\S+"}));
    TWatch expected = FilteredWatch();
    // `read` starts as the expected watch without Region and Ignore. Equality therefore shows the
    // dialog wrote these two back and kept the rest matching.
    TWatch read = expected;
    read.Region.clear();
    read.Ignore.clear();
    dialog->ReadResult(read);
    EXPECT_EQ(read, expected);

    // Typed in, a pattern goes to the end of the list; Enter adds it without pressing OK.
    Field(*dialog, "eExclude")->setText("#clock");
    Field(*dialog, "eIgnore")->setText("\\d+ comments");
    // Return in the ignore field appends "\d+ comments" and keeps the dialog open.
    QTest::keyClick(Field(*dialog, "eIgnore"), Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    // Deleting the first entry leaves "Updated \S+" ahead of the new pattern.
    Control<QListWidget>(*dialog, "lbIgnore")->item(0)->setSelected(true);
    Control<QPushButton>(*dialog, "sbDelIgnore")->click();
    Control<QCheckBox>(*dialog, "cbLinkTargets")->setChecked(false);
    Control<QCheckBox>(*dialog, "cbRender")->setChecked(true);
    EXPECT_EQ(Result().Exclude, "#clock");
    EXPECT_EQ(Result().Ignore, (std::vector<std::string>{"Updated \\S+", "\\d+ comments"}));
    EXPECT_EQ(Result().LinkTargets, 0);
    EXPECT_EQ(Result().Render, 1);

    // Another method keeps no filters; the scripts choice stays with any method.
    Method(*dialog, 2)->setChecked(true);
    const TWatch other = Result();
    EXPECT_EQ(other.Region, "");
    EXPECT_EQ(other.Exclude, "");
    EXPECT_TRUE(other.Ignore.empty());
    EXPECT_EQ(other.LinkTargets, 0);
    EXPECT_EQ(other.Render, 1);
}

// What does not parse is named where it is typed, and OK does not close the dialog over it.
TEST_F(AddWatchDialogTest, FiltersThatDoNotParseAreRefused) {
    struct Case {
        const char* Field;
        QString Text;
        QString Message;
    };
    // Unclosed selectors, an unclosed group and a pattern holding a line break are each refused in
    // the field where they were typed.
    const Case cases[] = {
        {"eRegion", "div[", "The selector list in \"Watch only\" is refused: "},
        {"eExclude", "p >", "The selector list in \"Leave out\" is refused: "},
        {"eIgnore", "(unclosed", "The pattern for \"Ignore text matching\" is refused: "},
        {"eIgnore", "first\nsecond", "The pattern for \"Ignore text matching\" is refused: "},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Text.toStdString());
        prompts.shown.clear();
        Open();
        // The file is written right after the address is set, so it exists by the time OK checks
        // it.
        Address()->setText(QString::fromStdString(dir.File("page.html")));
        WriteFile(dir.File("page.html"), "<p>text</p>");
        Method(*dialog, 5)->setChecked(true);
        EXPECT_TRUE(FilterError().isEmpty());
        Field(*dialog, test.Field)->setText(test.Text);
        // The add button is clicked in every case: for the ignore cases it tries to list the
        // pattern, and in all cases the list stays empty.
        Control<QPushButton>(*dialog, "sbAddIgnore")->click();
        EXPECT_TRUE(FilterError().startsWith(test.Message)) << FilterError().toStdString();
        EXPECT_GT(FilterError().size(), test.Message.size()) << "the library's reason follows";
        EXPECT_TRUE(Entries("lbIgnore").isEmpty()) << "a refused pattern is not listed";

        OkButton(*dialog)->click();
        // OK repeats the shown error as its only warning.
        EXPECT_EQ(prompts.Of(Kind::Warning), QStringList{FilterError()});
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_NE(dialog->result(), QDialog::Accepted);

        // Mended, the dialog closes.
        Field(*dialog, test.Field)->clear();
        EXPECT_TRUE(FilterError().isEmpty());
        // With the field cleared, the error goes and the existing local file lets OK accept.
        OkButton(*dialog)->click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
    }
}

TEST_F(AddWatchDialogTest, FindChangingPartsProposesAnIgnorePatternForATimeStamp) {
    server.Route("/clock", [](int hit) {
        // Each load carries its hit number in the time, so only that line differs between loads.
        return PageReply::Ok("<html><body><p>Latest news</p><p>Updated at 10:0" +
                             std::to_string(hit) + " today</p></body></html>");
    });
    Open();
    FindChangingParts("/clock");
    EXPECT_EQ(server.Hits("/clock"), 3);
    auto* proposals = Control<QListWidget>(*dialog, "lbProposals");
    ASSERT_EQ(Entries("lbProposals").size(), 1);
    EXPECT_FALSE(proposals->isHidden());
    EXPECT_EQ(proposals->item(0)->checkState(), Qt::Checked) << "ticked at first";
    EXPECT_TRUE(Entries("lbProposals").first().startsWith("Ignore: "));

    // An unticked proposal is left out.
    proposals->item(0)->setCheckState(Qt::Unchecked);
    // Using the proposals while the only one is unticked adds no ignore pattern.
    Control<QPushButton>(*dialog, "bUseProposals")->click();
    EXPECT_TRUE(Result().Ignore.empty());

    // A second search is run, and its first proposal is taken as shown.
    FindChangingParts("/clock");
    const QString shown = Entries("lbProposals").value(0);
    Control<QPushButton>(*dialog, "bUseProposals")->click();
    const std::vector<std::string> ignore = Result().Ignore;
    ASSERT_EQ(ignore.size(), 1u);
    // The stored pattern is the shown text without its "Ignore: " prefix, and it matches digits
    // with \d+.
    EXPECT_EQ("Ignore: " + QString::fromStdString(ignore[0]), shown);
    EXPECT_NE(ignore[0].find("\\d+"), std::string::npos) << ignore[0];
    // Using the proposals hides the list.
    EXPECT_TRUE(proposals->isHidden());
    EXPECT_TRUE(FilterError().isEmpty());

    // With the pattern in place, the page's loads agree.
    FindChangingParts("/clock");
    EXPECT_EQ(FindStatus(), "The loads agree: nothing on the page changed between them.");
}

// A watch that runs the page's scripts compares rendered pages: so do the loads of the search.
TEST_F(AddWatchDialogTest, FindChangingPartsLoadsThePageAsTheWatchWill) {
    server.SetBody("/drawn", "<p>Plain text</p>");
    Open();
    Control<QCheckBox>(*dialog, "cbRender")->setChecked(true);
    const QByteArray address = QByteArray::fromStdString(server.Url("/drawn"));
    Address()->setText(QString::fromUtf8(address));
    Method(*dialog, 5)->setChecked(true);
    // No gap is left between loads; each rendered load is finished by the test itself.
    Filters()->SetLoadGap(std::chrono::milliseconds(0));
    Control<QPushButton>(*dialog, "bFindChangingParts")->click();
    for (int load = 1; load <= ChangingPartsSearch::Loads; ++load) {
        // Each load is awaited before it is finished, so load n is the n-th request. Each result
        // differs only in its time.
        ASSERT_TRUE(QTest::qWaitFor([&] { return rendering.Count(address) == load; }, 5000));
        rendering.Latest(address)->Fetch->Finish(FetchResult::Success(
            "<p>Drawn by script</p><p>Drawn at 10:0" + QByteArray::number(load) + "</p>"));
    }
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Filters()->Searching(); }, 15000));
    // No request reaches the page server, since every load went through the rendering source.
    EXPECT_EQ(server.Hits("/drawn"), 0);
    EXPECT_EQ(Entries("lbProposals").size(), 1);
    EXPECT_TRUE(Control<QLabel>(*dialog, "lStillDiffering")->isHidden());
}

// Where the proposals leave the loads apart, the lines that still differ show under the list.
TEST_F(AddWatchDialogTest, FindChangingPartsNamesTheLinesItCannotHide) {
    server.Route("/quote", [](int hit) {
        // Odd hits say "Carpe diem" and even ones "Festina lente", a whole line that no pattern
        // hides.
        return PageReply::Ok(std::string("<p>Headline</p>Quote: ") +
                             (hit % 2 == 1 ? "Carpe diem" : "Festina lente"));
    });
    Open();
    FindChangingParts("/quote");
    EXPECT_EQ(FindStatus(), "The loads differ, but no filter was found that hides the difference.");
    auto* still = Control<QLabel>(*dialog, "lStillDiffering");
    EXPECT_FALSE(still->isHidden());
    // Both variants of the line are listed, each indented by two spaces.
    EXPECT_EQ(still->text(), "With these filters the loads still differ in:\n  Quote: Carpe "
                             "diem\n  Quote: Festina lente");

    server.SetBody("/calm", "<p>Nothing moves here</p>");
    FindChangingParts("/calm");
    EXPECT_TRUE(still->isHidden()) << "a new search clears it";
}

TEST_F(AddWatchDialogTest, FindChangingPartsSaysWhenTheLoadsAgreeOrAFetchFails) {
    server.SetBody("/calm", "<p>Nothing moves here</p>");
    Open();
    FindChangingParts("/calm");
    EXPECT_EQ(FindStatus(), "The loads agree: nothing on the page changed between them.");
    // Loads that agree leave nothing to propose, so the list stays hidden.
    EXPECT_TRUE(Control<QListWidget>(*dialog, "lbProposals")->isHidden());

    // The first load succeeds and the second fails with 503.
    server.SetReplies("/flaky", {PageReply::Ok("<p>one</p>"), PageReply::Error(503, "busy")});
    FindChangingParts("/flaky");
    EXPECT_EQ(FindStatus(), "The page could not be loaded: HTTP 503 Service Unavailable");
    EXPECT_EQ(server.Hits("/flaky"), 2) << "no load after a failed one";
    // After a failure the search can be started again.
    EXPECT_TRUE(Control<QPushButton>(*dialog, "bFindChangingParts")->isEnabled());
}

TEST_F(AddWatchDialogTest, CancelStopsFindChangingParts) {
    // The 300 ms reply keeps the first load waiting when Cancel is pressed.
    server.SetBody("/slow", "<p>text</p>", 300);
    Open();
    Address()->setText(QString::fromStdString(server.Url("/slow")));
    Method(*dialog, 5)->setChecked(true);
    Control<QPushButton>(*dialog, "bFindChangingParts")->click();
    EXPECT_FALSE(FindStatus().isEmpty()) << "it says that it works";
    EXPECT_FALSE(Control<QPushButton>(*dialog, "bFindChangingParts")->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(*dialog, "bCancel")->isEnabled());
    Control<QPushButton>(*dialog, "bCancel")->click();
    // Cancel ends the search at once, not when the pending load returns.
    EXPECT_FALSE(Filters()->Searching());
    QTest::qWait(800);
    // 800 ms is long enough for any later load to arrive; at most the first reached the server.
    EXPECT_LE(server.Hits("/slow"), 1);
    EXPECT_TRUE(Control<QListWidget>(*dialog, "lbProposals")->isHidden());
}

} // namespace
} // namespace zelmox::test

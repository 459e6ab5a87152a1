/*
 * Checks the main window's view commands on a selected watch: the Open Doc menu's items, the
 * Compare button and the Differences item. Each test stores watches in tab 0 with PutWatches,
 * selects a row and triggers an action. What the shell was asked to open is read back from
 * shell.opened. Stored versions are files named by Snapshot with a suffix: "_x" for the original,
 * "_b" for the previous change and "_a" for the current one.
 */
#include "DifferencesProbe.h"
#include "MainWindowFixture.h"
#include "ui/viewers/TfrmComparison.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>

namespace zelmox::test {
namespace {

class ViewCommandsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        CreateAndStart();
    }
};

TEST_F(ViewCommandsTest, OpenDocMenuOpensTheVersionsOfTheSelectedWatchThroughTheShell) {
    QStringList captions;
    for (const QAction* action : Find<QMenu>("puOpenDoc")->actions()) {
        // Separators count as "-", so their places are checked along with the captions.
        captions << (action->isSeparator() ? "-" : CaptionAsShown(action->text()));
    }
    EXPECT_EQ(captions, (QStringList{"- Open Watch -", "-", "Original", "Previous Change",
                                     "Current Change", "History\u2026", "Differences", "-",
                                     "Live Version", "-", "Information"}));

    // A copy of the watch as stored, used to name its snapshot files.
    const TWatch watch = StoredWatch("http://host/report.pdf").Watch;
    PutWatches(0, {StoredWatch("http://host/report.pdf")});
    // Nothing selected: nothing opens.
    Action("miOriginal")->trigger();
    EXPECT_TRUE(shell.opened.isEmpty());
    // Row 1 holds the first watch; nothing is selected before this.
    Select(0, 1);
    // The expected list follows this trigger order: original, previous, current, then the live
    // address itself.
    for (const char* item : {"miOriginal", "miPrevious", "miCurrent", "miLive"}) {
        Action(item)->trigger();
    }
    EXPECT_EQ(shell.opened, (QStringList{QString::fromStdString(Snapshot(watch, "_x")),
                                         QString::fromStdString(Snapshot(watch, "_b")),
                                         QString::fromStdString(Snapshot(watch, "_a")),
                                         "http://host/report.pdf"}));
    // The current change's file keeps the ".pdf" ending of the address.
    EXPECT_TRUE(Snapshot(watch, "_a").ends_with(".pdf"));
}

TEST_F(ViewCommandsTest, CompareOpensTheComparisonOfTheSelectedWatchModally) {
    PutWatches(0, {StoredWatch("http://host/page")});
    Select(0, 1);
    // The click handler updates the commands for the new selection, and Compare is enabled only
    // after it.
    window->sg1Click();
    ASSERT_TRUE(Button("sbCompare")->isEnabled());
    QString caption;
    // The comparison is shown modally, so Click does not return until the window closes. This
    // zero-delay timer runs inside that modal loop, reads the title and closes the window. A
    // failing ASSERT only leaves the lambda.
    QTimer::singleShot(0, [&caption] {
        QWidget* shown = QApplication::activeModalWidget();
        ASSERT_NE(shown, nullptr);
        caption = shown->windowTitle();
        shown->close();
    });
    Click("sbCompare");
    // The title names the watch's address.
    EXPECT_EQ(caption, "Comparison Display [about http://host/page]");
}

TEST_F(ViewCommandsTest, DifferencesFollowsTheCompareButton) {
    TWatchObject manual = StoredWatch("http://host/manual");
    manual.Watch.Manual = 1;
    // These take rows 1 to 4 of tab 0, in this order.
    PutWatches(0, {StoredWatch("http://host/page"), manual, StoredWatch("http://host/report.pdf"),
                   StoredWatch(dir.File("list.txt"))});
    const struct {
        int tab;
        int row;
        bool compare;
        bool differences;
    } cases[] = {
        {0, 1, true, true},
        // A manual watch has no stored versions.
        {0, 2, false, false},
        // A PDF has versions to compare side by side, but no words.
        {0, 3, true, false},
        {0, 4, true, true},
        // The placeholder row of an empty section.
        {1, 1, false, false},
    };
    // The new section is tab 1, whose only row is a placeholder.
    ASSERT_TRUE(workspace->AddSection("empty").Ok);
    for (const auto& c : cases) {
        Select(c.tab, c.row);
        window->sg1Click();
        // The Differences item is brought up to date when the menu is about to show, so the signal
        // is emitted by hand before the item is read.
        emit Find<QMenu>("puOpenDoc")->aboutToShow();
        EXPECT_EQ(Button("sbCompare")->isEnabled(), c.compare) << c.tab << " " << c.row;
        EXPECT_EQ(Action("miDifferences")->isEnabled(), c.differences) << c.tab << " " << c.row;
    }
}

TEST_F(ViewCommandsTest, DifferencesOfVersionsNotStoredSaySo) {
    const TWatch watch = StoredWatch("http://host/page").Watch;
    PutWatches(0, {StoredWatch("http://host/page")});
    Select(0, 1);
    const struct {
        std::vector<const char*> stored;
        const char* said;
    } cases[] = {
        {{}, "Neither version is available."},
        {{"_b"}, "The later version is not available."},
        {{"_a"}, "The earlier version is not available."},
        {{"_b", "_a"}, "1 change."},
    };
    for (const auto& c : cases) {
        // Both stored versions are removed first, so each case starts from none.
        std::filesystem::remove(Snapshot(watch, "_b"));
        std::filesystem::remove(Snapshot(watch, "_a"));
        for (const char* suffix : c.stored) {
            WriteFile(Snapshot(watch, suffix), std::string("<p>version") + suffix + "</p>");
        }
        QString said;
        QString shown;
        // Registered before the trigger, this reads the differences window when it appears.
        OnDifferencesWindow([&said, &shown](TfrmDifferences& differences) {
            said = differences.findChild<QLabel*>("lChanges")->text();
            shown = differences.findChild<QPlainTextEdit*>("memoDifferences")->toPlainText();
        });
        Action("miDifferences")->trigger();
        // "_b" is the earlier version and "_a" the later one: with only "_b" stored, the later one
        // is missing. The two files differ in one word, hence "1 change."
        EXPECT_EQ(said, c.said);
        // What the comparison window shows in place of a missing version.
        EXPECT_EQ(shown.startsWith("This version is not available"), c.stored.size() < 2);
    }
}

} // namespace
} // namespace zelmox::test

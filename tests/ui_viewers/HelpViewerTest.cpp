/*
 * Tests the help windows through the main-window fixture. SetUp starts the main window, and
 * TearDown closes every visible help window and flushes deferred deletes before the base teardown,
 * so no help window outlives its test. The tests cover F1 opening a new window each time, the
 * back, forward, home and close buttons, links that go to the fixture's shell or stay on the page,
 * a crawl from the index that must reach every page under :/help and resolve every anchor, and
 * using help while a modal dialog waits.
 */
#include "MainWindowFixture.h"
#include "ui/dialogs/TfrmAddWatch.h"
#include "ui/main/WatchCommands.h"
#include "ui/viewers/HelpBrowser.h"
#include "ui/viewers/TfrmHelp.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QWindow>
#include <map>

namespace zelmox::test {
namespace {

class HelpViewerTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        CreateAndStart();
    }
    void TearDown() override {
        for (TfrmHelp* help : HelpWindows()) {
            help->close();
        }
        // Closed help windows are deleted only through deferred-delete events, so these are sent
        // now, before the main window is torn down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainWindowTest::TearDown();
    }

    // Only visible TfrmHelp top-level widgets count, so a window that is closed but not yet
    // deleted is left out.
    static std::vector<TfrmHelp*> HelpWindows() {
        std::vector<TfrmHelp*> windows;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* help = qobject_cast<TfrmHelp*>(widget); help && help->isVisible()) {
                windows.push_back(help);
            }
        }
        return windows;
    }
    static QToolButton* Tool(QWidget* help, const char* name) {
        return help->findChild<QToolButton*>(QString::fromLatin1(name));
    }
};

TEST_F(HelpViewerTest, EachF1OpensAnotherWindowOnTheIndexThatMovesBetweenPagesOnly) {
    EXPECT_EQ(Action("Help2")->shortcut(), QKeySequence(Qt::Key_F1));
    Action("Help2")->trigger();
    // Each trigger opens a window of its own, so two triggers give two windows.
    Action("Help2")->trigger();
    ASSERT_EQ(HelpWindows().size(), 2u);
    TfrmHelp* help = HelpWindows().front();
    EXPECT_EQ(HelpWindows().back()->windowTitle(), "Zelmox Help");
    // A new window has no history, so Back and Forward both start disabled.
    EXPECT_FALSE(Tool(help, "tbBack")->isEnabled() || Tool(help, "tbForward")->isEnabled());

    HelpBrowser* browser = help->Browser();
    browser->FollowLink(QUrl("overview.htm#types"));
    EXPECT_EQ(help->windowTitle(), "Zelmox Help - Overview");
    EXPECT_TRUE(Tool(help, "tbBack")->isEnabled() && !Tool(help, "tbForward")->isEnabled());
    // Back returns to the index; that leaves Forward as the only way to move, which is then
    // enabled.
    QTest::mouseClick(Tool(help, "tbBack"), Qt::LeftButton);
    EXPECT_EQ(help->windowTitle(), "Zelmox Help");
    EXPECT_TRUE(!Tool(help, "tbBack")->isEnabled() && Tool(help, "tbForward")->isEnabled());
    QTest::mouseClick(Tool(help, "tbForward"), Qt::LeftButton);
    // Forward restores the exact address, fragment included, as PageUrl maps it.
    EXPECT_EQ(browser->source(), HelpBrowser::PageUrl("overview.htm#types"));

    // Web and mail addresses go to the user's programs; nothing else leaves the help folder.
    for (const char* link : {"https://example.org/x", "mailto:a@example.org", "file:///etc/passwd",
                             "../icons/app.svg", "qrc:/pages/noexists.htm"}) {
        // None of these links changes the shown page.
        browser->FollowLink(QUrl(link));
        EXPECT_EQ(browser->source(), HelpBrowser::PageUrl("overview.htm#types")) << link;
    }
    // The shell receives only the web and mail links, in the order they were followed.
    EXPECT_EQ(shell.opened, (QStringList{"https://example.org/x", "mailto:a@example.org"}));

    // An unknown page still opens: the window shows "Page not found" and names the missing file.
    help->OpenPage("nosuch.htm");
    EXPECT_EQ(help->windowTitle(), "Page not found");
    EXPECT_TRUE(browser->toPlainText().contains("nosuch.htm"));
    QTest::mouseClick(Tool(help, "tbHome"), Qt::LeftButton);
    EXPECT_EQ(help->windowTitle(), "Zelmox Help");

    // QPointer becomes null once the window is deleted, which happens only after the
    // deferred-delete events are sent.
    const QPointer<TfrmHelp> closed = help;
    QTest::mouseClick(Tool(help, "tbClose"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    EXPECT_EQ(HelpWindows().size(), 1u);
}

TEST_F(HelpViewerTest, EveryPageOfTheListAndEveryLinkOfEveryPageResolves) {
    // The list's items open distinct pages, and item 0 opens nothing.
    TfrmHelp* help = ShowHelp(QString(), shell);
    QStringList titles;
    // Items are read from 1 on, since item 0 opens nothing; each title must be new, so no two
    // items open the same page.
    for (int item = 1; item < help->findChild<QComboBox*>("cbNavigate")->count(); ++item) {
        help->cbNavigateChange(item);
        EXPECT_FALSE(titles.contains(help->windowTitle())) << help->windowTitle().toStdString();
        titles << help->windowTitle();
    }
    help->cbNavigateChange(0);
    EXPECT_EQ(help->windowTitle(), titles.last());
    EXPECT_FALSE(titles.contains("Page not found"));

    // A walk from the index reaches every page; each link is a web address or a page of the
    // help with the anchor it names.
    std::map<QString, QStringList> anchorsOf;
    std::vector<QUrl> links;
    // Depth-first walk with a stack of file names; anchorsOf also works as the visited set, so
    // each page opens once.
    std::vector<QString> pending{"index.htm"};
    while (!pending.empty()) {
        const QString page = pending.back();
        pending.pop_back();
        if (anchorsOf.contains(page)) {
            continue;
        }
        help->OpenPage(page);
        EXPECT_TRUE(help->windowTitle().startsWith("Zelmox Help")) << page.toStdString();
        QStringList& anchors = anchorsOf[page];
        const QTextDocument* document = help->Browser()->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                const QTextCharFormat format = fragment.fragment().charFormat();
                anchors << format.anchorNames();
                // Hrefs are resolved against the current page, so relative links become full help
                // addresses before being checked.
                const QUrl link = HelpBrowser::PageUrl(page).resolved(format.anchorHref());
                if (!format.anchorHref().isEmpty() && !HelpBrowser::IsWebAddress(link)) {
                    EXPECT_TRUE(HelpBrowser::IsHelpPage(link)) << link.toString().toStdString();
                    links.push_back(link);
                    // Only the file name is queued; fragments are checked after the walk, once
                    // every target page's anchors are known.
                    pending.push_back(link.fileName());
                }
            }
        }
    }
    for (const QUrl& link : links) {
        EXPECT_TRUE(link.fragment().isEmpty() ||
                    anchorsOf[link.fileName()].contains(link.fragment()))
            << link.toString().toStdString();
    }
    QStringList reached;
    for (const auto& entry : anchorsOf) {
        reached << entry.first;
    }
    // The map gives its keys in sorted order, so they can be compared directly with the sorted
    // listing of the help folder.
    EXPECT_EQ(reached, QDir(":/help").entryList({"*.htm"}));
}

TEST_F(HelpViewerTest, HelpOfTheModalWatchDialogCanBeUsedWhileTheDialogWaits) {
    QPointer<TfrmHelp> help;
    // The zero timer fires inside the modal loop that tbAddWatchClick starts, so the dialog is up
    // when this runs.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmAddWatch*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
        ASSERT_EQ(HelpWindows().size(), 1u);
        help = HelpWindows().front();
        EXPECT_EQ(help->windowTitle(), "Zelmox Help - Adding and Editing a Watch");
        // A click that comes through the window system, where a blocked window drops it.
        QToolButton* home = Tool(help, "tbHome");
        // The click goes through the window handle at the Home button's position, which a window
        // blocked by the modal dialog would drop.
        QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {},
                          home->mapTo(help, home->rect().center()));
        EXPECT_EQ(help->windowTitle(), "Zelmox Help");
        // Rejecting the dialog ends its loop, so tbAddWatchClick returns and the checks below run.
        dialog->reject();
    });
    window->Watches().tbAddWatchClick();
    ASSERT_FALSE(help.isNull());
    EXPECT_TRUE(help->isVisible());
}

} // namespace
} // namespace zelmox::test

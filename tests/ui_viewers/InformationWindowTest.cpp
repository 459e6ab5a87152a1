/*
 * Tests the per-watch information window and the section statistics window. WhileShown queues a
 * reader on a zero timer, runs a command that opens a modal window, lets the reader copy its
 * texts, then closes the window so the command returns. Page, Lines and Statistics each turn that
 * window's grid or table into a list of strings for comparison.
 */
#include "MainWindowFixture.h"
#include "ui/main/ToolButtons.h"
#include "ui/main/ViewCommands.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTableWidget>
#include <fstream>
#include <functional>

namespace zelmox::test {
namespace {

class InformationWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        CreateAndStart();
    }

    // The texts a command's modal window shows, read by `read` while it is up; then it is closed.
    QStringList WhileShown(const std::function<void()>& command,
                           const std::function<QStringList(QWidget&)>& read) {
        QStringList texts;
        // The timer fires inside the command's modal loop; texts is captured by reference, which
        // holds because command blocks until the window closes.
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // A failed ASSERT only leaves the lambda, so WhileShown then returns an empty list.
            ASSERT_NE(modal, nullptr);
            texts = read(*modal);
            // Closing the modal window ends its loop and lets command return.
            modal->close();
        });
        command();
        return texts;
    }

    // The caption, the notes in red beside their values in dim grey, then the history.
    static QStringList Page(QWidget& page) {
        QStringList texts{page.windowTitle()};
        const auto* grid = page.findChild<QGridLayout*>("gInformation");
        // The grid's last row is skipped, as row + 1 < rowCount shows; each row is read from
        // column 2 (value) and column 3 (note).
        for (int row = 0; row + 1 < grid->rowCount(); ++row) {
            const QWidget* value = grid->itemAtPosition(row, 2)->widget();
            EXPECT_EQ(value->palette().color(QPalette::Text), QColor(0x696969));
            // Only rows that have a note label are added, as the value followed by the note.
            if (const auto* note = qobject_cast<QLabel*>(grid->itemAtPosition(row, 3)->widget())) {
                EXPECT_EQ(note->palette().color(QPalette::WindowText), Qt::red);
                texts << qobject_cast<const QLineEdit*>(value)->text() + ' ' + note->text();
            }
        }
        const auto* history = page.findChild<QListWidget*>("lbHistory");
        // History entries follow the notes, in the list's own order.
        for (int i = 0; i < history->count(); ++i) {
            texts << history->item(i)->text();
        }
        return texts;
    }
};

TEST_F(InformationWindowTest, InfoAndTheMenuItemShowTheSelectedRowPlaceholderIncluded) {
    TWatchObject watch = StoredWatch("http://host/news", ScanEntireFile, 2);
    watch.ChangeHistory = {"2007/01/02 11:00.00", "2007/01/03 12:00.00"};
    std::ofstream(Snapshot(watch.Watch, "_a")) << "now";
    PutWatches(0, {watch});
    // A right-click selects its row.
    Select(0, 1);
    QMenu* menu = Find<QMenu>("puOpenDoc");
    // Opening the popup at an empty point updates the enabled state of the menu items; the menu is
    // then hidden before any modal window opens.
    window->Views().PopUpOpenDoc(QPoint());
    EXPECT_TRUE(Action("Information1")->isEnabled());
    menu->hide();
    // The history is listed newest first, the reverse of ChangeHistory.
    EXPECT_EQ(
        WhileShown([this] { Click("sbInfo"); }, Page),
        (QStringList{"Information", "5 bytes (page not available)", "6 bytes (page not available)",
                     "2007/01/03 12:00.00", "2007/01/02 11:00.00"}));

    // The empty row of a new section: the button is off, the menu shows the placeholder's page.
    ASSERT_TRUE(window->Sections().AddNewTab("Empty"));
    Select(1, 1);
    window->Views().PopUpOpenDoc(QPoint());
    // The placeholder row disables the Info button, yet the menu item still opens the page.
    EXPECT_FALSE(Button("sbInfo")->isEnabled());
    ASSERT_TRUE(Action("Information1")->isEnabled());
    menu->hide();
    // mid(1) drops the caption; with no data the notes read zero bytes and the history reads "None
    // available.".
    EXPECT_EQ(WhileShown([this] { Action("Information1")->trigger(); }, Page).mid(1),
              (QStringList{"0 bytes (page not available)", "0 bytes (page not available)",
                           "0 bytes (page not available)", "None available."}));
}

// Each line of the page as "label: value", the history left out.
QStringList Lines(QWidget& page) {
    QStringList lines;
    const auto* grid = page.findChild<QGridLayout*>("gInformation");
    // The grid's last row is skipped here too; column 1 holds the label and column 2 the value.
    for (int row = 0; row + 1 < grid->rowCount(); ++row) {
        const auto* label = qobject_cast<const QLabel*>(grid->itemAtPosition(row, 1)->widget());
        const auto* value = qobject_cast<const QLineEdit*>(grid->itemAtPosition(row, 2)->widget());
        lines << label->text() + ": " + value->text();
    }
    return lines;
}

// A watch kept by an earlier version has only its files: they are its first kept versions.
TEST_F(InformationWindowTest, ThePageCountsTheKeptVersions) {
    const TWatchObject watch = StoredWatch("http://host/news");
    std::ofstream(Snapshot(watch.Watch, "_x")) << "first\r\n";
    std::ofstream(Snapshot(watch.Watch, "_b")) << "first\r\n";
    std::ofstream(Snapshot(watch.Watch, "_a")) << "now";
    PutWatches(0, {watch, StoredWatch("http://host/other")});
    for (const auto& [row, kept] :
         {std::pair{1, "Versions Kept: 2 ("}, {2, "Versions Kept: 0 ("}}) {
        Select(0, row);
        const QStringList lines = WhileShown([this] { Click("sbInfo"); }, Lines);
        // Exactly one line must carry the expected count; the whole page is printed on failure.
        EXPECT_EQ(lines.filter(kept).size(), 1) << lines.join('\n').toStdString();
    }
}

TEST_F(InformationWindowTest, VisibleTextWatchShowsItsFiltersScriptsAndLastError) {
    TWatchObject filtered = StoredWatch("http://host/news", ScanVisibleText);
    filtered.Watch.Region = "main";
    filtered.Watch.Ignore = {"\\d+ visitors", "Updated \\S+"};
    filtered.Watch.LinkTargets = 1;
    filtered.Watch.Render = 1;
    // LastError must appear as the page's last line, after the filter and script lines.
    filtered.Watch.LastError = "2007/02/03 09:05.07 HTTP 404 Not Found";
    // A crafted list: control characters and a value longer than any line.
    TWatchObject crafted = StoredWatch("http://host/crafted", ScanVisibleText);
    crafted.Watch.Exclude = "\x1b[2J#ad\r\n" + std::string(5000, 'x');
    PutWatches(0, {filtered, crafted, StoredWatch("http://host/plain")});

    Select(0, 1);
    const QStringList lines = WhileShown([this] { Click("sbInfo"); }, Lines);
    EXPECT_TRUE(lines.contains("Scan Type: Visible text."));
    // The last six lines hold the filters, the link and script settings and the last error;
    // Exclude is empty here and shows as "<nothing>".
    EXPECT_EQ(lines.mid(lines.size() - 6),
              (QStringList{"Watch Only: main", "Leave Out: <nothing>",
                           "Ignored Text: \\d+ visitors   Updated \\S+", "Link Targets: Included.",
                           "Scripts: Run.", "Last Error: 2007/02/03 09:05.07 HTTP 404 Not Found"}));

    Select(0, 2);
    const QStringList craftedLines = WhileShown([this] { Click("sbInfo"); }, Lines);
    const QString exclude = craftedLines.filter("Leave Out: ").value(0);
    // The escape character and the CR and LF each show as a space, so no control character reaches
    // the line.
    EXPECT_TRUE(exclude.startsWith("Leave Out:  [2J#ad  xxx")) << exclude.left(40).toStdString();
    // The label is 11 characters, so 11 + 1000 + 1 means the value is cut to 1000 characters and
    // followed by an ellipsis.
    EXPECT_EQ(exclude.size(), QString("Leave Out: ").size() + 1000 + 1) << "cut, then an ellipsis";
    EXPECT_TRUE(exclude.endsWith(QChar(0x2026)));

    // Another rule has no filters to show, and no error when its last scan went well.
    Select(0, 3);
    const QStringList plain = WhileShown([this] { Click("sbInfo"); }, Lines);
    // A plain watch ends with the scripts line, with no Last Error line after it.
    EXPECT_EQ(plain.last(), "Scripts: Not run.");
    EXPECT_TRUE(plain.filter("Watch Only").isEmpty());
}

QStringList Statistics(QWidget& window) {
    QStringList rows{window.windowTitle()};
    const auto* grid = window.findChild<QTableWidget*>("sgInfo");
    // Row -1 reads the header items, so the first string built is the column titles.
    for (int row = -1; row < grid->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < grid->columnCount(); ++column) {
            cells
                << (row < 0 ? grid->horizontalHeaderItem(column) : grid->item(row, column))->text();
        }
        rows << cells.join(' ');
    }
    return rows;
}

TEST_F(InformationWindowTest, StatisticsShowOneRowPerSectionInTabOrderAtEveryShowing) {
    TWatchObject first = StoredWatch("http://host/a");
    TWatchObject second = StoredWatch("http://host/b", ScanEntireFile, 1);
    first.Watch.AfterSize = 1000;
    second.Watch.AfterSize = 600;
    PutWatches(0, {first, second});
    // Both tabs must be added; the Empty section holds only its placeholder row.
    ASSERT_TRUE(window->Sections().AddNewTab("Failed") && window->Sections().AddNewTab("Empty"));
    PutWatches(1, {StoredWatch("http://host/c", ScanEntireFile, ChangedFailed)});
    EXPECT_EQ(Action("Info1")->shortcut(), QKeySequence(Qt::Key_F4));
    const auto show = [this] { Action("Info1")->trigger(); };

    // setDefault changes the locale for the whole process, so the user's locale is saved here and
    // restored afterwards, and later tests do not see German formats.
    const QLocale userLocale;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // 1000 + 600 = 1600 bytes, and 1600 / 1024 = 1.5625, shown as "1,56K" with a German decimal
    // comma.
    EXPECT_EQ(WhileShown(show, Statistics),
              (QStringList{"Info", "Section Size Watches 0 1 2 3 4+ Manual Error",
                           "Default 1,56K 2 1 1 0 0 0 0 0", "Failed 7 bytes 1 0 0 0 0 0 0 1",
                           "Empty 0,00K 1 1 0 0 0 0 0 0"}));
    QLocale::setDefault(userLocale);
    // The queued yes answers the deletion prompt, so the section is deleted without anyone
    // clicking.
    prompts.yesNo.push_back(true);
    window->Sections().tbDeleteSectionClick();
    // With the default locale back, the size reads "1.56K", and only two sections are left.
    EXPECT_EQ(WhileShown(show, Statistics).mid(2),
              (QStringList{"Default 1.56K 2 1 1 0 0 0 0 0", "Failed 7 bytes 1 0 0 0 0 0 0 1"}));
}

} // namespace
} // namespace zelmox::test

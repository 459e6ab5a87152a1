/*
 * Tests the differences window and the DifferenceRows splitter behind it. Most tests build two
 * texts as vectors of lines, wrap them in a plain-text request, and wait for the window's Compared
 * signal before reading its labels, memo, selection and step buttons. The checks cover stepping
 * with F7 and F8, centring a change in the view, the changed-lines-only view with two lines of
 * context and ellipsis gaps, dropping a window that is still comparing, portions of long texts,
 * the filters of a visible-text watch, and how over-long lines are cut into rows.
 */
#include "WindowTestPorts.h"
#include "ui/viewers/DifferenceRows.h"
#include "ui/viewers/TfrmDifferences.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QThreadPool>
#include <QToolButton>
#include <gtest/gtest.h>

namespace zelmox::test {
namespace {

using Lines = std::vector<std::string>;

// Every line gets a newline, the last one included, so {"a", "b"} becomes "a\nb\n".
std::string Joined(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + '\n';
    }
    return text;
}

// Both sides are live versions of plain text, compared as before against after.
DifferenceRequest PlainRequest(const Lines& before, const Lines& after) {
    return {PageVersion::Live(Joined(before)), PageVersion::Live(Joined(after)),
            SnapshotContent::PlainText};
}

// A differences window that has compared.
std::unique_ptr<TfrmDifferences> Compared(DifferenceRequest request) {
    // The spy is attached only after construction, so this relies on Compared being emitted later
    // from the event loop, which wait runs for up to 20 seconds.
    auto window = std::make_unique<TfrmDifferences>(std::move(request), "my page");
    QSignalSpy compared(window.get(), &TfrmDifferences::Compared);
    // A timeout is only an EXPECT, so the window is still returned and later checks then read a
    // window that has not compared.
    EXPECT_TRUE(compared.wait(20000));
    return window;
}

// Numbering starts at 1, so index i of the result holds "line i+1".
Lines Numbered(int count) {
    Lines lines;
    for (int i = 1; i <= count; ++i) {
        lines.push_back("line " + std::to_string(i));
    }
    return lines;
}

QString Text(const TfrmDifferences& window, const char* name) {
    return window.findChild<QLabel*>(name)->text();
}

QPlainTextEdit* Memo(const TfrmDifferences& window) {
    return window.findChild<QPlainTextEdit*>("memoDifferences");
}

TEST(DifferencesWindowTest, StepsThroughTheChangesWithF7AndF8) {
    const Lines before = Numbered(12);
    Lines after = before;
    after[1] = "line two";
    after[9] = "line 10 more";
    const auto compared = Compared(PlainRequest(before, after));
    TfrmDifferences& window = *compared;
    window.show();
    // Key clicks are sent to the window handle, so the window must be active before the first one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(window.windowTitle(), "Differences [my page]");
    EXPECT_EQ(window.findChild<QLabel*>("lChanges")->text(), "2 changes.");
    auto* previous = window.findChild<QToolButton*>("sbPreviousChange");
    auto* next = window.findChild<QToolButton*>("sbNextChange");

    // With two changes, a third F8 and a second F7 leave the current change where it was, so
    // Previous is enabled only past change 0 and Next only before change 1.
    const struct {
        Qt::Key key;
        int change;
        QString selected;
    } steps[] = {
        {Qt::Key_F8, 0, "2 two"}, {Qt::Key_F8, 1, "more"},  {Qt::Key_F8, 1, "more"},
        {Qt::Key_F7, 0, "2 two"}, {Qt::Key_F7, 0, "2 two"},
    };
    // Each step presses its key, then checks the current change, the selected text and both step
    // buttons.
    for (const auto& step : steps) {
        QTest::keyClick(window.windowHandle(), step.key);
        EXPECT_EQ(window.CurrentChange(), step.change);
        EXPECT_EQ(window.SelectedText(), step.selected);
        EXPECT_EQ(previous->isEnabled(), step.change > 0);
        EXPECT_EQ(next->isEnabled(), step.change < 1);
    }

    // Only the changed lines with two lines around them, the selection kept.
    auto* memo = window.findChild<QPlainTextEdit*>("memoDifferences");
    window.ShowChangedLinesOnly(true);
    EXPECT_EQ(memo->toPlainText(), "line 1\nline 2 two\nline 3\nline 4\n\u2026\n"
                                   "line 8\nline 9\nline 10 more\nline 11\nline 12");
    EXPECT_EQ(window.SelectedText(), "2 two");
    window.ShowChangedLinesOnly(false);
    // Turning the filter off restores all 12 lines as blocks and checks the whole-text radio
    // button again.
    EXPECT_EQ(memo->document()->blockCount(), 12);
    EXPECT_TRUE(window.findChild<QWidget*>("rbWholeText")->property("checked").toBool());
}

TEST(DifferencesWindowTest, F8BringsTheChangeToTheMiddleOfTheView) {
    const Lines before = Numbered(300);
    Lines after = before;
    after[149] = "line 150 changed";
    const auto compared = Compared(PlainRequest(before, after));
    TfrmDifferences& window = *compared;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(window.windowHandle(), Qt::Key_F8);
    ASSERT_EQ(window.SelectedText(), "changed");
    QPlainTextEdit* memo = Memo(window);
    const int lineHeight = memo->fontMetrics().height();
    const int middle = memo->viewport()->height() / 2;
    // The cursor's centre must lie within two line heights of the viewport's vertical middle.
    EXPECT_NEAR(memo->cursorRect().center().y(), middle, 2 * lineHeight);
}

TEST(DifferencesWindowTest, ChangedLinesKeepTwoLinesOfContextAndMarkOnlyRealGaps) {
    // Lines changed in a text of 14, and what the changed lines show.
    const struct {
        std::vector<int> changed;
        const char* shown;
    } cases[] = {
        // Four unchanged lines between two changes: their contexts meet, no gap.
        {{3, 8}, "1 2 3x 4 5 6 7 8x 9 10"},
        // Five: one line left out between the contexts.
        {{3, 9}, "1 2 3x 4 5 \u2026 7 8 9x 10 11"},
        // Lines left out before the first change are not marked.
        {{5}, "3 4 5x 6 7"},
        // At the edges of the text nothing is left out before or after.
        {{1, 14}, "1x 2 3 \u2026 12 13 14x"},
        {{2, 13}, "1 2x 3 4 \u2026 11 12 13x 14"},
    };
    for (const auto& c : cases) {
        Lines before;
        for (int i = 1; i <= 14; ++i) {
            before.push_back(std::to_string(i));
        }
        Lines after = before;
        for (const int line : c.changed) {
            // Line numbers are 1-based, hence the minus one; the change appends "x", e.g. "3"
            // becomes "3x".
            after[static_cast<std::size_t>(line - 1)] += "x";
        }
        const auto window = Compared(PlainRequest(before, after));
        window->ShowChangedLinesOnly(true);
        // Each changed line reads "[-n-] {+nx+}"; its later words suffice here.
        QString shown = Memo(*window)->toPlainText();
        for (const int line : c.changed) {
            // In the memo a changed line n holds "n nx", its old and new words; the replace
            // shortens it to "nx" so it matches the expected form.
            shown.replace(QString("%1 %1x").arg(line), QString("%1x").arg(line));
        }
        // Newlines become spaces so each case compares as a single line.
        EXPECT_EQ(shown.replace('\n', ' '), QString::fromUtf8(c.shown));
    }
}

TEST(DifferencesWindowTest, OpensAtOnceAndStopsComparingWhenClosed) {
    // Enough to keep the worker busy well past the window's close.
    Lines before;
    Lines after;
    for (int i = 0; i < 300000; ++i) {
        // Residues modulo 977 and 991, and different words on each side, make the two sides differ
        // almost everywhere, so the comparison runs long.
        before.push_back("word " + std::to_string(i % 977) + " more " + std::to_string(i));
        after.push_back("other " + std::to_string(i % 991) + " text " + std::to_string(i % 13));
    }
    auto window = std::make_unique<TfrmDifferences>(PlainRequest(before, after), "big");
    // Right after construction, before any event is processed, the window is still comparing: it
    // shows "Comparing...", a visible progress bar with maximum 0, and a disabled Next button.
    EXPECT_TRUE(window->IsComparing());
    EXPECT_EQ(Text(*window, "lChanges"), "Comparing...");
    const auto* bar = window->findChild<QProgressBar*>("pbComparing");
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->maximum(), 0);
    EXPECT_FALSE(window->findChild<QToolButton*>("sbNextChange")->isEnabled());
    // The window is destroyed while its worker still runs.
    window.reset();
    // The worker ends at its next check; its result reaches no window.
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(60000));
    QCoreApplication::processEvents();
}

TEST(DifferencesWindowTest, ALongTextShowsOnePortionAndStepsToChangesOutsideIt) {
    const Lines before = Numbered(20000);
    Lines after = before;
    after[4] = "line five";
    after[15000] = "line 15001 changed";
    const auto window = Compared(PlainRequest(before, after));
    QPlainTextEdit* memo = Memo(*window);
    const auto* portion = window->findChild<QLabel*>("lPortion");
    // Only one portion of the 20000 lines is put into the memo as blocks.
    EXPECT_EQ(memo->document()->blockCount(), int(TfrmDifferences::PortionLines));
    EXPECT_FALSE(portion->isHidden());
    EXPECT_TRUE(portion->text().startsWith("Lines 1 to 2000 of 20000 are shown."));

    window->sbNextChangeClick();
    EXPECT_EQ(window->SelectedText(), "5 five");
    window->sbNextChangeClick();
    EXPECT_EQ(window->SelectedText(), "changed");
    EXPECT_TRUE(portion->text().startsWith("Lines 14991 to 16990 of 20000"));
    EXPECT_TRUE(memo->document()->firstBlock().text() == "line 14991");
    // The changed lines fit one portion; the selection stays.
    window->ShowChangedLinesOnly(true);
    // With changed lines only, both changes and their context fit one portion, so the portion
    // label is hidden.
    EXPECT_TRUE(portion->isHidden());
    EXPECT_EQ(window->SelectedText(), "changed");
    window->sbPreviousChangeClick();
    EXPECT_EQ(window->SelectedText(), "5 five");
    // Back in the whole text, the portion holds the selected change.
    window->ShowChangedLinesOnly(false);
    EXPECT_EQ(window->SelectedText(), "5 five");
    EXPECT_TRUE(portion->text().startsWith("Lines 1 to 2000"));
}

// The two versions built from this can differ only in the news word, the clock and the visitor
// count.
std::string NewsPage(const std::string& news, const std::string& clock, int visitors) {
    return "<html><body><header>Site menu</header><main><p>" + news + "</p><p id=clock>" + clock +
           "</p><p>" + std::to_string(visitors) + " visitors today</p><a href=\"/more\">more</a>" +
           "</main></body></html>";
}

// A visible-text watch's differences are those of the text its scans compare: what its filters
// hide does not show as a change.
TEST(DifferencesWindowTest, VisibleTextWatchComparesItsFilteredText) {
    TWatch watch;
    watch.Address = "http://host/news/";
    watch.ScanType = ScanVisibleText;
    // Region keeps only <main>, so the header text never shows; Exclude drops the clock paragraph.
    watch.Region = "main";
    watch.Exclude = "#clock";
    // The ignore pattern removes "5 visitors" and "7 visitors", leaving only "today" of that
    // paragraph.
    watch.Ignore = {"\\d+ visitors"};
    watch.LinkTargets = 1;
    auto window = Compared(WatchDifferences(watch, PageVersion::Live(NewsPage("Rain", "10:01", 5)),
                                            PageVersion::Live(NewsPage("Sun", "10:02", 7))));
    EXPECT_EQ(Text(*window, "lFilters"),
              "The visible text as the watch compares it: watch only \"main\"; leave out "
              "\"#clock\"; ignore \"\\d+ visitors\"; with link targets.");
    EXPECT_FALSE(window->findChild<QLabel*>("lFilters")->isHidden());
    EXPECT_EQ(Text(*window, "lChanges"), "1 change.");
    // Only Rain against Sun remains as a change; the clock and visitor differences were filtered
    // out before comparing.
    EXPECT_EQ(Memo(*window)->toPlainText(), "Rain Sun\ntoday\nmore <http://host/more>");

    // A version its region is missing from gives no text, and the line says why.
    watch.Region = "article";
    // Ignore and link targets are cleared, so the filters line no longer names them.
    watch.Ignore.clear();
    watch.LinkTargets = 0;
    window = Compared(WatchDifferences(watch, PageVersion::Live(NewsPage("Rain", "10:01", 5)),
                                       PageVersion::Live("<article>Sun</article>")));
    EXPECT_EQ(Text(*window, "lFilters"),
              "The visible text as the watch compares it: watch only \"article\"; leave out "
              "\"#clock\". The earlier version gives no text: region not found.");
    EXPECT_EQ(Memo(*window)->toPlainText(), "Sun");

    // Another rule compares the page's whole visible text and says nothing of filters.
    watch.ScanType = ScanTextBetweenTags;
    // These versions differ only in the clock, and with no filters that counts as one change.
    window = Compared(WatchDifferences(watch, PageVersion::Live(NewsPage("Rain", "10:01", 5)),
                                       PageVersion::Live(NewsPage("Rain", "10:02", 5))));
    EXPECT_TRUE(window->findChild<QLabel*>("lFilters")->isHidden());
    EXPECT_EQ(Text(*window, "lChanges"), "1 change.");
}

TEST(DifferenceRowsTest, LongLinesAreCutAtSpacesOrCharacterBoundaries) {
    const std::size_t max = DifferenceRows::MaxLineBytes;
    // A word of max/2 - 1 bytes lets two words and their two spaces reach max bytes (for an even
    // max), so the first cut falls right after the second space.
    const std::string word(max / 2 - 1, 'w');
    // "e" with an acute accent: two bytes that no cut may separate.
    std::string accents;
    while (accents.size() < max + 10) {
        accents += "\xC3\xA9";
    }
    const struct {
        std::string line;
        std::vector<std::size_t> cuts;
    } cases[] = {
        {std::string(max, 'x'), {max}},
        {word + ' ' + word + ' ' + word, {2 * word.size() + 2, word.size()}},
        {std::string(max + 1, 'x'), {max, 1}},
        {accents, {max, accents.size() - max}},
        {"x" + accents, {max - 1, accents.size() + 2 - max}},
    };
    for (const auto& c : cases) {
        // Row 0 is the unchanged "a"; every later row is a piece of the inserted line, so all its
        // segments are Inserted and belong to change 0.
        const DifferenceRows rows(CompareTexts({"a"}, {"a", c.line}));
        std::vector<std::size_t> cuts;
        std::string joined;
        for (std::size_t i = 1; i < rows.Lines().size(); ++i) {
            cuts.push_back(LineBytes(rows.Lines()[i]));
            for (const Segment& segment : rows.Lines()[i].Segments) {
                EXPECT_EQ(segment.Kind, Edit::Inserted);
                EXPECT_EQ(segment.Change, 0);
                joined += segment.Text;
            }
        }
        // The line length is printed to tell the failing case apart.
        EXPECT_EQ(cuts, c.cuts) << c.line.size();
        // Joining the pieces must give back the line exactly, with no byte lost or added at a cut.
        EXPECT_EQ(joined, c.line);
        EXPECT_EQ(rows.LineOfChange(0), 1u);
    }
}

} // namespace
} // namespace zelmox::test

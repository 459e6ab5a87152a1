/*
 * Tests the text comparison chain. It covers the visible lines taken from HTML or plain text, the
 * bound on nesting depth, the word-level comparison of two lists of lines with its change numbers
 * and work budgets, and unified line differences grouped into hunks. The local Marked renders a
 * TextDifference as one string, so a whole result can be checked with a single equality.
 * CompareLines feeds UnifiedDifference. CompareTexts takes a WorkBudget and a stop token to bound
 * or end its work.
 */
#include "core/diff/LineDiff.h"
#include "core/diff/WordDiff.h"
#include "core/filters/PlainText.h"
#include "core/filters/VisibleText.h"
#include "core/html/HtmlNesting.h"

#include <gtest/gtest.h>
#include <stop_token>
#include <string>
#include <vector>

namespace zelmox {
namespace {

using Lines = std::vector<std::string>;

// Head content, script, style, noscript, template and comments are not shown. Block elements such
// as p, div, li, h1 and br end a line; b does not. Runs of whitespace collapse, even inside pre,
// which still keeps its breaks and drops each line's leading spaces. Cells of a table row are
// joined with a space. Undeclared text that is not valid UTF-8 is read as Windows-1252, and a
// declared charset wins over the bytes.
TEST(VisibleTextTest, ShowsWhatAReaderSeesLineByLine) {
    const struct {
        const char* page;
        Lines lines;
    } cases[] = {
        {"<html><head><title>T</title><style>p{}</style><script>var x=1;</script></head>"
         "<body><p>One <b>two</b></p><!-- hidden --><p>three</p></body></html>",
         {"One two", "three"}},
        {"<div>a<br>b</div><ul><li>c</li><li>d</li></ul><h1>e</h1>f",
         {"a", "b", "c", "d", "e", "f"}},
        {"<p>  spread \n\t over   lines </p><noscript>no</noscript><template>t</template>",
         {"spread over lines"}},
        {"<p>caf&eacute; &amp; &lt;tea&gt; &#8364;</p>", {"caf\xC3\xA9 & <tea> \xE2\x82\xAC"}},
        {"<table><tr><td>1</td><td>2</td></tr><tr><td>3</td></tr></table>", {"1 2", "3"}},
        {"<pre>x  y\nz</pre>", {"x y", "z"}},
        // A code listing keeps its lines, also when the breaks sit inside the code element.
        {"<pre><code>if (a)\n    b();\nc();</code></pre>", {"if (a)", "b();", "c();"}},
        {"<pre><code><span>one</span>\n<span>two</span></code></pre><p>three\nfour</p>",
         {"one", "two", "three four"}},
        // Not valid UTF-8: read as Windows-1252.
        {"<p>caf\xE9 \x80 \x93</p>", {"caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9C"}},
        // Declared Latin-1 wins over bytes that happen to be valid UTF-8.
        {"<meta charset=\"iso-8859-1\"><p>\xC3\xA9</p>", {"\xC3\x83\xC2\xA9"}},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"><p>\xC3\xA9</p>",
         {"\xC3\xA9"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VisibleLines(c.page), c.lines) << c.page;
    }
}

// Tags nested deeper than maxDepth are removed and their text stays, with matching ignoring letter
// case. A lone "<" in text is not a tag. In the third case the br, p, img, li and span inside the
// div leave the markup unchanged at bound 1. Script and style bodies are not read as tags, and an
// unfinished tag at the end is dropped.
TEST(VisibleTextTest, NestingPastTheBoundIsLeftOutAndItsTextKept) {
    const struct {
        const char* page;
        int maxDepth;
        const char* bounded;
    } cases[] = {
        {"<div><DIV><div>x</div></DIV></div>", 2, "<div><DIV>x</DIV></div>"},
        {"<b><i>x</i></b> 1 < 2", 1, "<b>x</b> 1 < 2"},
        {"<div><br><p>a<img src=x/><li>b<span/></div>", 1,
         "<div><br><p>a<img src=x/><li>b<span/></div>"},
        // Comments go: nothing reads them.
        {"<div><script>if (a<b) s='<div>';</script><!-- <div> --><style>a<b{}</style></div>", 1,
         "<div><script>if (a<b) s='<div>';</script><style>a<b{}</style></div>"},
        {"<div><div", 1, "<div>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BoundMarkup(c.page, c.maxDepth).Markup, c.bounded) << c.page;
    }
    // A hundred thousand unclosed divs must still yield the one line of text.
    std::string deep;
    for (int level = 0; level < 100000; ++level) {
        deep += "<div>";
    }
    EXPECT_EQ(VisibleLines(deep + "deep"), Lines{"deep"});
}

// The shown lines as text: deleted words in [-..-], inserted ones in {+..+}.
std::string Marked(const TextDifference& difference) {
    // Unchanged segments get no marks, so their text is copied as it is. Any spaces between words
    // must come from the segment texts themselves.
    std::string out;
    for (const DiffLine& line : difference.Lines) {
        for (const Segment& segment : line.Segments) {
            const char* open = segment.Kind == Edit::Deleted    ? "[-"
                               : segment.Kind == Edit::Inserted ? "{+"
                                                                : "";
            const char* close = segment.Kind == Edit::Deleted    ? "-]"
                                : segment.Kind == Edit::Inserted ? "+}"
                                                                 : "";
            out += open + segment.Text + close;
        }
        out += '\n';
    }
    return out;
}

// Changes counts runs, not words. A deleted word beside an inserted one is one change ("quick" for
// "slow"), and two separate runs count two. Words are compared across line breaks, so splitting or
// joining lines without changing words counts 0, and the shown lines follow the later text.
// Differences in spacing alone count nothing.
TEST(WordDiffTest, MarksChangedWordsAndCountsEachRunOnce) {
    const struct {
        Lines before;
        Lines after;
        std::string marked;
        int changes;
    } cases[] = {
        {{"a b c"}, {"a b c"}, "a b c\n", 0},
        {{"the quick fox", "same"},
         {"the slow fox", "same"},
         "the [-quick-] {+slow+} fox\nsame\n",
         1},
        {{"one two three four"}, {"one three four five"}, "one [-two-] three four {+five+}\n", 2},
        {{"keep", "gone line"},
         {"keep", "new", "lines"},
         "keep\n[-gone line-] {+new+}\n{+lines+}\n",
         1},
        {{"x", "y"}, {"x", "added", "y"}, "x\n{+added+}\ny\n", 1},
        // A line split in two follows the later text's lines.
        {{"first half second half"}, {"first half", "second half"}, "first half\nsecond half\n", 0},
        // Lines joined follow the later text too: a deleted line break ends no shown line.
        {{"first half", "second half"}, {"first half second half"}, "first half second half\n", 0},
        // Runs of spaces hold no words of their own.
        {{"a  b   c "}, {" a b  d"}, "a b [-c-] {+d+}\n", 1},
        {{}, {"new"}, "{+new+}\n", 1},
    };
    for (const auto& c : cases) {
        const TextDifference difference = CompareTexts(c.before, c.after);
        EXPECT_EQ(Marked(difference), c.marked);
        EXPECT_EQ(difference.Changes, c.changes) << c.marked;
        // Under the default budget no stretch is too costly, so nothing falls back to whole lines.
        EXPECT_EQ(difference.WholeStretches, 0) << c.marked;
    }
}

// Only segments numbered 0 or more are collected, and the expected list holds just changed words,
// so unchanged ones carry a negative number. The deleted "b" and the inserted "x" form one run and
// share 0. The added "g" on a later line gets 1.
TEST(WordDiffTest, NumbersChangesInReadingOrderForNavigation) {
    const TextDifference difference = CompareTexts({"a b c", "d", "e f"}, {"a x c", "d", "e f g"});
    std::vector<std::pair<std::string, int>> changed;
    for (const DiffLine& line : difference.Lines) {
        for (const Segment& segment : line.Segments) {
            if (segment.Change >= 0) {
                changed.emplace_back(segment.Text, segment.Change);
            }
        }
    }
    const std::vector<std::pair<std::string, int>> expected = {{"b", 0}, {"x", 0}, {"g", 1}};
    EXPECT_EQ(changed, expected);
}

// WorkBudget takes the bound for one stretch first and the bound for the whole comparison second.
// With every word different, the tight budget cannot pay for the word comparison. Each stretch
// then shows as its old lines deleted and its new lines inserted, and it still counts as one
// change.
TEST(WordDiffTest, StretchesOverTheBudgetAreShownAsWholeLines) {
    const Lines before = {"alpha beta gamma delta", "epsilon zeta"};
    const Lines after = {"one two three four", "five six"};
    const TextDifference tight = CompareTexts(before, after, WorkBudget(10, 10));
    EXPECT_GT(tight.WholeStretches, 0);
    EXPECT_EQ(Marked(tight), "[-alpha beta gamma delta-]\n[-epsilon zeta-]\n"
                             "{+one two three four+}\n{+five six+}\n");
    EXPECT_EQ(tight.Changes, 1);
    EXPECT_EQ(CompareTexts(before, after).WholeStretches, 0);
}

TEST(UnifiedDifferenceTest, GroupsChangesIntoHunksWithContext) {
    Lines before;
    for (int i = 1; i <= 20; ++i) {
        before.push_back("line " + std::to_string(i));
    }
    Lines after = before;
    after[1] = "changed 2";
    after.erase(after.begin() + 17);
    int whole = 0;
    WorkBudget budget;
    const std::vector<LineEdit> edits = CompareLines(before, after, budget, whole);
    EXPECT_EQ(UnifiedDifference(before, after, edits, 1),
              "@@ -1,3 +1,3 @@\n line 1\n-line 2\n+changed 2\n line 3\n"
              "@@ -17,3 +17,2 @@\n line 17\n-line 18\n line 19\n");
    EXPECT_EQ(UnifiedDifference(before, before, CompareLines(before, before, budget, whole)), "");
    EXPECT_EQ(UnifiedDifference({}, {"new"}, CompareLines({}, {"new"}, budget, whole)),
              "@@ -0,0 +1,1 @@\n+new\n");
}

// A budget exactly equal to the cost is enough, as the case {2, 4} shows.
TEST(WordDiffTest, EachBudgetIsSpentUpToItsLastStep) {
    // A line stretch of 1 against 1 costs (1 + 1) * 1 = 2; the words "a b" against "a c", past
    // their common start, cost 2 again: 4 in all, no stretch over 2.
    const Lines before = {"x", "a b", "y"};
    const Lines after = {"x", "a c", "y"};
    const std::string words = "x\na [-b-] {+c+}\ny\n";
    const std::string lines = "x\n[-a b-]\n{+a c+}\ny\n";
    constexpr std::int64_t Plenty = WorkBudget::DefaultTotalWork;
    const struct {
        std::int64_t stretch;
        std::int64_t total;
        const std::string& marked;
    } cases[] = {
        {2, 4, words},
        // One step short of the total: the words are not compared and the lines show whole.
        {Plenty, 3, lines},
        // Not even the lines: the stretch shows whole all the same.
        {Plenty, 1, lines},
        {1, Plenty, lines},
    };
    for (const auto& c : cases) {
        const TextDifference difference =
            CompareTexts(before, after, WorkBudget(c.stretch, c.total));
        EXPECT_EQ(Marked(difference), c.marked) << c.stretch << " " << c.total;
        // The cases hold references to the two named strings, so comparing addresses tells which
        // expectation a case chose.
        EXPECT_EQ(difference.WholeStretches > 0, &c.marked == &lines)
            << c.stretch << " " << c.total;
        // Whether shown as words or whole lines, the edit is one change.
        EXPECT_EQ(difference.Changes, 1) << c.stretch << " " << c.total;
    }
}

// A stop requested before the call leaves no lines at all, not even whole-line fallbacks.
TEST(WordDiffTest, AStopRequestEndsTheWork) {
    std::stop_source stop;
    stop.request_stop();
    EXPECT_TRUE(CompareTexts({"a", "b"}, {"a", "c"}, WorkBudget(), stop.get_token()).Lines.empty());
}

TEST(UnifiedDifferenceTest, ChangesTwiceTheContextApartShareOneHunk) {
    // Changes at lines 2 and 2 + gap + 1, with one line of context.
    const struct {
        std::size_t gap;
        int hunks;
    } cases[] = {{1, 1}, {2, 1}, {3, 2}};
    for (const auto& c : cases) {
        Lines before;
        for (int i = 1; i <= 12; ++i) {
            before.push_back("line " + std::to_string(i));
        }
        Lines after = before;
        after[1] = "first";
        after[2 + c.gap] = "second";
        int whole = 0;
        WorkBudget budget;
        const std::string unified =
            UnifiedDifference(before, after, CompareLines(before, after, budget, whole), 1);
        int hunks = 0;
        for (std::size_t at = unified.find("@@ -"); at != std::string::npos;
             at = unified.find("@@ -", at + 1)) {
            ++hunks;
        }
        EXPECT_EQ(hunks, c.hunks) << unified;
        // The second change sits at line gap + 3, so its trailing context line is gap + 4.
        EXPECT_NE(unified.find("+second\n line " + std::to_string(c.gap + 4) + "\n"),
                  std::string::npos)
            << unified;
    }
}

// Among these addresses, a local path without an html, htm or xhtml extension (in any letter case)
// is plain text. A dot in a directory name does not count. Any web or host address is HTML even
// when it ends in .txt. Known other extensions such as pdf or PNG give Other, local or not.
TEST(PlainTextTest, OnlyALocalFileNotNamedAsAPageIsPlainText) {
    const struct {
        const char* address;
        SnapshotContent content;
    } cases[] = {
        {"/home/me/list.txt", SnapshotContent::PlainText},
        {"/home/me/notes", SnapshotContent::PlainText},
        {"/home/me.d/notes", SnapshotContent::PlainText},
        {"/home/me/page.html", SnapshotContent::Html},
        {"/home/me/page.HTM", SnapshotContent::Html},
        {"/home/me/page.xhtml", SnapshotContent::Html},
        {"http://host/robots.txt", SnapshotContent::Html},
        {"www.host.example/notes", SnapshotContent::Html},
        {"/home/me/report.pdf", SnapshotContent::Other},
        {"http://host/picture.PNG", SnapshotContent::Other},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ContentOf(c.address), c.content) << c.address;
    }
}

// Lines end at CRLF, LF or a lone CR, so "a\r\r\nb" gives a, an empty line, and b. Spaces and
// empty lines are kept. A final line end adds no empty line, so "\n" is one empty line. Tags are
// left as text.
TEST(PlainTextTest, LinesAreTakenAsTheyAre) {
    const struct {
        std::string text;
        Lines lines;
    } cases[] = {
        {"Shopping list\r\nmilk\r\nbread\r\neggs\r\n", {"Shopping list", "milk", "bread", "eggs"}},
        {"a\n\n  b  \rc", {"a", "", "  b  ", "c"}},
        {"a\r\r\nb\n", {"a", "", "b"}},
        {"\n", {""}},
        {"", {}},
        {"<p>tags stay</p>", {"<p>tags stay</p>"}},
        // Not valid UTF-8: read as Windows-1252.
        {"caf\xE9 \x80", {"caf\xC3\xA9 \xE2\x82\xAC"}},
        {"caf\xC3\xA9", {"caf\xC3\xA9"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlainLines(c.text), c.lines) << c.text;
        EXPECT_EQ(ComparedLines(c.text, SnapshotContent::PlainText), c.lines) << c.text;
    }
    // HTML content goes through the visible-text reading, which joins the break inside the
    // paragraph into one space.
    EXPECT_EQ(ComparedLines("<p>a\nb</p>", SnapshotContent::Html), Lines{"a b"});
}

} // namespace
} // namespace zelmox

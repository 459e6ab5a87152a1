// The visible text of pages past the markup the parser is given whole, and what never shows.
#include "core/filters/VisibleText.h"

#include "CoreTestUtil.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zelmox {
namespace {

using Lines = std::vector<std::string>;

using test::Repeat;

TEST(VisibleTextTest, TheTextOnlyRestReadsAsTheParsedPage) {
    // Ordinary markup; each block is whole in itself.
    const char* const blocks[] = {
        "<h2>Title <em>here</em></h2><p>One <b>two</b> <a href=\"/x\">three</a></p>\n",
        "<ul><li>a</li><li>b <i>c</i></li></ul><ol><li>d<li>e</ol><dl><dt>t<dd>d</dl>",
        "<table><caption>c</caption><tr><th>h1</th><th>h2</th></tr><tr><td>1</td><td>2 <b>x</b>"
        "</td></tr></table>",
        "<pre>line 1\n  line 2\r\n\n<b>line</b> 3</pre><p>after</p>",
        "<pre>p1<br>p2\n p3 <i>p4</i>\np5</pre>",
        "<table><tr><td>a<br>b</td><td>c</td></tr><tr><td>d</td></tr></table>",
        "<div>a<br>b<br/><hr>c</div><span>d</span> e",
        "<script>var s = '<p>no</p>';</script><style>p{}</style>a <noscript><p>no</p></noscript>"
        "<template><p>no</p></template> b",
        "<p>caf&eacute; &amp; &lt;tea&gt; &#8364; 1 < 2</p><!-- <p>hidden</p> -->",
        "<textarea>t1\nt2 &amp; <b></textarea><xmp>x <b> &amp;</xmp>",
        "<select><option>o1<option selected>o2</select>after<blockquote>q<p>r</blockquote>",
        // Blocks that an enclosing element ends, and an end tag that ends nothing.
        "<table><tr><td><p>tp</td><td>tq</td></tr></table><button>b<p>in</button>x a</section>b",
    };
    for (const char* block : blocks) {
        const std::string whole = std::string("<div>") + block + "</div>\n";
        Lines expected;
        for (int copy = 0; copy < 600; ++copy) {
            const Lines lines = VisibleLines(whole);
            expected.insert(expected.end(), lines.begin(), lines.end());
        }
        // Comments in front move the point where the rest is reduced through the block.
        for (int shift = 0; shift < 60; shift += 2) {
            const std::string page = Repeat("<!---->", shift) + Repeat(whole, 600);
            EXPECT_EQ(VisibleLines(page), expected) << block << " shifted by " << shift;
        }
    }
}

TEST(VisibleTextTest, ControlCharactersNeverShow) {
    const struct {
        const char* page;
        Lines lines;
    } cases[] = {
        {"<p>a&#27;[2Jb&#x7F;c&#x81;d&#x9B;e</p>",
         {"a[2Jbcd\xE2\x80\xBA"
          "e"}},
        {"<p>a\x1B[2Jb</p>", {"a\xEF\xBF\xBD[2Jb"}},
        {"<pre>a&#9;b&#12;c</pre>", {"a b c"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VisibleLines(c.page), c.lines) << c.page;
    }
}

TEST(VisibleTextTest, LinesPastTheBoundJoinTheLastOne) {
    // 4096 lines at least, one for every 8 bytes of larger pages.
    const Lines full = VisibleLines(Repeat("a<br>", 4096));
    EXPECT_EQ(full.size(), 4096u);
    EXPECT_EQ(full.back(), "a");
    const Lines over = VisibleLines(Repeat("a<br>", 4100));
    EXPECT_EQ(over.size(), 4096u);
    EXPECT_EQ(over.back(), "a a a a a");
    EXPECT_EQ(VisibleLines(Repeat("ab<br>", 10000)).size(), 60000u / 8);
}

TEST(VisibleTextTest, TheCharsetOfTheReplyIsRead) {
    const char* const page = "<p>\xCD\xEE\xE2\xEE\xF1\xF2\xE8</p>";
    EXPECT_EQ(VisibleLines(page, "windows-1251"),
              Lines{"\xD0\x9D\xD0\xBE\xD0\xB2\xD0\xBE\xD1\x81\xD1\x82\xD0\xB8"});
}

} // namespace
} // namespace zelmox

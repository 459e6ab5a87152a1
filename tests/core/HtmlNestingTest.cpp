// What the parser is given of a page: the rewritten page must keep the parser's tree shallow and
// small whatever the page holds, and leave ordinary markup as it was.
#include "core/html/HtmlNesting.h"

#include <gtest/gtest.h>
#include <gumbo.h>
#include <string>
#include <utility>
#include <vector>

namespace zelmox {
namespace {

std::string Repeat(const std::string& piece, int times) {
    std::string page;
    for (int i = 0; i < times; ++i) {
        page += piece;
    }
    return page;
}

// The depth and the number of nodes of the tree the parser builds from the page.
std::pair<int, std::size_t> TreeOf(const std::string& page) {
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size());
    int deepest = 0;
    std::size_t nodes = 0;
    std::vector<std::pair<const GumboNode*, int>> pending{{output->root, 1}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        ++nodes;
        deepest = std::max(deepest, depth);
        if (node->type == GUMBO_NODE_ELEMENT) {
            const GumboVector& children = node->v.element.children;
            for (unsigned i = 0; i < children.length; ++i) {
                pending.emplace_back(static_cast<const GumboNode*>(children.data[i]), depth + 1);
            }
        }
    }
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return {deepest, nodes};
}

TEST(HtmlNestingTest, NoPageNestsTheParsersTreePastTheBound) {
    constexpr int maxDepth = 8;
    // Counted elements, as many self-closed ones again, html, body and the text.
    constexpr int bound = 2 * maxDepth + 3;
    // Each repeated far past the bound; each once slipped past it.
    const char* const pieces[] = {
        "<div>",
        "<div></x>",
        "<span/>",
        "<span><div></span>",
        "<form><div></form>",
        "<b><div></b>",
        "<div><table></div>",
        "<div><select></div></select>",
        "<svg><td>",
        // svg and MathML read no element's contents as raw text; their <title> and <mi> do.
        "<svg><style><g>",
        "<svg><title>t</title><style><g>",
        "<math><mtext><svg><script><g>",
        "<div><i title='></div>'>",
        "<div><!-- --!></div> -->",
        "<div><!--></div>",
        "<div><script><!--<script></script></div>--></script>",
        "<div><style></style-x></div></style >",
        "<div><title></div></title>",
        "<select><style><select><div></style></select>",
        "<div><textarea></div></textarea/>",
    };
    for (const char* piece : pieces) {
        const std::string page = Repeat(piece, 200) + "x";
        EXPECT_LE(TreeOf(BoundMarkup(page, maxDepth).Markup).first, bound) << piece;
    }
}

TEST(HtmlNestingTest, NoPageGivesTheParserMoreThanTheBudgetOfElements) {
    // Pieces a parser makes one or more nodes of, a few bytes each.
    const char* const pieces[] = {
        "<br>",           "<p>",          "<b></b>",         "<!---->", "<?>",
        "a<br>",          "<table><td>x", "<a href=x>y</a>", "<li>a",   "<script></script>",
        "<pre>a\n</pre>", "<div></div>"};
    // Formatting elements that a block closed, which a parser reopens at every paragraph: bare
    // ones, and ones with attributes that a new paragraph closes.
    const std::string bare = "<div>" + Repeat("<b><i><u><s><em><strong><tt>", 3) + "</div>";
    std::string classed = "<p>";
    for (int i = 0; i < 40; ++i) {
        classed += "<b class=c" + std::to_string(i) + "><i title=t" + std::to_string(i) + ">";
    }
    for (const std::string& reopened : {bare, classed}) {
        for (const char* piece : pieces) {
            const std::string page = reopened + Repeat(piece, 100000);
            EXPECT_LE(TreeOf(BoundMarkup(page).Markup).second, 3 * MarkupUnits(page.size()))
                << reopened.substr(0, 20) << piece;
        }
    }
}

// A paragraph as dense in markup as those of large documentation pages.
const std::string Paragraph =
    "<p class=t>The <b class=x>callback</b> is given two arguments <a class=s "
    "href=/api/fs.html#err>(err, data)</a>, where <code class=c>data</code> holds the file.</p>\n";

TEST(HtmlNestingTest, TagsKeepTheirAttributesUpToBoundsNoRealPageReaches) {
    std::string manyAttributes = "<div";
    for (int i = 0; i < 40; ++i) {
        manyAttributes += " a" + std::to_string(i);
    }
    const std::string longValue(MaxTagLength, 'v');
    const struct {
        std::string page;
        std::string bounded;
        bool cut;
    } cases[] = {
        {"<p class=\"a\"  id=b>x</p><img src=x/>", "<p class=\"a\"  id=b>x</p><img src=x/>", false},
        {manyAttributes + ">x</div>",
         manyAttributes.substr(0, manyAttributes.find(" a32")) + ">x</div>", true},
        {"<div id=k title=\"" + longValue + "\" lang=en>x</div>", "<div id=k>x</div>", true},
        {"<div data-page=\"" + std::string(3000, 'v') + "\" class=main>x</div>",
         "<div data-page=\"" + std::string(3000, 'v') + "\" class=main>x</div>", false},
        // Formatting elements and links keep their attributes while few are left open...
        {"<b class=\"c\">x</b><A CLASS=c HREF=\"/y\" title=t>y</A>",
         "<b class=\"c\">x</b><A CLASS=c HREF=\"/y\" title=t>y</A>", false},
        {Repeat(Paragraph, 1000), Repeat(Paragraph, 1000), false},
        // ... but not once so many are open that a parser would reopen them at every token.
        {Repeat("<i class=x>", 40), Repeat("<i class=x>", 32) + Repeat("<i>", 8), true},
        {"</div class=x>", "</div>", false},
        {"<svg><text>x</text></svg><math>y</math><frameset><frame src=f></frameset>",
         "<svg><text>x</text></svg><math>y</math><frameset><frame src=f></frameset>", false},
        // "<path/>" opens nothing in svg, however many an icon holds.
        {"<svg>" + Repeat("<path d=M0 />", 3000) + "</svg>",
         "<svg>" + Repeat("<path d=M0 />", 3000) + "</svg>", false},
        // Inside a <select> a parser drops the style tag and reads its contents as markup.
        {"<select><style>a</style><script>s</script></select>",
         "<select>a</style><script>s</script></select>", false},
        // A tag left out must not join text around it into a new tag.
        {"<select>1 <<style>div></select>", "<select>1 &lt;div></select>", false},
    };
    for (const auto& c : cases) {
        const BoundedMarkup bounded = BoundMarkup(c.page);
        EXPECT_TRUE(bounded.Markup == c.bounded) << c.page.substr(0, 80);
        EXPECT_EQ(bounded.Cut, c.cut) << c.page.substr(0, 80);
    }
}

} // namespace
} // namespace zelmox

// The filters of the visible-text rule one by one: selector lists and ignore patterns as they are
// typed, the elements a region and a "Leave out" list pick, link targets; and pages and lists made
// to make them slow or deep.
#include "core/filters/FilteredText.h"
#include "core/filters/IgnorePatterns.h"
#include "core/filters/LinkResolver.h"
#include "core/filters/SelectorList.h"
#include "core/filters/VisibleText.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zelmox {
namespace {

// Reserves the whole size first, so the multi-megabyte pages and lists built here allocate once.
std::string Repeat(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// Every call runs with no second argument and, unless given, a page address in a subdirectory,
// which the relative links below resolve against. A case that sets Failure is reported here, so
// callers compare only Text.
std::string Filtered(const std::string& page, const TextFilters& filters,
                     const std::string& address = "http://example.org/dir/page.html") {
    const FilteredText text = FilteredVisibleText(page, {}, address, filters);
    EXPECT_EQ(text.Failure, "") << filters.Region << " / " << filters.Exclude;
    return text.Text;
}

// Positions count bytes from 1 and point at the first offending byte, or one past the end when
// something is missing. For example, in "a,," the empty selector begins at the third byte. The
// length bound of 2048 is checked before parsing, so 3000 nested ":not(" and a 3 MiB list both
// give the length error. Seventeen steps fail at byte 33, where the seventeenth begins, and 33
// selectors fail at byte 97. Nine selectors of 16 steps are 33 bytes each, so the 129th step
// begins at byte 265. Pseudo-classes are reported in lower case however they are typed.
TEST(PageFiltersTest, SelectorListsAreRefusedWhereTheyAreTypedWithTheirReason) {
    const struct {
        std::string list;
        std::string error;
    } cases[] = {
        {"", ""},
        {"  ", ""},
        {"div.teaser, #ad > p + span ~ em", ""},
        {"*[data-x=\"a b\"], a[href^='/x'], [title*=y], DIV:NOT(.a)", ""},
        {"li:nth-child( -2N + 3 of .x, b), p:NTH-LAST-OF-TYPE(odd):only-child, :root > :empty", ""},
        {"[x|=en i], [x$='\\'' s], #\\31 a\\:b, .a\\.b, div:has(> p + a, ~ b):where(a, b c)", ""},
        // A value cut inside a character, and a list in an 8-bit charset.
        {"[class$='\xC3\xBCn\xC3'], b", "a byte that is not UTF-8 at character 13"},
        {"p.caf\xE9", "a byte that is not UTF-8 at character 6"},
        {"[title='\xC3\xA9t\xC3\xA9']", ""},
        {"a,,b", "empty selector at character 3"},
        {"a,", "empty selector at character 3"},
        {"> a", "\">\" without a selector before it at character 1"},
        {"a > > b", "\">\" without a selector before it at character 5"},
        {"a >", "nothing after \">\" at character 4"},
        {"div[", "unclosed \"[\" at character 4"},
        {"[x=\"y]", "unclosed quote at character 4"},
        {"[x=y z]", "unexpected \"z\" in \"[...]\" at character 6"},
        {"[x%=y]", "unexpected \"%\" in \"[...]\" at character 3"},
        {"[x=\"a\nb\"]", "unclosed quote at character 4"},
        {"[x=y q]", "unexpected \"q\" in \"[...]\" at character 6"},
        {"[svg|x]", "namespaces (\"|\") are not supported at character 5"},
        {"#", "\"#\" without a name at character 2"},
        {"#1a", "\"#\" without a name at character 2"},
        {"a{}", "unexpected \"{\" at character 2"},
        {"a\x01", "unexpected character 0x01 at character 2"},
        {"a:hover", "\":hover\" is not supported at character 2"},
        {"a:HOVER", "\":hover\" is not supported at character 2"},
        {"a::before", "\"::before\" is not supported at character 2"},
        {"a:first-child()", "\":first-child\" is not supported at character 2"},
        {"li:nth-child(2n+)", "a number is missing in An+B at character 17"},
        {"li:nth-child(foo)", "\"foo\" is not An+B at character 14"},
        {"li:nth-of-type(2 of a)", "unexpected \"o\" in \":nth-of-type()\" at character 18"},
        {"a:has(b:has(c))", "\":has()\" inside \":has()\" is not supported at character 12"},
        {"a:not()", "empty selector at character 7"},
        {"a:not(b", "unclosed \"(\" at character 6"},
        {"a:not(b c", "unclosed \"(\" at character 6"},
        {"a:has(> b >)", "nothing after \">\" at character 12"},
        {Repeat(":is(", 7) + "a" + Repeat(")", 7), ""},
        {Repeat(":is(", 8) + "a" + Repeat(")", 8),
         "selectors nested more than 8 deep at character 32"},
        {Repeat(":not(", 3000) + "a", "the list is longer than 2048 characters"},
        {Repeat("a ", 16) + "a", "a selector of more than 16 steps at character 33"},
        {Repeat("a, ", 32) + "a", "more than 32 selectors at character 97"},
        {Repeat(Repeat("a ", 15) + "a, ", 9), "more than 128 steps in all at character 265"},
        {std::string(3 << 20, 'a'), "the list is longer than 2048 characters"},
    };
    // Only the first 80 bytes go into a failure message, for the lists several megabytes long.
    for (const auto& c : cases) {
        EXPECT_EQ(SelectorListError(c.list), c.error) << c.list.substr(0, 80);
    }
}

// Syntax errors carry the regex engine's own wording with the offending fragment. Only emptiness,
// line breaks and lengths over 1024 are refused before the engine sees the pattern. Repetition
// counts and the compiled size are limited by the engine, so nested {100} and a repeated class
// fail even though "(a*)*b" compiles.
TEST(PageFiltersTest, IgnorePatternsAreRefusedWithTheEnginesReason) {
    const struct {
        std::string pattern;
        std::string error;
    } cases[] = {
        {"Visitors: \\d+", ""},
        {"(a*)*b", ""},
        {"(abc", "missing ): (abc"},
        {"a{2000}", "invalid repetition size: {2000}"},
        {"(?<name>x)", "invalid perl operator: (?<"},
        {"", "a pattern is empty"},
        {"a\nb", "a pattern cannot hold a line break"},
        {"a\rb", "a pattern cannot hold a line break"},
        {std::string(1025, 'a'), "a pattern is longer than 1024 characters"},
        {"((a{100}){100}){100}", "invalid repetition size: {100}"},
        {"\\pL{1000}", "pattern too large - compile failed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IgnorePatternError(c.pattern), c.error) << c.pattern.substr(0, 80);
    }
    // The list bound is on the count of patterns: 32 pass and 33 fail.
    EXPECT_EQ(IgnoreListError(std::vector<std::string>(32, "x")), "");
    EXPECT_EQ(IgnoreListError(std::vector<std::string>(33, "x")), "more than 32 patterns");
}

// Each match is deleted within its line, and spaces around it collapse or are trimmed. A line left
// empty, like "99" under "\\d+", disappears. A pattern matching only the empty string changes
// nothing.
TEST(PageFiltersTest, IgnoredTextIsTakenOutOfEachLineAndTheRestStillCounts) {
    const std::string page = "<p>Price 12 EUR, updated 09:15</p><p>Seen 4 times</p><p>99</p>";
    const struct {
        std::vector<std::string> ignore;
        std::string text;
    } cases[] = {
        {{"updated \\d+:\\d+"}, "Price 12 EUR,\nSeen 4 times\n99"},
        {{"\\d+"}, "Price EUR, updated :\nSeen times"},
        {{"^\\d+$", "Seen"}, "Price 12 EUR, updated 09:15\n4 times"},
        // A match never reaches past its line.
        {{"EUR.*Seen", "updated\\s+\\S+\\s+Seen"}, "Price 12 EUR, updated 09:15\nSeen 4 times\n99"},
        {{"x*"}, "Price 12 EUR, updated 09:15\nSeen 4 times\n99"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Filtered(page, {"", "", c.ignore, false}), c.text) << c.ignore.front();
    }
    // Patterns that a backtracking engine takes exponential time over: linear here.
    const std::string as(200000, 'a');
    const std::string text = Filtered("<p>" + as + "c</p><p>b</p><p>" + as + "</p>",
                                      {"", "", {"(a*)*b", "(a|aa)+$"}, false});
    // Compared with == so that a failure prints the size, not 200 KB of text.
    EXPECT_TRUE(text == as + "c") << text.size();
}

// A region yields each matching element's text once, in document order: the inner div.news is not
// repeated. A left-out selector removes whole subtrees. The unclosed <li> is closed by the next
// one, so "ul li + li" finds the second item.
TEST(PageFiltersTest, RegionAndLeftOutElementsPickTheTextInDocumentOrder) {
    const std::string page = "<body><h1 id=top>Title</h1>"
                             "<div class=\"news wide\"><p>One <span class=tag>new</span></p>"
                             "<div class=news><p>Inner</p></div><aside>Ad</aside></div>"
                             "<p lang=en-GB>Two</p><p data-x=\"a b\">Three</p>"
                             "<my-widget>Custom</my-widget><ul><li>i1<li class=hot>i2</ul>";
    const struct {
        const char* region;
        const char* exclude;
        const char* text;
    } cases[] = {
        {"", "", "Title\nOne new\nInner\nAd\nTwo\nThree\nCustom\ni1\ni2"},
        {"p, h1", "", "Title\nOne new\nInner\nTwo\nThree"},
        {"div.news", "", "One new\nInner\nAd"},
        {"div.news.wide > p", "", "One new"},
        {"DIV > DIV P", "", "Inner"},
        {"h1 + div > aside", "", "Ad"},
        {"h1 ~ p", "", "Two\nThree"},
        {"#top ~ p:not([lang])", "", "Three"},
        {"[lang^=en], [data-x*=\"a b\"]", "", "Two\nThree"},
        {"span", "", "new"},
        {"my-widget, li.hot", "", "Custom\ni2"},
        {"div.news", "aside, .tag", "One\nInner"},
        {"", "div.news", "Title\nTwo\nThree\nCustom\ni1\ni2"},
        {"", "body > *:not(h1)", "Title"},
        {"ul li + li", "", "i2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Filtered(page, {c.region, c.exclude, {}, false}), c.text)
            << c.region << " / " << c.exclude;
    }
}

// With link targets on, the resolved target follows the link text in angle brackets. Spaces are
// percent-encoded, "&amp;" is decoded, and a scheme-relative link takes the page's scheme. A
// fragment keeps the page's query, surrounding whitespace is trimmed, and other schemes pass
// unchanged. A file path as address gives a file URL, and an encoded control character is dropped.
TEST(PageFiltersTest, EachLinkTargetFollowsItsTextResolvedAgainstThePage) {
    const struct {
        const char* href;
        const char* address;
        const char* target;
    } cases[] = {
        {"sub/a b.html", "http://example.org/dir/page.html",
         "http://example.org/dir/sub/a%20b.html"},
        {"../up?x=1&amp;y=2", "http://example.org/dir/page.html", "http://example.org/up?x=1&y=2"},
        {"//other.org/x", "https://example.org/", "https://other.org/x"},
        {"#part", "http://example.org/dir/page.html?q=1",
         "http://example.org/dir/page.html?q=1#part"},
        {" https://elsewhere.net/ ", "http://example.org/", "https://elsewhere.net/"},
        {"mailto:a@b.org", "http://example.org/", "mailto:a@b.org"},
        {"notes.html", "/home/user/site/index.html", "file:///home/user/site/notes.html"},
        {"x&#1;y", "", "xy"},
    };
    for (const auto& c : cases) {
        const std::string page = std::string("<p>Go <a href=\"") + c.href + "\">there</a> now</p>";
        EXPECT_EQ(Filtered(page, {"", "", {}, true}, c.address),
                  std::string("Go there <") + c.target + "> now")
            << c.href;
        // Default filters leave link targets out, so the same page reads as plain text.
        EXPECT_EQ(Filtered(page, {}, c.address), "Go there now") << c.href;
    }
}

TEST(PageFiltersTest, LinkTargetsOfTheTextOnlyRestReadAsThoseOfTheParsedPage) {
    const std::string block = "<div><p>a <a href=\"/x?p=1\">one</a> b</p>"
                              "<p><a class=k href='y.html'>two <b>bold</b></a><a href=z>3</a></p>"
                              "<script>var s='<a href=no>';</script>&#2;own&#3;</div>\n";
    // The fourth field turns link targets on; region, exclude and ignore patterns stay empty.
    const TextFilters links{"", "", {}, true};
    const std::string whole = Filtered(block, links);
    // A target follows the whole link text, including the nested <b>, and the next link's text
    // follows its bracket with no space.
    ASSERT_NE(whole.find("bold <http://example.org/dir/y.html>3"), std::string::npos) << whole;
    std::string expected;
    // The repeated page must give exactly the single block's text, once per copy and joined by
    // newlines, so page size alone never changes how targets read.
    for (int copy = 0; copy < 3000; ++copy) {
        expected += (copy > 0 ? "\n" : "") + whole;
    }
    EXPECT_TRUE(Filtered(Repeat(block, 3000), links) == expected);
    // Without link targets the marks, even those a page writes itself, leave nothing behind.
    EXPECT_EQ(VisibleLines(Repeat(block, 3000)).back(), "two bold3");
}

// Some 6 MB of paragraphs must not hide what comes last, even when the class of div.main sits
// behind a 3000-byte attribute. The children of #apicontent are 40000 <p> and then div.main. So
// nth-child(40000) is the paragraph with i = 39999, whose href ends in '/39999', and
// nth-last-child(2) is that same last paragraph.
TEST(PageFiltersTest, FiltersSeeTheLastElementsOfALargePage) {
    // A documentation page of some 6 MB: many thousand paragraphs with classed links and
    // formatting, then its main part, whose class comes after a long attribute.
    std::string page = "<!DOCTYPE html><html><body><div id=apicontent>";
    for (int i = 0; i < 40000; ++i) {
        page += "<p class=t>The <b class=k>callback</b> of <a class=s href=/api/" +
                std::to_string(i) + ">fs.read</a> gets <code class=c>data</code>.</p>\n";
    }
    page += "<div data-page=\"" + std::string(3000, 'v') +
            "\" class=main><h3>Last</h3><p>Final words</p><aside class=promo>Offer</aside>"
            "</div></div></body></html>";
    const struct {
        const char* region;
        const char* exclude;
        const char* text;
    } cases[] = {
        {"div.main", "", "Last\nFinal words\nOffer"},
        {"div.main", "aside.promo", "Last\nFinal words"},
        {"#apicontent > div.main > p:last-of-type", "", "Final words"},
        {"h3 + p, .main :last-child", "", "Final words\nOffer"},
        {"p:nth-child(40000) a.s[href$='/39999']", "", "fs.read"},
        {"#apicontent > :nth-last-child(2)", "", "The callback of fs.read gets data."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Filtered(page, {c.region, c.exclude, {}, false}), c.text) << c.region;
    }
}

// A region that finds nothing always fails. A left-out selector fails only when the page was cut,
// as on an uncut page it simply removes nothing. When the page was cut, PageCutReason is appended
// to either reason.
TEST(PageFiltersTest, AFilterThatFindsNothingOnACutPageSaysSo) {
    const std::string deep = Repeat("<div>", 600) + "<p class=x>deep</p><aside>ad</aside>";
    std::string crowded = "<div";
    for (int i = 0; i < 40; ++i) {
        crowded += " data-a" + std::to_string(i) + "=x";
    }
    crowded += " class=main>text</div>";
    const struct {
        const char* page;
        const char* region;
        const char* exclude;
        std::string failure;
    } cases[] = {
        {"<p>x</p>", "p.x", "", RegionNotFoundReason},
        {"<p>x</p>", "", "aside", ""},
        {deep.c_str(), "p.y", "", std::string(RegionNotFoundReason) + PageCutReason},
        {deep.c_str(), "", "nav", std::string(ExcludedNotFoundReason) + PageCutReason},
        // The <aside> nests past the bound: leaving it out finds nothing, and says why.
        {deep.c_str(), "p.x", "aside", std::string(ExcludedNotFoundReason) + PageCutReason},
        {deep.c_str(), "", "p.x", ""},
        // A tag with more attributes than any real page writes keeps only the first.
        {crowded.c_str(), ".main", "", std::string(RegionNotFoundReason) + PageCutReason},
        {crowded.c_str(), "[data-a0]", "", ""},
    };
    for (const auto& c : cases) {
        const TextFilters filters{c.region, c.exclude, {}, false};
        // An empty address is enough here, since no case asks for link targets.
        EXPECT_EQ(FilteredVisibleText(c.page, {}, {}, filters).Failure, c.failure)
            << c.region << " / " << c.exclude;
    }
}

// The address is 2020 bytes, so resolving every one of a million targets would give about 2 GB of
// text. The bound allows twice the 15 MB page plus 1 MiB. The first links show their full resolved
// target; once the budget is spent, the last ones show only the raw "x".
TEST(PageFiltersTest, HostilePagesAndListsStayBounded) {
    // A million links: the resolved targets stop at their budget and the text stays in
    // proportion to the page.
    const std::string links = Repeat("<a href=x>y</a>", 1000000);
    const std::string address = "http://example.org/" + std::string(2000, 'd') + "/";
    const FilteredText text = FilteredVisibleText(links, {}, address, {"", "", {}, true});
    ASSERT_EQ(text.Failure, "");
    EXPECT_LE(text.Text.size(), 2 * links.size() + (1 << 20));
    EXPECT_TRUE(text.Text.starts_with("y <" + address + "x>y <" + address + "x>y"));
    EXPECT_TRUE(text.Text.ends_with("y <x>y <x>"));

    // Nesting far deeper than the parser is given, with a region of many steps: the walk over the
    // elements is linear, whatever the selector (the CSS library's own walk would try each of the
    // 512 open <div>s for each step).
    const std::string deep = Repeat("<div>", 3000) + "<p>deep</p>" + Repeat("</div>", 3000);
    // Fifteen "div" and a "p" make sixteen steps, the most one selector may have, and the
    // paragraph is still found.
    EXPECT_EQ(Filtered(deep, {Repeat("div ", 15) + "p", "", {}, false}), "deep");
    // No span exists, so nothing matches; the region failure also names the cut, because the
    // nesting exceeded what the parser keeps.
    const FilteredText none =
        FilteredVisibleText(deep, {}, {}, {"span " + Repeat("div ", 14) + "p", "", {}, false});
    EXPECT_EQ(none.Failure, std::string(RegionNotFoundReason) + PageCutReason);
}

} // namespace
} // namespace zelmox

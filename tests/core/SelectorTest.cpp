// Selectors matched as a browser matches them: each kind of selector over one page, with HTML's
// letter-case rules, and the combinators over more than one level and more than one sibling.
#include "core/filters/SelectorList.h"
#include "core/filters/SelectorMatcher.h"
#include "core/html/ParsedPage.h"

#include <gtest/gtest.h>
#include <string>

namespace zelmox {
namespace {

// The ids of the elements a list matches, in document order ("-" for one without an id).
std::string MatchedIds(const std::string& page, const std::string& selectors) {
    const SelectorList list = ParseSelectorList(selectors);
    EXPECT_EQ(list.Error, "") << selectors;
    const ParsedPage parsed(page, "utf-8");
    std::string ids;
    for (const GumboNode* node : MatchingElements(parsed.Root(), list)) {
        const GumboAttribute* id = gumbo_get_attribute(&node->v.element.attributes, "id");
        ids += (ids.empty() ? "" : " ") + std::string(id != nullptr ? id->value : "-");
    }
    return ids;
}

const std::string Body = R"(<html id=r><body id=y>
<div id=d1 class="news Wide" lang=en-GB title=Alpha data-x="a b">
  <p id=p1>one</p>
  <span id=s1 class=tag></span>
  <p id=p2 class=x>two <b id=b1><i id=i1>deep</i></b></p>
  <p id=p3 class=x><!-- a comment only --></p>
  <section id=sec1><div id=d2><em id=e1></em></div></section>
</div>
<ul id=u1><li id=l1 class=x>1<li id=l2>2<li id=l3 class=x>3<li id=l4>4<li id=l5 class=x>5</ul>
<my-widget id=w1 type=TEXT> </my-widget>
<a id=a1 href="/x.html" rel=Next></a>
<template id=t1><p id=inside>held apart</p></template>
</body></html>)";

TEST(SelectorTest, EachKindMatchesWhatABrowserMatches) {
    const std::string standard = "<!DOCTYPE html>" + Body;
    const struct {
        const char* selectors;
        const char* ids;
    } cases[] = {
        // Types and "*", without letter case; custom elements too.
        {"p", "p1 p2 p3"},
        {"P, MY-WIDGET", "p1 p2 p3 w1"},
        {"section > *", "d2"},
        // Descendants at any depth, not children only.
        {"div i", "i1"},
        {"#d1 em", "e1"},
        {"div > i", ""},
        {"#d1 > p", "p1 p2 p3"},
        // The next sibling only; later siblings with "~".
        {"p + p", "p3"},
        {"#p1 + p", ""},
        {"span + p", "p2"},
        {"#p1 ~ p", "p2 p3"},
        {"#p3 ~ *", "sec1"},
        // Ids and classes with their case; escapes.
        {"#P1, .X, .news.Wide", "d1"},
        {".x", "p2 p3 l1 l3 l5"},
        {"#\\70 1, .\\6e ews", "d1 p1"},
        // Attribute names without case, values with it, but for HTML's caseless ones.
        {"[LANG|=en], [lang|=EN-gb]", "d1"},
        {"[title=alpha]", ""},
        {"[title=alpha i], [title='Alpha' s]", "d1"},
        {"[type=text], a[rel=next]", "w1 a1"},
        {"[type=text s]", ""},
        {"[data-x~=a], [data-x~=\"a b\"]", "d1"},
        {"[data-x^=''], [data-x$=\"\"], [data-x*=''], [data-x~='']", ""},
        {"[data-x=''], [href$='.html'], [data-x*=' '], [href^=\"/x\"]", "d1 a1"},
        // Positions among siblings, and among those of a type or of a selector.
        {"li:nth-child(2n+1)", "l1 l3 l5"},
        {"li:nth-child( -n + 2 )", "l1 l2"},
        {"li:nth-child(odd of .x)", "l1 l5"},
        {"li:nth-last-child(2)", "l4"},
        {"li:nth-last-child(2 of .x)", "l3"},
        {"li:first-child, li:last-child", "l1 l5"},
        {"p:nth-of-type(2), p:last-of-type", "p2 p3"},
        {"p:first-of-type", "p1"},
        {"i:nth-last-of-type(1)", "i1"},
        {":only-child", "r b1 i1 d2 e1"},
        {"div:only-of-type", "d1 d2"},
        {"li:nth-child(0), li:nth-child(-1), li:nth-child(-n)", ""},
        // The document's root; elements with neither elements nor text.
        {":root", "r"},
        {"body :empty", "s1 p3 e1 a1 t1"},
        // Lists in :not(), :is(), :where(), relative selectors in :has().
        {"li:not(.x)", "l2 l4"},
        {"#d1 > :not(p, span)", "sec1"},
        {"#d1 :not(p b)", "p1 s1 p2 i1 p3 sec1 d2 e1"},
        {":is(section, ul) > :where(div, .x)", "d2 l1 l3 l5"},
        {"div:has(> em)", "d2"},
        {"div:has(em)", "d1 d2"},
        {"p:has(+ p)", "p2"},
        {"p:has(~ section)", "p1 p2 p3"},
        {"p:has(b i), :has(> li.x + li)", "p2 u1"},
        {"li:has(+ li:not(.x))", "l1 l3"},
        // Template contents are a document of their own.
        {"template p, #inside", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchedIds(standard, c.selectors), c.ids) << c.selectors;
    }
    // Without a doctype a browser reads the page in quirks mode: ids and classes lose their case.
    EXPECT_EQ(MatchedIds(Body, "#P1, .X, .news.wide"), "d1 p1 p2 p3 l1 l3 l5");
    EXPECT_EQ(MatchedIds(Body, "[title=alpha]"), "");
}

TEST(SelectorTest, AttributeOperatorsTestValuesAsHtmlHasThem) {
    const std::string page = "<!DOCTYPE html><p id=t lang=english rel=\"next  prev\" data-v=abc "
                             "title=\"\" dir=RTL>x</p>";
    const struct {
        const char* selectors;
        bool matches;
    } cases[] = {
        {"[lang|=english][lang|=ENGLISH]", true},
        {"[lang|=en]", false},
        {"[rel~=prev], [rel~=NEXT]", true},
        {"[rel~=\"next prev\"], [rel~=\"\"], [rel~=nex]", false},
        {"[data-v^=ab][data-v$=bc][data-v*=b][data-v=abc]", true},
        {"[data-v=ABC], [data-v^=AB], [data-v*=B]", false},
        {"[data-v=ABC i][data-v$=BC i][DATA-V*=B I]", true},
        {"[title][title=''][title=\"\" i]", true},
        {"[title^=''], [title$=''], [title*=''], [title~=''], [title|=x]", false},
        {"[dir=rtl][dir|=rtl][dir^=r]", true},
        {"[dir=rtl s]", false},
        {"[data-w], [id=T]", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchedIds(page, c.selectors), c.matches ? "t" : "") << c.selectors;
    }
}

TEST(SelectorTest, SvgAndMathMlAreElementsOfTheirOwnNamespace) {
    const std::string page =
        "<!DOCTYPE html><title id=ht>t</title><svg id=s><title id=st>icon</title>"
        "<clipPath id=c><rect id=r1 /><rect id=r2 /></clipPath><circle id=o />"
        "<foreignObject id=f><div id=d><style id=hs>p{}</style></div></foreignObject>"
        "<style id=ss><g id=g /></style></svg><math id=m><mi id=mi>x</mi></math><p id=p>after</p>";
    const struct {
        const char* selectors;
        const char* ids;
    } cases[] = {
        // Type selectors name svg elements in any case, as a browser reads them in HTML.
        {"clipPath, clippath, CLIPPATH", "c"},
        {"foreignObject > div > style", "hs"},
        {"svg > *", "st c o f ss"},
        // An svg <style> holds elements, and "<rect/>" ends the element it starts.
        {"svg style > g", "g"},
        {"rect + rect, rect:only-child, circle:empty", "r2 o"},
        // Positions among elements of a type count svg's and HTML's apart.
        {"title:first-of-type", "ht st"},
        {"mi, math > *", "mi"},
        {"svg ~ p", "p"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchedIds(page, c.selectors), c.ids) << c.selectors;
    }
}

TEST(SelectorTest, PositionsAreThoseAnPlusBGives) {
    std::string page = "<!DOCTYPE html><ol>";
    for (int i = 1; i <= 10; ++i) {
        page += "<li id=" + std::to_string(i) + ">";
    }
    const struct {
        const char* position;
        const char* ids;
    } cases[] = {
        {"odd", "1 3 5 7 9"},
        {"EVEN", "2 4 6 8 10"},
        {"3", "3"},
        {"+3", "3"},
        {"0", ""},
        {"n", "1 2 3 4 5 6 7 8 9 10"},
        {"3n", "3 6 9"},
        {"3n+1", "1 4 7 10"},
        {"3n + 1", "1 4 7 10"},
        {"3n- 1", "2 5 8"},
        {"-n+3", "1 2 3"},
        {"-2n+7", "1 3 5 7"},
        {"+n+8", "8 9 10"},
        {"0n+4", "4"},
        {"99999999999n+2", "2"},
        {"-n", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchedIds(page, "li:nth-child(" + std::string(c.position) + ")"), c.ids)
            << c.position;
    }
}

TEST(SelectorTest, EscapesAndQuotesReadAsCssReadsThem) {
    const std::string page =
        "<!DOCTYPE html><p id=123>a</p><p id=a:b class=\"\xC3\xA9t\xC3\xA9\">b</p>"
        "<p id=q title='say \"hi\"'>c</p><p id=s title='a\\b'>d</p>";
    const struct {
        const char* selectors;
        const char* ids;
    } cases[] = {
        {"#\\31 23", "123"},
        {"#\\000031\\32 3", "123"},
        {"#a\\:b, .\\E9t\\E9", "a:b"},
        {"[title=\"say \\\"hi\\\"\"], [title='say \"hi\"']", "q"},
        {"[title='a\\\\b']", "s"},
        {"[title='say \\\n\"hi\"']", "q"},
        {"[title=\\73 ay\\ \\\"hi\\\"]", "q"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchedIds(page, c.selectors), c.ids) << c.selectors;
    }
}

TEST(SelectorTest, MatchingStaysLinearOnWideAndDeepPages) {
    // Were a position or a relation found by a search among siblings or ancestors, these would
    // take hours; counted once per page they take a blink.
    std::string wide = "<!DOCTYPE html><ul id=u>";
    for (int i = 0; i < 100000; ++i) {
        wide += i % 2 == 0 ? "<li class=x>item</li>" : "<li>item</li>";
    }
    wide += "<li id=last class=y></ul>";
    EXPECT_EQ(MatchedIds(wide, "li:nth-last-child(2 of .y, .x):has(~ li) ~ li.y"), "last");
    EXPECT_EQ(MatchedIds(wide, "ul:has(> li.x ~ li.y), li:nth-of-type(100001)"), "u last");
    EXPECT_EQ(MatchedIds(wide, "li.x + li + li:nth-last-child(-n+1), li.y + li"), "last");
    std::string nested = "<!DOCTYPE html>";
    for (int i = 0; i < 500; ++i) {
        nested += "<div>";
    }
    nested += "<p id=deep>x</p>";
    EXPECT_EQ(MatchedIds(nested, "div:has(div div div p) div div div:has(> p) > p:only-child"),
              "deep");
    EXPECT_EQ(MatchedIds(nested, ":not(div:has(span)) div :is(div p, span)"), "deep");
}

} // namespace
} // namespace zelmox

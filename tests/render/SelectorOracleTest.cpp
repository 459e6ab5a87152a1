/*
 * Checks that the elements Zelmox's selector matcher picks are the ones the web engine's
 * querySelectorAll picks on the same served page. Compare parses the bytes and numbers their
 * elements, then draws probes from them and appends the page's written and composed ones. It sends
 * all queries to the engine at once and compares the sorted element places probe by probe; if the
 * two element trees differ, no probe counts as agreed. Tallies by kind and per-page figures build
 * up in the fixture across Compare calls, and PrintAgreement prints them after the last page.
 */
#include "BrowserSelectors.h"
#include "DocumentElements.h"
#include "PageServer.h"
#include "SelectorOraclePages.h"
#include "SelectorSampler.h"
#include "core/filters/SelectorMatcher.h"
#include "core/html/ParsedPage.h"

#include <QJsonObject>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>

namespace zelmox::test {
namespace {

// How many elements of each side a disagreement names.
constexpr std::size_t ElementsShown = 5;

// Counts per probe kind; PrintAgreement sums them into totals.
struct Tally {
    int Tried = 0;
    int Agreed = 0;
    // Those where the engine found some element: the draws are meant to meet the page's own.
    int Matching = 0;
};

// Reads the whole file as bytes. An unopenable file and an empty one both give "", which Compare
// reports as a missing package.
std::string FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return file ? std::string(std::istreambuf_iterator<char>(file), {}) : std::string();
}

// What Zelmox picks, as places among the document's elements, or why it picks nothing.
BrowserMatches ZelmoxMatches(const ParsedPage& page, const DocumentElements& elements,
                             const std::string& selector) {
    // A parse error becomes the string side of BrowserMatches, so it agrees only with an engine
    // answer carrying exactly that text.
    const SelectorList list = ParseSelectorList(selector);
    if (!list.Error.empty()) {
        return "refused: " + list.Error;
    }
    std::vector<int> places;
    // PlaceOf is negative for elements outside the numbered tree. One such element turns the whole
    // answer into a reason, which disagrees with any list of places.
    for (const GumboNode* element : MatchingElements(page.Root(), list)) {
        const int place = elements.PlaceOf(element);
        if (place < 0) {
            return std::string("picked an element of a template's contents");
        }
        places.push_back(place);
    }
    // Sorting makes equality independent of the order in which MatchingElements yields elements.
    std::sort(places.begin(), places.end());
    return places;
}

// For a reason, returns the text itself; otherwise a count plus up to ElementsShown places the
// other side lacks. For example, {1,3,5} against {3} gives "3 elements, 2 not on the other side:
// 1:<li> 5:<p>". std::set_difference expects both lists sorted.
std::string Described(const BrowserMatches& side, const BrowserMatches& other,
                      const std::vector<std::string>& names) {
    if (const auto* why = std::get_if<std::string>(&side)) {
        return *why;
    }
    const auto& places = std::get<std::vector<int>>(side);
    std::vector<int> only;
    if (const auto* theirs = std::get_if<std::vector<int>>(&other)) {
        std::set_difference(places.begin(), places.end(), theirs->begin(), theirs->end(),
                            std::back_inserter(only));
    } else {
        // Against a reason, every place counts as unshared.
        only = places;
    }
    std::ostringstream text;
    text << places.size() << " elements";
    if (!only.empty()) {
        text << ", " << only.size() << " not on the other side:";
        for (std::size_t i = 0; i < std::min(only.size(), ElementsShown); ++i) {
            const int place = only[i];
            // Names come from the engine's tree, which may be shorter when the trees differ, so
            // any out-of-range place shows as "?".
            text << " " << place << ":<"
                 << (place >= 0 && place < std::ssize(names) ? names[place] : "?") << ">";
        }
        text << (only.size() > ElementsShown ? " …" : "");
    }
    return text.str();
}

// The names around a place, to show where two trees part.
std::string Around(const std::vector<std::string>& names, std::ptrdiff_t place) {
    // Shows up to four names before the place and three after, with the place itself bracketed.
    // For place 5 of 10 names, i runs from 1 to 8.
    std::string text;
    const std::ptrdiff_t end = std::min<std::ptrdiff_t>(std::ssize(names), place + 4);
    for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(0, place - 4); i < end; ++i) {
        text += (i == place ? " [" : " <") + names[i] + (i == place ? "]" : ">");
    }
    return text;
}

// Where the two trees part, when they do: selectors cannot be compared on different trees.
std::string TreeDifference(const std::vector<std::string>& zelmox,
                           const std::vector<std::string>& browser) {
    // The four-iterator mismatch also stops at the end of the shorter tree, so equal prefixes of
    // unequal lengths still part at the shorter length. The empty result is what Compare reads as
    // "same tree".
    const auto parted = std::mismatch(zelmox.begin(), zelmox.end(), browser.begin(), browser.end());
    if (parted.first == zelmox.end() && parted.second == browser.end()) {
        return {};
    }
    // Both iterators advance together, so this index is the same in either tree.
    const auto place = parted.first - zelmox.begin();
    return "the trees differ: Zelmox has " + std::to_string(zelmox.size()) +
           " elements, the engine " + std::to_string(browser.size()) + "; they part at element " +
           std::to_string(place) + ": Zelmox" + Around(zelmox, place) + ", the engine" +
           Around(browser, place);
}

// Holds one server and one engine for the test; tallies_ and pageFigures_ accumulate over every
// Compare call made within that test.
class SelectorOracle : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.Started()); }

    // Tries every selector of the page on both sides; what disagrees is told in the failure.
    void Compare(const OraclePage& page, std::uint32_t seed) {
        // A missing file fails the page instead of skipping it.
        const std::string bytes = page.File.empty() ? page.Markup : FileBytes(page.File);
        if (bytes.empty()) {
            ADD_FAILURE() << page.Name << ": " << page.File
                          << " is missing; scripts/setup installs its package";
            return;
        }
        // Each page gets its own path on the shared server; seeds differ, so paths do too.
        const std::string path = "/page" + std::to_string(seed);
        server_.SetReply(path, {200, bytes, 0, {}, "text/html; charset=" + page.Charset});

        const ParsedPage parsed(bytes, page.Charset);
        const DocumentElements elements(parsed.Root());
        std::vector<SelectorProbe> probes = SelectorSampler(elements, seed).Draw();
        for (const std::string& selector : page.Selectors) {
            probes.push_back(Plain("written", selector));
        }
        // Composed probes go after the written ones; answer.Found is read by position, so Found[i]
        // must answer probes[i].
        probes.insert(probes.end(), page.Composed.begin(), page.Composed.end());
        QJsonArray queries;
        for (const SelectorProbe& probe : probes) {
            queries.append(probe.Query);
        }

        // All queries go in one request, against the same load of the page.
        const BrowserAnswer answer = browser_.Query(server_.Url(path), queries);
        ASSERT_EQ(answer.Failure, "") << page.Name;
        // The trees are compared once, before any probe. If they differ, every probe is still
        // tried and tallied, but none is counted as agreed.
        const std::string parted = TreeDifference(elements.Names(), answer.Names);
        std::ostringstream disagreements;
        std::size_t agreed = 0;
        for (std::size_t i = 0; i < probes.size(); ++i) {
            const SelectorProbe& probe = probes[i];
            const BrowserMatches ours = ZelmoxMatches(parsed, elements, probe.Selector);
            const BrowserMatches& theirs = answer.Found[i];
            // operator[] creates a kind's Tally the first time that kind appears.
            Tally& tally = tallies_[probe.Kind];
            ++tally.Tried;
            const auto* found = std::get_if<std::vector<int>>(&theirs);
            // Counts engine answers with at least one element, whether or not Zelmox agreed; an
            // engine reason never counts.
            tally.Matching += found != nullptr && !found->empty() ? 1 : 0;
            if (parted.empty() && ours == theirs) {
                ++tally.Agreed;
                ++agreed;
                continue;
            }
            // Each side is described against the other, with element names taken from the engine's
            // tree.
            disagreements << "\n  " << probe.Selector
                          << "\n    Zelmox: " << Described(ours, theirs, answer.Names)
                          << "\n    engine: " << Described(theirs, ours, answer.Names);
        }
        EXPECT_EQ(parted, "") << page.Name;
        EXPECT_EQ(agreed, probes.size())
            << page.Name << ": " << probes.size() - agreed << " of " << probes.size()
            << " selectors disagree:" << disagreements.str();
        // Adds a line such as "  attributes: 52/52", marked when the trees differ.
        pageFigures_ += "  " + page.Name + ": " + std::to_string(agreed) + "/" +
                        std::to_string(probes.size()) +
                        (parted.empty() ? "" : " (the trees differ)") + "\n";
    }

    // The agreement figure, by kind and in all.
    void PrintAgreement() const {
        Tally all;
        std::cout << "selector agreement with the web engine, by page (agreed/tried):\n"
                  << pageFigures_ << "by kind (agreed/tried, where the engine found something):\n";
        for (const auto& [kind, tally] : tallies_) {
            std::cout << "  " << kind << ": " << tally.Agreed << "/" << tally.Tried << ", "
                      << tally.Matching << "\n";
            all.Tried += tally.Tried;
            all.Agreed += tally.Agreed;
            all.Matching += tally.Matching;
        }
        // The guard keeps an empty run from dividing by zero; 90 agreed of 120 tried prints 75%.
        std::cout << "selectors tried " << all.Tried << ", agreed " << all.Agreed << " ("
                  << (all.Tried == 0 ? 0 : 100.0 * all.Agreed / all.Tried)
                  << "%); the engine found "
                  << "something for " << all.Matching << std::endl;
    }

    PageServer server_;
    BrowserSelectors browser_;
    std::map<std::string, Tally> tallies_;
    std::string pageFigures_;
};

// Every selector, drawn from each page's own names or written for it, picks the elements the web
// engine's querySelectorAll picks on the same page.
TEST_F(SelectorOracle, MatchesWhatTheWebEngineMatches) {
    const std::vector<OraclePage> pages = OraclePages();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(pages[i].Name);
        // Seeds run from 29 for the first page upward. An ASSERT failing inside Compare leaves
        // only Compare, so the remaining pages and the printout still run.
        Compare(pages[i], static_cast<std::uint32_t>(29 + i));
    }
    PrintAgreement();
}

// Nothing but the page is asked for: not what it refers to, not where it sends the browser; and
// its own script does not run.
TEST_F(SelectorOracle, LoadsNothingButThePage) {
    server_.SetBody("/style.css", "p { color: red }");
    server_.SetBody("/elsewhere", "<p>elsewhere</p>");
    server_.SetBody(
        "/referring",
        "<!DOCTYPE html><html><head><meta http-equiv=\"refresh\" content=\"0; url=/elsewhere\">"
        "<link rel=\"stylesheet\" href=\"/style.css\"><script src=\"/script.js\"></script>"
        "</head><body><p>here</p><img src=\"/picture.png\"><iframe src=\"/frame\"></iframe>"
        "<object data=\"/object\"></object><a href=\"/link\">link</a>"
        "<script>document.body.append(document.createElement('p'));</script></body></html>");
    const BrowserAnswer answer = browser_.Query(server_.Url("/referring"), {"p"});
    ASSERT_EQ(answer.Failure, "");
    // In document order, html, head, meta, link, script and body take places 0 to 5, so {6} is the
    // one "here" paragraph. A paragraph appended by the page's script would add a later place.
    EXPECT_EQ(answer.Found, std::vector<BrowserMatches>{std::vector<int>{6}});
    // The wait gives late requests for referenced resources, or for the refresh target, time to
    // reach the server before hits are counted.
    QTest::qWait(500);
    // Only /referring may be asked for: no stylesheet, script, picture, frame, object, link or
    // refresh target.
    EXPECT_EQ(server_.TotalHits(), 1);
    EXPECT_EQ(server_.Hits("/referring"), 1);
}

// The compositions that stand in for selectors this engine lacks, against the engine's own matching
// of selectors that pick the same elements on the page of lists.
TEST_F(SelectorOracle, CompositionsPickWhatTheEngineDoes) {
    // Builds probes on the class attribute with the given operator and text, leaving the first
    // argument empty.
    const auto attribute = [](const std::string& op, const std::string& text) {
        return CaseSensitiveProbe({}, "[class]", "class", op, text);
    };
    // Each native selector should pick exactly what its composition picks on the lists page. For
    // example, the dl holds dt dd dt dd dd, so "dd followed by dd" is only the fourth child. No dt
    // is followed by a dt, which is why "dt:not(*)", matching nothing, stands beside that probe.
    const struct {
        const char* native;
        SelectorProbe composed;
    } cases[] = {
        {"li:nth-child(2n+1)", NthOfProbe("li", {}, 2, 1, "*", false)},
        {"li:nth-last-child(-n+2)", NthOfProbe("li", {}, -1, 2, "*", true)},
        {"p:nth-child(3)", NthOfProbe("p", {}, 0, 3, "*", false)},
        {"*:nth-last-child(n+4)", NthOfProbe("*", {}, 1, 4, "*", true)},
        {"li:nth-child(-2n+5)", NthOfProbe("li", {}, -2, 5, "*", false)},
        {"[class=b]", attribute("=", "b")},
        {"[class~=a]", attribute("~=", "a")},
        {"[class~='']", attribute("~=", "")},
        {"[class~='b a']", attribute("~=", "b a")},
        {"[class|=x]", attribute("|=", "x")},
        {"[class^=b]", attribute("^=", "b")},
        {"[class$=' a']", attribute("$=", " a")},
        {"[class*=' ']", attribute("*=", " ")},
        {"[class^='']", attribute("^=", "")},
        {"ul.top", HasProbe("ul", ">", "li.c")},
        {"ul.top > li:nth-child(2), ul.menu:not(.top) > li:first-child, ol > li.b",
         HasProbe("li", " ", "ul li")},
        {"section", HasProbe("section", " ", "article > p + p")},
        {"dd:nth-child(4)", HasProbe("dd", "+", "dd")},
        {"dt", HasProbe("dt", "~", "dd")},
        {"dt:not(*)", HasProbe("dt", "+", "dt")},
    };
    const std::vector<OraclePage> pages = OraclePages();
    const auto lists = std::find_if(pages.begin(), pages.end(), [](const OraclePage& page) {
        return page.Name == "siblings and lists";
    });
    ASSERT_NE(lists, pages.end());
    server_.SetBody("/lists", lists->Markup);
    QJsonArray queries;
    for (const auto& each : cases) {
        QJsonObject composed = each.composed.Query.toObject();
        // The css entry is dropped, so the engine answers from the rest of the composed query.
        composed.remove(QStringLiteral("css"));
        queries.append(QString::fromLatin1(each.native));
        // Native and composed alternate, so Found[2i] and Found[2i+1] form each pair.
        queries.append(composed);
    }
    const BrowserAnswer answer = browser_.Query(server_.Url("/lists"), queries);
    ASSERT_EQ(answer.Failure, "");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].native);
        const BrowserMatches& native = answer.Found[2 * i];
        // The native answer must be a list of places; otherwise two equal reasons could pass as
        // agreement.
        ASSERT_TRUE(std::holds_alternative<std::vector<int>>(native));
        EXPECT_EQ(answer.Found[2 * i + 1], native);
    }
}

} // namespace
} // namespace zelmox::test

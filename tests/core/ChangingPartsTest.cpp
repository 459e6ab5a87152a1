// "Find changing parts": the filters proposed from loads of one page a few seconds apart.
#include "core/filters/ChangingParts.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zelmox {
namespace {

using Texts = std::vector<std::string>;

constexpr const char* Address = "http://news.example/";

// The patterns of the kinds the cases meet.
const std::string Iso8601 =
    R"(\d{4}-\d{2}-\d{2}(?:[T ]\d{1,2}:\d{2}(?::\d{2}(?:[.,]\d+)?)?(?:Z|[+-]\d{2}:?\d{2})?)?)";
// Expected proposals embed these patterns as text, so any change to how ChangingParts spells a
// kind must be mirrored here.
const std::string TimeOfDay = R"(\d{1,2}:\d{2}(?::\d{2}(?:\.\d+)?)?(?: ?[AaPp][Mm])?)";

// A page whose parts the cases vary.
std::string Page(const std::string& stamp, const std::string& teaser, const std::string& quote,
                 const std::string& visitors = "1200") {
    // Only the stamp, teaser, quote and visitor count vary; the teaser has a div with two classes
    // that a proposal can name, while the quote is bare text in the main div with no element of
    // its own.
    return "<html><body><div id=main><h1>News</h1><p>Built at " + stamp + " by web1</p>" +
           "<p>First story of the day.</p><div class=\"teaser box\"><h2>Featured</h2><p>" + teaser +
           "</p></div>Quote: " + quote + "<p>Visitors: " + visitors +
           "</p><p>Second story.</p><p>Third story.</p></div></body></html>";
}

// A page whose stamp sits in a small block of its own.
std::string Meta(const std::string& stamp) {
    // The meta block holds two of the page's five lines.
    return "<div class=meta><p>Built at " + stamp + " by web1</p><p>Edition one</p></div>" +
           "<p>a</p><p>b</p><p>c</p>";
}

// Proposals are judged by the visible text the filters leave.
std::string TextOf(const std::string& page, const TextFilters& filters) {
    return FilteredVisibleText(page, {}, Address, filters).Text;
}

TEST(ChangingPartsTest, ProposalsHideWhatChangesAndAreFiltersThatParse) {
    const struct {
        const char* name;
        Texts loads;
        TextFilters filters;
        FilterProposals expected;
    } cases[] = {
        {"agreeing loads",
         {Page("9:05", "A", "Q"), Page("9:05", "A", "Q")},
         {},
         {{}, {}, true, {}}},
        {"time stamp within a line",
         {Page("2024-05-01 9:05", "A", "Q"), Page("2024-05-01 9:06", "A", "Q"),
          Page("2024-05-01 10:17", "A", "Q")},
         {},
         {{}, {"at " + Iso8601 + " by"}, true, {}}},
        // The pattern found between the first two loads hides the third's stamp too: the block
        // that holds the stamp is not left out for it.
        {"one pattern for three loads",
         {Meta("9:05"), Meta("9:06"), Meta("9:17")},
         {},
         {{}, {"at " + TimeOfDay + " by"}, true, {}}},
        {"rotating block and a counter",
         {Page("9:05", "Owls at night", "Q", "1200"), Page("9:05", "New curator", "Q", "1201"),
          Page("9:05", "Summer hours", "Q", "1305")},
         {},
         {{"div.teaser.box"}, {"Visitors\\: \\d+$"}, true, {}}},
        {"a change no element or pattern can hold",
         {Page("9:05", "A", "Carpe diem"), Page("9:05", "A", "Festina lente")},
         {},
         {{}, {}, false, {"Quote: Carpe diem", "Quote: Festina lente"}}},
        {"only within the region",
         {Page("9:05", "Owls", "Carpe diem"), Page("9:05", "Bats", "Festina lente")},
         {"div.teaser", "", {}, false},
         {{}, {}, false, {"Owls", "Bats"}}},
        {"added to the filters given",
         {Page("9:05", "Owls", "Q", "1"), Page("9:05", "Bats", "Q", "2")},
         {"", "h1", {"Built at"}, false},
         {{"div.teaser.box"}, {"Visitors\\: \\d+$"}, true, {}}},
    };
    // For each case the proposals must match, must parse once merged into the given filters, and
    // must be called settled exactly when they make every load read alike.
    for (const auto& c : cases) {
        const FilterProposals found = FindChangingParts(c.loads, {}, Address, c.filters);
        EXPECT_EQ(found.Exclude, c.expected.Exclude) << c.name;
        EXPECT_EQ(found.Ignore, c.expected.Ignore) << c.name;
        EXPECT_EQ(found.Settled, c.expected.Settled) << c.name;
        EXPECT_EQ(found.Differing, c.expected.Differing) << c.name;
        const TextFilters applied = WithProposals(c.filters, found);
        EXPECT_EQ(FiltersError(applied), "") << c.name;
        bool equal = true;
        for (const std::string& load : c.loads) {
            // Every load is compared with the first, so one differing load makes equal false.
            equal = equal && TextOf(load, applied) == TextOf(c.loads[0], applied);
        }
        EXPECT_EQ(equal, found.Settled) << c.name;
    }
}

// Three loads vary the stamp, the teaser and the counter; a fourth page that changes all three
// again must read the same, while the changes below must still show.
TEST(ChangingPartsTest, RealChangesStillShowThroughTheProposals) {
    const Texts loads = {Page("9:05", "Owls", "Q", "10"), Page("9:06", "Bats", "Q", "11"),
                         Page("9:07", "Cats", "Q", "12")};
    const FilterProposals found = FindChangingParts(loads, {}, Address, {});
    ASSERT_TRUE(found.Settled);
    const TextFilters applied = WithProposals({}, found);
    const std::string now = TextOf(Page("9:30", "Dogs", "Q", "99"), applied);
    EXPECT_EQ(now, TextOf(loads[0], applied));
    // A change on the stamp's line beside the stamp, and one elsewhere on the page.
    EXPECT_NE(TextOf(Page("9:30 by web2 and", "Dogs", "Q", "99"), applied), now);
    EXPECT_NE(TextOf(Page("9:30", "Dogs", "Unquote", "99"), applied), now);
    // The counter pattern ends at the line end, so "Visitors: 99 today" no longer matches and the
    // line shows.
    EXPECT_NE(TextOf(Page("9:30", "Dogs", "Q", "99 today"), applied), now);
}

// The text that sites change at every load, kind by kind, on a line between lines that stay: the
// proposals make the loads agree with one pattern, and the words around the token still count.
TEST(ChangingPartsTest, EachVolatileKindEndsWithLoadsThatAgree) {
    const struct {
        const char* kind;
        Texts values;
    } cases[] = {
        {"decimal", {"1200", "1201", "98"}},
        {"number with separators", {"1,234,567", "1,234,601", "999"}},
        {"hex token", {"5f3a9c0b", "a1b2c3d4", "0b71de99"}},
        {"base64 token",
         {"dGhpcyBpcyBhIHRva2Vu9w==", "Zm9vYmFyYmF6cXV1eDE2", "c2Vzc2lvbi10b2tlbi0x"}},
        {"UUID",
         {"123e4567-e89b-12d3-a456-426614174000", "9b2f1c7e-0d4a-4f5e-8a6b-3c2d1e0f9a8b",
          "00000000-0000-4000-8000-000000000000"}},
        {"ISO 8601", {"2026-12-13T19:08:48Z", "2026-12-14T07:00:01+01:00", "2027-01-01"}},
        {"RFC 1123",
         {"Sun, 13 Dec 2026 19:08:48 GMT", "Mon, 14 Dec 2026 07:00:01 GMT",
          "Fri, 01 Jan 2027 00:00:00 GMT"}},
        {"month day, year", {"Dec 13, 2026", "Dec 14, 2026", "Jan 2, 2027"}},
        {"day.month.year", {"13.12.2026", "14.12.2026", "2.1.2027"}},
        {"relative time", {"3 minutes ago", "an hour ago", "12 hours ago"}},
        {"time of day", {"9:05", "10:17:44", "7:05 PM"}},
    };
    // The desk and story words let a check change text beside the token and on another line.
    const auto page = [](const std::string& value, const std::string& desk = "desk",
                         const std::string& story = "First story.") {
        return "<html><body><h1>Daily news</h1><p>" + story + "</p><p>Updated " + value +
               " by the " + desk + "</p><p>Second story.</p></body></html>";
    };
    for (const auto& c : cases) {
        Texts loads;
        for (const std::string& value : c.values) {
            loads.push_back(page(value));
        }
        const FilterProposals found = FindChangingParts(loads, {}, Address, {});
        EXPECT_TRUE(found.Settled) << c.kind;
        EXPECT_TRUE(found.Differing.empty()) << c.kind;
        EXPECT_TRUE(found.Exclude.empty()) << c.kind;
        // Three values of one kind, often of differing lengths such as 1200 and 98, must end in a
        // single pattern.
        EXPECT_EQ(found.Ignore.size(), 1u) << c.kind;
        const TextFilters applied = WithProposals({}, found);
        const std::string quiet = TextOf(loads[0], applied);
        for (const std::string& load : loads) {
            EXPECT_EQ(TextOf(load, applied), quiet) << c.kind;
        }
        // Changing words beside the token on its own line must still count as a change.
        EXPECT_NE(TextOf(page(c.values[1], "night desk"), applied), quiet) << c.kind;
        // A change on a line away from the token must count as well.
        EXPECT_NE(TextOf(page(c.values[1], "desk", "Other story."), applied), quiet) << c.kind;
    }
}

// Words are not tokens, even of hex letters alone, nor is part of a word: a page whose words
// change changed.
TEST(ChangingPartsTest, WordsThatChangeAreNoVolatileText) {
    // Words made only of hex letters, version strings and words with digits attached are no
    // tokens, so no pattern may be proposed.
    const std::pair<const char*, const char*> cases[] = {
        {"decade", "facade"},
        {"internationalisation", "standardisationsbody"},
        {"v1.4.2", "v1.5.0"},
        {"Build1234", "Build1235"},
    };
    for (const auto& [before, after] : cases) {
        const auto page = [](const std::string& word) {
            return "<html><body><p>Steady one</p><p>Steady two</p><p>Status: " + word +
                   " today</p></body></html>";
        };
        const FilterProposals found =
            FindChangingParts({page(before), page(after)}, {}, Address, {});
        // On failure the patterns found are printed beside the pair.
        EXPECT_TRUE(found.Ignore.empty()) << before << " " << testing::PrintToString(found.Ignore);
    }
}

// A block that rotates is left out by its class only while it holds less than half of the lines
// of each load: more would hide the changes the watch is for.
TEST(ChangingPartsTest, LeavesOutARotatingBlockOnlyBelowHalfThePage) {
    // Steady lines come first, then an aside of class promo holding the rotating lines.
    const auto page = [](int steadyLines, const std::vector<std::string>& block) {
        std::string html = "<html><body>";
        for (int i = 0; i < steadyLines; ++i) {
            html += "<p>Steady line " + std::to_string(i) + "</p>";
        }
        html += "<aside class=promo>";
        for (const std::string& line : block) {
            html += "<p>" + line + "</p>";
        }
        return html + "</aside></body></html>";
    };
    const struct {
        int steady;
        std::vector<std::string> first;
        std::vector<std::string> second;
        bool leftOut;
    } cases[] = {
        {3, {"Owls at night", "Meet them"}, {"New curator", "Say hello"}, true},
        {2, {"Owls at night", "Meet them"}, {"New curator", "Say hello"}, false},
        {2, {"Owls at night", "Meet them"}, {"New curator"}, false},
        {2, {"Owls at night"}, {"New curator", "Say hello", "Bring a friend"}, false},
        {3, {"Owls at night"}, {"New curator", "Say hello", "Bring a friend"}, false},
        {4, {"Owls at night"}, {"New curator", "Say hello", "Bring a friend"}, true},
    };
    for (const auto& c : cases) {
        const Texts loads = {page(c.steady, c.first), page(c.steady, c.second)};
        const FilterProposals found = FindChangingParts(loads, {}, Address, {});
        const std::string name = std::to_string(c.steady) + " steady lines, " +
                                 std::to_string(c.first.size()) + " and " +
                                 std::to_string(c.second.size()) + " rotating";
        EXPECT_EQ(found.Exclude, c.leftOut ? Texts{"aside.promo"} : Texts{}) << name;
        // Settled follows leftOut: when the aside stays, the loads still differ.
        EXPECT_EQ(found.Settled, c.leftOut) << name;
    }
}

} // namespace
} // namespace zelmox

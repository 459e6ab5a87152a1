// "Find changing parts": the filters proposed from loads of one page a few seconds apart.
#include "core/filters/ChangingParts.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zelmox {
namespace {

using Texts = std::vector<std::string>;

constexpr const char* Address = "http://news.example/";

// A page whose parts the cases vary.
std::string Page(const std::string& stamp, const std::string& teaser, const std::string& quote,
                 const std::string& visitors = "1200") {
    return "<html><body><div id=main><h1>News</h1><p>Built at " + stamp + " by web1</p>" +
           "<p>First story of the day.</p><div class=\"teaser box\"><h2>Featured</h2><p>" + teaser +
           "</p></div><p>Quote: " + quote + "</p><p>Visitors: " + visitors +
           "</p><p>Second story.</p><p>Third story.</p></div></body></html>";
}

// A page whose stamp sits in a small block of its own.
std::string Meta(const std::string& stamp) {
    return "<div class=meta><p>Built at " + stamp + " by web1</p><p>Edition one</p></div>" +
           "<p>a</p><p>b</p><p>c</p>";
}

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
        {"agreeing loads", {Page("9:05", "A", "Q"), Page("9:05", "A", "Q")}, {}, {{}, {}, true}},
        {"time stamp within a line",
         {Page("2024-05-01 9:05", "A", "Q"), Page("2024-05-01 9:06", "A", "Q"),
          Page("2024-05-01 10:17", "A", "Q")},
         {},
         {{}, {"at \\d+\\-\\d+\\-\\d+\\ \\d+\\:\\d+ by"}, true}},
        // The pattern found between the first two loads hides the third's stamp too: the block
        // that holds the stamp is not left out for it.
        {"one pattern for three loads",
         {Meta("9:05"), Meta("9:06"), Meta("9:17")},
         {},
         {{}, {"at \\d+\\:\\d+ by"}, true}},
        {"rotating block and a counter",
         {Page("9:05", "Owls at night", "Q", "1200"), Page("9:05", "New curator", "Q", "1201"),
          Page("9:05", "Summer hours", "Q", "1305")},
         {},
         {{"div.teaser.box"}, {"Visitors\\: \\d+$"}, true}},
        {"a change no element or pattern can hold",
         {Page("9:05", "A", "Carpe diem"), Page("9:05", "A", "Festina lente")},
         {},
         {{}, {}, false}},
        {"only within the region",
         {Page("9:05", "Owls", "Carpe diem"), Page("9:05", "Bats", "Festina lente")},
         {"div.teaser", "", {}, false},
         {{}, {}, false}},
        {"added to the filters given",
         {Page("9:05", "Owls", "Q", "1"), Page("9:05", "Bats", "Q", "2")},
         {"", "h1", {"Built at"}, false},
         {{"div.teaser.box"}, {"Visitors\\: \\d+$"}, true}},
    };
    for (const auto& c : cases) {
        const FilterProposals found = FindChangingParts(c.loads, {}, Address, c.filters);
        EXPECT_EQ(found.Exclude, c.expected.Exclude) << c.name;
        EXPECT_EQ(found.Ignore, c.expected.Ignore) << c.name;
        EXPECT_EQ(found.Settled, c.expected.Settled) << c.name;
        const TextFilters applied = WithProposals(c.filters, found);
        EXPECT_EQ(FiltersError(applied), "") << c.name;
        bool equal = true;
        for (const std::string& load : c.loads) {
            equal = equal && TextOf(load, applied) == TextOf(c.loads[0], applied);
        }
        EXPECT_EQ(equal, found.Settled) << c.name;
    }
}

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
    EXPECT_NE(TextOf(Page("9:30", "Dogs", "Q", "99 today"), applied), now);
}

} // namespace
} // namespace zelmox

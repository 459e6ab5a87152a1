// The line that names a visible-text watch's filters before its differences.
#include "app/ScanDifferences.h"
#include "core/list/Watch.h"

#include <gtest/gtest.h>

namespace zelmox::test {
namespace {

TEST(FiltersLineTest, NamesEachFilterThatApplies) {
    struct Case {
        std::string Region;
        std::string Exclude;
        std::vector<std::string> Ignore;
        int LinkTargets;
        std::string Line;
    };
    // Parts are joined by "; ", the count of ignore patterns takes a plural from two on, and link
    // targets are named for any nonzero value.
    const Case cases[] = {
        {"", "", {}, 0, "Filters: none\n"},
        {"main, #news", "", {}, 0, "Filters: watch only main, #news\n"},
        {"", ".ad", {"a"}, 0, "Filters: leave out .ad; ignore 1 pattern\n"},
        {"", "", {"a", "b"}, 1, "Filters: ignore 2 patterns; link targets\n"},
        {"div[title=\"\x1b[2J\"]", "", {}, 0, "Filters: watch only div[title=\"\\x1b[2J\"]\n"},
    };
    for (const Case& test : cases) {
        TWatch watch;
        // The line names the filters of a visible-text watch, so each case uses that scan type.
        watch.ScanType = ScanVisibleText;
        watch.Region = test.Region;
        watch.Exclude = test.Exclude;
        watch.Ignore = test.Ignore;
        watch.LinkTargets = test.LinkTargets;
        EXPECT_EQ(FiltersLine(watch), test.Line);
    }
}

} // namespace
} // namespace zelmox::test

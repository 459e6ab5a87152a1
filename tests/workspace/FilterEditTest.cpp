// Editing only the filters of a visible-text watch: the next scan reports a change only when the
// page changed.
#include "FakeClock.h"
#include "PageServer.h"
#include "TempDir.h"
#include "WorkspacePaths.h"
#include "core/filters/FilteredText.h"
#include "core/rules/ScanRules.h"
#include "workspace/Workspace.h"

#include <QSignalSpy>
#include <algorithm>
#include <gtest/gtest.h>

namespace zelmox::test {
namespace {

// The time paragraph changes between builds and the story is the content. The aside sits outside
// main, so a region of "main" drops it.
std::string Page(const std::string& time, const std::string& story) {
    return "<html><body><main><p>Built at " + time + "</p><p>" + story +
           "</p></main><aside>Offer of the day</aside></body></html>";
}

class FilterEditTest : public ::testing::Test {
protected:
    // dir and clock are declared before workspace, so both exist when its constructor uses them.
    FilterEditTest() : workspace(WorkspacePaths(dir), {&clock}) {}

    void SetUp() override { ASSERT_TRUE(server.Started()); }

    TempDir dir;
    FakeClock clock;
    PageServer server;
    Workspace workspace;
};

TEST_F(FilterEditTest, AnEditOfTheFiltersAloneIsNoChange) {
    const struct {
        const char* name;
        TextFilters edited;
        std::string servedNext;
        bool changed;
    } cases[] = {
        {"left out, page the same", {"", "aside", {}, false}, Page("9:05", "Owls"), false},
        {"region, page the same", {"main", "", {}, false}, Page("9:05", "Owls"), false},
        {"a pattern hides what changed since",
         {"", "", {"at \\d+:\\d+"}, false},
         Page("9:06", "Owls"),
         false},
        {"the page changed past the filters", {"", "aside", {}, false}, Page("9:05", "Bats"), true},
    };
    // Each case gets its own path and watch, so one case's page edits reach no other case.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const std::string path = "/page" + std::to_string(i);
        server.SetBody(path, Page("9:05", "Owls"));
        TWatch watch;
        watch.Address = server.Url(path);
        watch.ScanType = ScanVisibleText;
        QSignalSpy added(&workspace, &Workspace::AddFinished);
        ASSERT_TRUE(workspace.AddWatch(watch).Ok);
        ASSERT_TRUE(added.wait(10000)) << c.name;
        // The added watch is the last row of tab 0.
        const int row = workspace.Model().Tab(0).RowCount() - 1;

        TWatch edited = workspace.Model().Tab(0).Row(row).Object.Watch;
        edited.Region = c.edited.Region;
        edited.Exclude = c.edited.Exclude;
        edited.Ignore = c.edited.Ignore;
        // Only the filters differ from the stored watch; the page has not changed yet.
        ASSERT_TRUE(workspace.EditWatch(0, row, edited).Ok) << c.name;
        server.SetBody(path, c.servedNext);
        QSignalSpy finished(&workspace, &Workspace::ScanFinished);
        // ScanAll also rescans the earlier cases' watches, but only this row's change is checked.
        ASSERT_TRUE(workspace.ScanAll().Ok);
        ASSERT_TRUE(finished.wait(10000)) << c.name;

        const std::vector<RowPlace>& changes = workspace.ScanChanges();
        // The "at \d+:\d+" pattern hides "9:05" becoming "9:06". "Owls" becoming "Bats" is not
        // excluded by "aside", so it is the one change reported.
        EXPECT_EQ(std::find(changes.begin(), changes.end(), RowPlace{0, row}) != changes.end(),
                  c.changed)
            << c.name;
    }
}

} // namespace
} // namespace zelmox::test

// What scans keep in the history: every fetched page that differs from the last kept, and no
// change for a page that came back to a version kept lately, when the watch asks for it.
#include "EngineTestSupport.h"
#include "core/snapshots/SqliteDatabase.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace zelmox::test {
namespace {

class HistoryScanTest : public ScanTest {
protected:
    std::string Kept(const TWatch& watch) {
        std::string shown;
        for (const StoredVersion& version : rig.Snapshots.Versions(watch)) {
            shown += (shown.empty() ? "" : ",") + rig.Snapshots.Read(watch, version.Number).value();
        }
        return shown;
    }
};

TEST_F(HistoryScanTest, APageBackToARecentVersionIsNoChangeWhenTheWatchSaysSo) {
    struct Case {
        const char* Name;
        std::int32_t ScanType;
        std::int32_t SeenBefore;
        std::vector<std::string> Pages;
        int Changes;
        int SeenLines;
        std::string Kept;
    };
    const std::vector<Case> cases = {
        {"off: every flip is a change", ScanEntireFile, 0, {"B", "A", "B"}, 3, 0, "A,B,A,B"},
        {"flips between two states", ScanEntireFile, 2, {"B", "A", "B", "A"}, 1, 2, "A,B,A,B,A"},
        {"older than the versions looked at", ScanEntireFile, 1, {"B", "C", "A"}, 3, 0, "A,B,C,A"},
        // The size rule sees no change in a page of the same length; it is kept all the same.
        {"kept without a change", ScanSizeComparison, 2, {"B", "CC", "B"}, 1, 1, "A,B,CC,B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = "/flip" + std::to_string(&c - cases.data());
        const int row = AddPage(path, c.ScanType, "A");
        rig.Watch(0, row).SeenBefore = c.SeenBefore;
        rig.Snapshots.WriteInitial(rig.Watch(0, row), "A");
        int changes = 0;
        int seen = 0;
        for (std::size_t i = 0; i < c.Pages.size(); ++i) {
            server.SetBody(path, c.Pages[i]);
            ScanAt(static_cast<int>(i));
            for (const std::string& line : rig.Log.Lines()) {
                changes += line == "Change: " + server.Url(path) ? 1 : 0;
                seen += line == "Seen before: " + server.Url(path) ? 1 : 0;
            }
        }
        EXPECT_EQ(changes, c.Changes);
        EXPECT_EQ(seen, c.SeenLines);
        EXPECT_EQ(Kept(rig.Watch(0, row)), c.Kept);
        rig.Watch(0, row).Manual = 1;
    }
}

// Versions are kept on the store's own thread while the scan goes on: a save that fails there is
// still logged and counted before the scan ends, the last row's too.
TEST_F(HistoryScanTest, AFailedVersionSaveIsToldBeforeTheScanEnds) {
    const std::vector<std::string> paths = {"/one", "/two"};
    for (const std::string& path : paths) {
        rig.Snapshots.WriteInitial(rig.Watch(0, AddPage(path, ScanEntireFile, "A")), "A");
        server.SetBody(path, "B");
    }
    {
        SqliteDatabase database(rig.DataFolder + SnapshotHistory::FileName, false);
        ASSERT_TRUE(database.Execute("CREATE TRIGGER refuse BEFORE INSERT ON versions BEGIN "
                                     "SELECT RAISE(ABORT, 'disk is full'); END"));
    }

    ScanAt(1);

    const std::vector<std::string>& lines = rig.Log.Lines();
    const auto end = std::find(lines.begin(), lines.end(), "__end of log.");
    ASSERT_NE(end, lines.end());
    for (const std::string& path : paths) {
        const std::string failure =
            "Couldn't save: " + rig.DataFolder + server.Url(path) + " (history: disk is full)";
        EXPECT_NE(std::find(lines.begin(), end, failure), end) << failure;
    }
    EXPECT_GT(rig.Engine.SnapshotFailures(), 0);
}

} // namespace
} // namespace zelmox::test

// A watch added with its first fetch: the page's charset from the reply's header, and the add that
// keeps the watch whatever the fetch gives, as an import does.
#include "FakeClock.h"
#include "LocalHttpServer.h"
#include "TempDir.h"
#include "WorkspacePaths.h"
#include "core/rules/Digest.h"
#include "core/snapshots/Snapshot.h"
#include "workspace/Workspace.h"

#include <QSignalSpy>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace zelmox::test {
namespace {

class AddAsImportedTest : public ::testing::Test {
protected:
    // Workspace is built from the temporary folder's paths and the fake clock. dir and clock are
    // declared before it, so both exist when its constructor runs.
    AddAsImportedTest() : workspace(Paths(), {&clock}) {}

    SettingsPaths Paths() const { return WorkspacePaths(dir); }

    void SetUp() override {
        // Bytes that are UTF-8 for "Café", read as ISO-8859-1 because the header says so.
        server.Server().Get("/latin", [](const httplib::Request&, httplib::Response& reply) {
            // The ETag that the added watch must keep from its first fetch.
            reply.set_header("ETag", Etag);
            reply.set_content("<title>T</title><p>Caf\xc3\xa9</p>",
                              "text/html; charset=iso-8859-1");
        });
        ASSERT_TRUE(server.Start());
    }

    // Adds the watch by the operation and waits for its outcome.
    AddOutcome Added(const std::function<Result(TWatch)>& add, TWatch watch) {
        // The spy exists before the add, so an outcome signalled at once is still caught.
        QSignalSpy finished(&workspace, &Workspace::AddFinished);
        EXPECT_TRUE(add(std::move(watch)).Ok);
        EXPECT_TRUE(finished.wait(10000));
        // With no signal within 10 seconds, a default AddOutcome is returned.
        return finished.isEmpty() ? AddOutcome() : finished.at(0).at(0).value<AddOutcome>();
    }

    static constexpr const char* Etag = "\"latin-1\"";
    TempDir dir;
    FakeClock clock;
    LocalHttpServer server;
    Workspace workspace;
};

TEST_F(AddAsImportedTest, TheFirstDigestReadsThePageInTheCharsetOfItsHeader) {
    // Both the plain add and the add as imported must read the header's charset.
    const std::pair<const char*, std::function<Result(TWatch)>> operations[] = {
        {"add", [this](TWatch watch) { return workspace.AddWatch(std::move(watch)); }},
        {"add as imported",
         [this](TWatch watch) { return workspace.AddWatchAsImported(std::move(watch)); }},
    };
    for (const auto& [name, add] : operations) {
        TWatch watch;
        watch.Address = server.Url("/latin");
        watch.ScanType = ScanVisibleText;
        // Region "p" limits the digest to the paragraph, leaving the title out.
        watch.Region = "p";
        const AddOutcome outcome = Added(add, watch);
        ASSERT_TRUE(outcome.Added) << name;
        const TWatch& added = workspace.Model().Tab(0).Row(outcome.Row).Object.Watch;
        // The bytes C3 A9 read as ISO-8859-1 are two characters, Ã and ©, whose UTF-8 is C3 83 C2
        // A9. The digest is taken of that text.
        EXPECT_EQ(added.MD5, MD5Print(MD5String("Caf\xc3\x83\xc2\xa9"))) << name;
        EXPECT_EQ(added.ETag, Etag) << name << ": the first scan asks whether it changed";
    }
}

TEST_F(AddAsImportedTest, APageThatCannotBeFetchedIsKeptAsAManualWatch) {
    // No ScanType is set, so this watch keeps the default one.
    TWatch described;
    described.Address = server.Url("/latin");
    TWatch missing;
    missing.Address = server.Url("/missing");
    missing.ScanType = ScanVisibleText;
    const auto add = [this](TWatch watch) {
        return workspace.AddWatchAsImported(std::move(watch));
    };

    const AddOutcome fetched = Added(add, described);
    // Added in sequence: each call waits for its own outcome before the next add starts.
    const AddOutcome failed = Added(add, missing);

    EXPECT_TRUE(fetched.FailureReason.empty());
    EXPECT_EQ(workspace.Model().Tab(0).Row(fetched.Row).Object.Watch.Description, "T")
        << "the page's title, as the settings say by default";
    EXPECT_TRUE(failed.Added);
    // A failed fetch still adds the watch, with the HTTP status as its failure reason.
    EXPECT_EQ(failed.FailureReason, "HTTP 404 Not Found");
    const WatchRow& row = workspace.Model().Tab(0).Row(failed.Row);
    // The watch is switched to manual with an empty after-version but keeps its scan type.
    EXPECT_EQ(row.Object.Watch.Manual, 1);
    EXPECT_EQ(row.Object.Watch.AfterSize, 0);
    EXPECT_EQ(row.Object.Watch.ScanType, ScanVisibleText);
    // An after-snapshot file is still written for it.
    EXPECT_TRUE(std::filesystem::exists(
        SnapshotFileName(workspace.SnapshotFolder(), row.Object.Watch, SuffixAfter)));
    // Nothing is left running after the failure.
    EXPECT_FALSE(workspace.IsBusy());
}

} // namespace
} // namespace zelmox::test

// Snapshot files are replaced by name: a link planted at a snapshot's name is never written
// through, whether it leads to a file of the user's or to a name where nothing is.
#include "core/snapshots/SnapshotFiles.h"

#include "CoreTestUtil.h"
#include "TempDir.h"
#include "core/snapshots/Snapshot.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace zelmox {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

// Each test gets its own temporary folder with a "victim" file holding "keep" and a "nowhere" path
// that is never created, so a write through a link shows as a changed victim or a new nowhere.
class SnapshotFilesTest : public ::testing::Test {
protected:
    // The path of a watch's snapshot file for one suffix, named by the code under test inside the
    // test's folder.
    std::string Name(const TWatch& watch, std::string_view suffix) const {
        return SnapshotFileName(dir_.Folder(), watch, suffix);
    }

    // Plants links at the watch's names, to the user's file when it exists and else to a name
    // where nothing is.
    void PlantLinks(const TWatch& watch, bool toExistingFile) const {
        for (const std::string_view suffix : {SuffixOriginal, SuffixBefore, SuffixAfter}) {
            // create_symlink fails when the name is taken, so whatever an earlier round left there
            // is removed first.
            fs::remove(Name(watch, suffix));
            fs::create_symlink(toExistingFile ? victim_ : nowhere_, Name(watch, suffix));
        }
    }

    void ExpectNothingWrittenThrough() const {
        EXPECT_EQ(ReadFile(victim_), "keep");
        // A dangling link written through would create the file it names.
        EXPECT_FALSE(fs::exists(nowhere_));
    }

    void SetUp() override { WriteFile(victim_, "keep"); }

    test::TempDir dir_;
    const std::string victim_ = dir_.File("victim");
    const std::string nowhere_ = dir_.File("nowhere");
    // Two watches of different addresses, so their files have different names; renamed_ is where
    // carried-over copies go.
    const TWatch watch_ = test::MakeWatch("http://127.0.0.1/page").Watch;
    const TWatch renamed_ = test::MakeWatch("http://127.0.0.1/other").Watch;
};

TEST_F(SnapshotFilesTest, WritesReplaceLinksAtTheNames) {
    for (const bool toExistingFile : {false, true}) {
        PlantLinks(watch_, toExistingFile);
        // The "page\r\n" checked below shows that the initial write adds a line end to the
        // content.
        EXPECT_TRUE(WriteInitialSnapshots(dir_.Folder(), watch_, "page"));
        for (const std::string_view suffix : {SuffixOriginal, SuffixBefore, SuffixAfter}) {
            // symlink_status looks at the name itself, not a link's target, so a regular file here
            // proves the link was replaced rather than followed.
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Name(watch_, suffix))));
            EXPECT_EQ(ReadFile(Name(watch_, suffix)), "page\r\n");
        }
        ExpectNothingWrittenThrough();
    }
}

TEST_F(SnapshotFilesTest, AnOfflineImportLeavesTakenNamesAlone) {
    for (const bool toExistingFile : {false, true}) {
        PlantLinks(watch_, toExistingFile);
        // With empty content and the last argument true the call still succeeds, yet the original
        // name keeps its link.
        EXPECT_TRUE(WriteInitialSnapshots(dir_.Folder(), watch_, "", true));
        EXPECT_TRUE(fs::is_symlink(Name(watch_, SuffixOriginal)));
        ExpectNothingWrittenThrough();
    }
}

TEST_F(SnapshotFilesTest, RotationRenamesNamesNotTheirTargets) {
    for (const bool toExistingFile : {false, true}) {
        PlantLinks(watch_, toExistingFile);
        // An empty list of problems means the rotation went through.
        EXPECT_TRUE(RotateSnapshots(dir_.Folder(), watch_, "new").empty());
        // The link that stood at the after name now stands at the before name, still pointing
        // where it did: rotation renamed it rather than copying its target.
        EXPECT_EQ(fs::read_symlink(Name(watch_, SuffixBefore)),
                  toExistingFile ? victim_ : nowhere_);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Name(watch_, SuffixAfter))));
        // Rotated content is stored as given, without the line end the initial write adds.
        EXPECT_EQ(ReadFile(Name(watch_, SuffixAfter)), "new");
        ExpectNothingWrittenThrough();
    }
}

TEST_F(SnapshotFilesTest, CarriedOverCopiesAreNewFilesAndLinksAreNotCopied) {
    for (const bool toExistingFile : {false, true}) {
        // Later checks need watch_'s files in place, so a failed write stops the test here.
        ASSERT_TRUE(WriteInitialSnapshots(dir_.Folder(), watch_, "page"));
        PlantLinks(renamed_, toExistingFile);
        CarryOverSnapshots(dir_.Folder(), watch_, dir_.Folder(), renamed_);
        // renamed_ gets watch_'s after copy, written as a new file in place of the planted link.
        EXPECT_EQ(ReadFile(Name(renamed_, SuffixAfter)), "page\r\n");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Name(renamed_, SuffixAfter))));
        ExpectNothingWrittenThrough();
    }
    // An old name that is a link is not followed into a copy.
    fs::remove(Name(watch_, SuffixOriginal));
    fs::create_symlink(victim_, Name(watch_, SuffixOriginal));
    fs::remove(Name(renamed_, SuffixOriginal));
    CarryOverSnapshots(dir_.Folder(), watch_, dir_.Folder(), renamed_);
    // The original name must not exist even as a dangling link: the link at the old name was
    // neither followed nor copied.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Name(renamed_, SuffixOriginal))));
}

} // namespace
} // namespace zelmox

// The store behind every stored version: its three files as users and earlier versions expect
// them, the history beside them, and the rules that keep watches apart and the history bounded.
#include "core/snapshots/SnapshotStore.h"

#include "CoreTestUtil.h"
#include "FakeClock.h"
#include "TempDir.h"
#include "core/list/SectionModel.h"
#include "core/rules/Digest.h"
#include "core/snapshots/Snapshot.h"
#include "core/snapshots/SqliteDatabase.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace zelmox {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

// Tests share a temporary folder and a fake clock; cases that need a clean slate build their own
// folder and store.
class SnapshotStoreTest : public ::testing::Test {
protected:
    std::string File(const TWatch& watch, std::string_view suffix) const {
        return SnapshotFileName(dir_.Folder(), watch, suffix);
    }
    // The three files as "_x|_b|_a", a missing one as "-".
    std::string Files(const TWatch& watch) const {
        std::string shown;
        for (const std::string_view suffix : {SuffixOriginal, SuffixBefore, SuffixAfter}) {
            const std::string name = File(watch, suffix);
            shown += (shown.empty() ? "" : "|") + (fs::exists(name) ? ReadFile(name) : "-");
        }
        return shown;
    }
    // Every kept version's content, oldest first, joined by ",".
    std::string Kept(SnapshotStore& store, const TWatch& watch) const {
        std::string shown;
        // A listed version the store cannot read shows as "?".
        for (const StoredVersion& version : store.Versions(watch)) {
            shown += (shown.empty() ? "" : ",") + store.Read(watch, version.Number).value_or("?");
        }
        return shown;
    }

    test::TempDir dir_;
    test::FakeClock clock_;
    // The store asks for its folder through the callback and stamps each version with clock_'s
    // time.
    SnapshotStore store_{[this] { return dir_.Folder(); }, clock_};
    const TWatch watch_ = test::MakeWatch("http://127.0.0.1/page").Watch;
    const TWatch renamed_ = test::MakeWatch("http://127.0.0.1/other").Watch;
};

TEST_F(SnapshotStoreTest, OperationsKeepFilesAndHistoryInStep) {
    struct Case {
        const char* Name;
        std::function<void(SnapshotStore&, const TWatch&, const TWatch&)> Steps;
        std::string WatchFiles;
        std::string WatchKept;
        std::string RenamedFiles;
        std::string RenamedKept;
    };
    const std::vector<Case> cases = {
        {"write", [](SnapshotStore& s, const TWatch& w, const TWatch&) { s.WriteInitial(w, "A"); },
         "A\r\n|A\r\n|A\r\n", "A", "-|-|-", ""},
        {"rotate twice",
         [](SnapshotStore& s, const TWatch& w, const TWatch&) {
             // Each rotation moves the after copy to before and writes the new one, so the files
             // end "A\r\n|B|C" while the history holds all three contents.
             s.WriteInitial(w, "A");
             s.Rotate(w, "B");
             s.Rotate(w, "C");
         },
         "A\r\n|B|C", "A,B,C", "-|-|-", ""},
        {"keep without change",
         [](SnapshotStore& s, const TWatch& w, const TWatch&) {
             // Keep records history only and leaves the files alone; the second "B" repeats the
             // newest version and adds nothing, while going back to "A" is a new version, giving
             // "A,B,A".
             s.WriteInitial(w, "A");
             s.Keep(w, "A");
             s.Keep(w, "B");
             s.Keep(w, "B");
             s.Keep(w, "A");
         },
         "A\r\n|A\r\n|A\r\n", "A,B,A", "-|-|-", ""},
        {"carry over",
         [](SnapshotStore& s, const TWatch& w, const TWatch& r) {
             // CarryOver gives renamed_ copies of watch_'s files and history; renamed_ then
             // rotates on its own while watch_ stays at "B".
             s.WriteInitial(w, "A");
             s.Rotate(w, "B");
             s.CarryOver(w, r);
             s.Rotate(r, "C");
         },
         "A\r\n|A\r\n|B", "A,B", "A\r\n|B|C", "A,B,C"},
        {"scratch",
         [](SnapshotStore& s, const TWatch& w, const TWatch&) {
             s.WriteInitial(w, "A");
             SectionModel model;
             // The watch is put in the model that BeginScratch is given.
             model.Tab(0).AddWatchRow({false, 0, w, {}}, "0");
             ASSERT_TRUE(s.BeginScratch(model).Ok);
             s.Rotate(w, "B");
             // In scratch mode the store's own FileName points elsewhere, to a file holding "B",
             // while the real files stay "A\r\n" as the case expects.
             EXPECT_EQ(ReadFile(s.FileName(w, SuffixAfter)), "B");
         },
         "A\r\n|A\r\n|A\r\n", "", "-|-|-", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        test::TempDir dir;
        // A folder and store of its own per case, so no case sees another's files or history.
        SnapshotStore store([&dir] { return dir.Folder(); }, clock_);
        c.Steps(store, watch_, renamed_);
        // The same rendering as Files, but over this case's folder.
        const auto files = [&dir](const TWatch& w) {
            std::string shown;
            for (const std::string_view suffix : {SuffixOriginal, SuffixBefore, SuffixAfter}) {
                const std::string name = SnapshotFileName(dir.Folder(), w, suffix);
                shown += (shown.empty() ? "" : "|") + (fs::exists(name) ? ReadFile(name) : "-");
            }
            return shown;
        };
        EXPECT_EQ(files(watch_), c.WatchFiles);
        EXPECT_EQ(files(renamed_), c.RenamedFiles);
        if (!store.IsScratch()) {
            EXPECT_EQ(Kept(store, watch_), c.WatchKept);
            EXPECT_EQ(Kept(store, renamed_), c.RenamedKept);
        } else {
            EXPECT_TRUE(store.Versions(watch_).empty()) << "a scratch store keeps no history";
            SnapshotStore real([&dir] { return dir.Folder(); }, clock_);
            // A fresh store over the same folder still finds only the "A" written before scratch
            // began.
            EXPECT_EQ(Kept(real, watch_), "A") << "nor does it touch the real one";
        }
    }
}

TEST_F(SnapshotStoreTest, VersionsTellTimeSizeDigestAndOriginal) {
    // The checks below show Taken rendered as "year/month/day hour:minute.second".
    clock_.Set({2026, 12, 1, 8, 0, 0});
    store_.WriteInitial(watch_, "first");
    clock_.Set({2026, 12, 2, 9, 30, 5});
    store_.Rotate(watch_, "second!");
    const std::vector<StoredVersion> versions = store_.Versions(watch_);
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[0].Taken, "2026/12/01 08:00.00");
    EXPECT_TRUE(versions[0].Original);
    // Numbers start at 1, so the second version is 2.
    EXPECT_EQ(versions[1].Number, 2);
    EXPECT_EQ(versions[1].Taken, "2026/12/02 09:30.05");
    // The byte length of "second!".
    EXPECT_EQ(versions[1].Size, 7);
    EXPECT_EQ(versions[1].Digest, ContentDigest("second!"));
    EXPECT_FALSE(versions[1].Original);
    // Read gives no value for a number outside the kept ones, 0 and 3 here.
    EXPECT_FALSE(store_.Read(watch_, 0));
    EXPECT_FALSE(store_.Read(watch_, 3));
}

TEST_F(SnapshotStoreTest, RetentionDropsOldestButNeverTheOriginalOrTheNewest) {
    struct Case {
        const char* Name;
        // Read here as a count, a number of days and a size limit, each 0 meaning no limit.
        RetentionRules Rules;
        // The number of versions written, the original included.
        int Versions;
        // The day of the month each version after the original is taken on (December).
        std::string Kept;
    };
    const std::vector<Case> cases = {
        {"no limits", {0, 0, 0}, 5, "v0,v1,v2,v3,v4"},
        {"at the count", {5, 0, 0}, 5, "v0,v1,v2,v3,v4"},
        {"one past the count", {4, 0, 0}, 5, "v0,v2,v3,v4"},
        {"count of one keeps original and newest", {1, 0, 0}, 5, "v0,v4"},
        // Version n is taken on day n; today is day 20: 20 - 17 = 3 days back is kept.
        {"older than the days", {0, 17, 0}, 5, "v0,v3,v4"},
        {"every later version too old", {0, 1, 0}, 5, "v0,v4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        test::TempDir dir;
        SnapshotStore store([&dir] { return dir.Folder(); }, clock_);
        store.SetRetention(c.Rules);
        clock_.Set({2026, 12, 1, 12, 0, 0});
        store.WriteInitial(watch_, "v0");
        for (int n = 1; n < c.Versions; ++n) {
            // The original is taken on day 1, version n on day n and the last on day 20, where the
            // clock stays when the history is checked; with a count of 4, v1 is dropped as the
            // oldest that is not the original.
            clock_.Set({2026, 12, n == c.Versions - 1 ? 20 : n, 12, 0, 0});
            store.Keep(watch_, "v" + std::to_string(n));
        }
        EXPECT_EQ(Kept(store, watch_), c.Kept);
    }
}

TEST_F(SnapshotStoreTest, SizeLimitDropsTheOldestOfAllWatches) {
    // Only the size limit is set.
    store_.SetRetention({0, 0, 1});
    // Pages that do not compress: each about a third of the limit.
    std::string noise;
    // A fixed seed gives the same bytes every run; the top byte of each step of this linear
    // congruential sequence makes data that does not compress.
    std::uint32_t seed = 7;
    for (int i = 0; i < 3 * 350 * 1024; ++i) {
        seed = seed * 1664525 + 1013904223;
        noise += static_cast<char>(seed >> 24);
    }
    // About 350 KB per version.
    const std::size_t third = noise.size() / 3;
    store_.WriteInitial(watch_, noise.substr(0, third));
    store_.Keep(watch_, noise.substr(third, third));
    store_.Keep(watch_, noise.substr(2 * third, third));
    store_.WriteInitial(renamed_, "small");
    // Over the limit, watch_'s middle version goes, being the oldest that is neither an original
    // nor a newest; renamed_'s small original stays.
    store_.PruneToSize();
    const std::vector<StoredVersion> kept = store_.Versions(watch_);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_TRUE(kept[0].Original);
    // Read with number 2 now gives the newest chunk, so the kept versions' numbers close up after
    // a drop.
    EXPECT_EQ(store_.Read(watch_, 2), noise.substr(2 * third, third));
    EXPECT_EQ(store_.Versions(renamed_).size(), 1u);
}

// Watches stored by earlier versions have only their three files: those become their first
// versions, each distinct content once, the original without the line end added to its copy.
TEST_F(SnapshotStoreTest, ExistingFilesBecomeTheFirstVersions) {
    struct Case {
        const char* Name;
        const char* Original;
        const char* Before;
        const char* After;
        std::string Kept;
    };
    const std::vector<Case> cases = {
        {"never changed", "A\r\n", "A\r\n", "A\r\n", "A"},
        {"changed once", "A\r\n", "A\r\n", "B", "A,B"},
        {"changed twice or more", "A\r\n", "B", "C", "A,B,C"},
        {"changed back", "A\r\n", "B", "B", "A,B"},
        {"only the current copy", nullptr, nullptr, "C", "C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        test::TempDir dir;
        // A null entry leaves that file absent; "A\r\n" as the original shows the added line end
        // being taken off, giving "A".
        const char* contents[] = {c.Original, c.Before, c.After};
        const std::string_view suffixes[] = {SuffixOriginal, SuffixBefore, SuffixAfter};
        for (int i = 0; i < 3; ++i) {
            if (contents[i] != nullptr) {
                WriteFile(SnapshotFileName(dir.Folder(), watch_, suffixes[i]), contents[i]);
            }
        }
        // Built after the files exist, so the store finds a watch with files but no history yet.
        SnapshotStore store([&dir] { return dir.Folder(); }, clock_);
        EXPECT_EQ(Kept(store, watch_), c.Kept);
        // The first version counts as the original only when an original file was there.
        EXPECT_EQ(store.Versions(watch_).front().Original, c.Original != nullptr);
        store.Rotate(watch_, "D");
        // The existing files are taken in once only; the rotation then adds "D" alone.
        EXPECT_EQ(Kept(store, watch_), c.Kept + ",D") << "taken in once, before the rotation";
    }
}

// A second watch of an address, in this list or in another using the folder, gets copies of its
// own; the first keeps the design's name.
TEST_F(SnapshotStoreTest, NewWatchesNeverShareCopies) {
    // The file name a watch of this address gets when nothing else claims it.
    const std::string usual = ComputeAddressMD5(watch_);
    struct Case {
        const char* Name;
        std::function<void(SnapshotStore&, SectionModel&)> Before;
        bool Usual;
    };
    const std::vector<Case> cases = {
        {"nothing uses the name", [](SnapshotStore&, SectionModel&) {}, true},
        {"a watch of the list",
         [this](SnapshotStore&, SectionModel& model) {
             // A copy of the watch with Manual set, already in the list, holds the usual name.
             TWatch manual = watch_;
             manual.Manual = 1;
             model.Tab(0).AddWatchRow({false, 0, manual, {}}, "0");
         },
         false},
        {"another list's files",
         [this](SnapshotStore&, SectionModel&) { WriteFile(File(watch_, SuffixAfter), "theirs"); },
         false},
        {"another list's history only",
         [this](SnapshotStore& store, SectionModel&) {
             // Only the history names the address once its three files are removed.
             store.WriteInitial(watch_, "theirs");
             for (const std::string_view suffix : {SuffixOriginal, SuffixBefore, SuffixAfter}) {
                 fs::remove(File(watch_, suffix));
             }
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every case starts from an empty folder, history included, since dir_ is shared.
        for (const auto& entry : fs::directory_iterator(dir_.Folder())) {
            fs::remove(entry.path());
        }
        SnapshotStore store([this] { return dir_.Folder(); }, clock_);
        SectionModel model;
        c.Before(store, model);
        TWatch added = watch_;
        // ClaimCopies sets the new watch's file name after checking the model, the folder's files
        // and the history.
        store.ClaimCopies(added, model);
        EXPECT_EQ(added.AddressMD5 == usual, c.Usual);
        // Even a name other than the usual one stays digest text.
        EXPECT_TRUE(IsDigestText(added.AddressMD5));
        if (!c.Usual) {
            // With added now in the list, a third watch of the address must get a name distinct
            // from both.
            model.Tab(0).AddWatchRow({false, 0, added, {}}, "0");
            TWatch third = watch_;
            store.ClaimCopies(third, model);
            EXPECT_NE(third.AddressMD5, added.AddressMD5);
            EXPECT_NE(third.AddressMD5, usual);
        }
    }
}

TEST_F(SnapshotStoreTest, ADamagedOrForeignHistoryIsNeverWritten) {
    const std::string history = dir_.File(SnapshotHistory::FileName);
    for (const std::string& foreign :
         {std::string("not a database at all"), std::string("SQLite format 3") + '\0' + "junk"}) {
        WriteFile(history, foreign);
        SnapshotStore store([this] { return dir_.Folder(); }, clock_);
        EXPECT_TRUE(store.WriteInitial(watch_, "A")) << "the files are written all the same";
        EXPECT_TRUE(store.Rotate(watch_, "B").empty());
        EXPECT_EQ(Files(watch_), "A\r\n|A\r\n|B");
        // The reported problem contains "moved away" and no versions are kept, yet the foreign
        // file still holds its bytes, as the next check shows.
        EXPECT_NE(store.HistoryProblem().find("moved away"), std::string::npos);
        EXPECT_TRUE(store.Versions(watch_).empty());
        EXPECT_EQ(ReadFile(history), foreign);
    }
    // Another program's SQLite database.
    fs::remove(history);
    {
        // A valid SQLite database whose versions table is not the store's, so the store has to
        // tell it from its own.
        SqliteDatabase other(history, true);
        ASSERT_TRUE(other.Execute("CREATE TABLE versions(x); INSERT INTO versions VALUES(1)"));
    }
    const std::string before = ReadFile(history);
    SnapshotStore store([this] { return dir_.Folder(); }, clock_);
    store.Rotate(watch_, "C");
    EXPECT_FALSE(store.HistoryProblem().empty());
    EXPECT_EQ(ReadFile(history), before);
}

// The content of the n-th version the killed process hands over.
std::string KilledVersion(int n) {
    // 200000 x's with the first n + 1 characters set to letters cycling from a to z and n
    // appended: every n gives a distinct large page, and n = 2 starts "abc" and ends "x2".
    std::string page(200000, 'x');
    for (int i = 0; i <= n; ++i) {
        page[static_cast<std::size_t>(i) % page.size()] = static_cast<char>('a' + i % 26);
    }
    return page + std::to_string(n);
}

// A process killed while versions are on their way, packed or being written, leaves a consistent
// database that holds the versions in the order they were handed over, without a gap, and every
// one the store said it settled.
TEST_F(SnapshotStoreTest, AKillDuringSavesLeavesAConsistentHistory) {
    constexpr int MaxVersions = 200;
    // Settle after every hand-over, or let handed-over versions pile up unsettled.
    for (const bool settleEach : {true, false}) {
        SCOPED_TRACE(settleEach ? "settled one by one" : "handed over in batches");
        fs::remove(dir_.File(SnapshotHistory::FileName));
        // The child writes one byte per version through the pipe, so the parent can count what was
        // handed over.
        int pipes[2];
        ASSERT_EQ(::pipe(pipes), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipes[0]);
            // The child opens its own store with no limits, so retention drops nothing.
            SnapshotStore store([this] { return dir_.Folder(); }, clock_);
            store.SetRetention({0, 0, 0});
            for (int n = 0; n < MaxVersions; ++n) {
                store.Keep(watch_, KilledVersion(n));
                // Settle returns the failures; any failure ends the child before it reports the
                // version.
                if (settleEach && !store.Settle().empty()) {
                    ::_exit(1);
                }
                // Tells the parent this version is handed over (and settled, if asked).
                const char saved = 1;
                if (::write(pipes[1], &saved, 1) != 1) {
                    ::_exit(1);
                }
            }
            ::pause();
        }
        ::close(pipes[1]);
        int handed = 0;
        char byte = 0;
        // After 40 reports the child is killed while saves are still under way.
        while (handed < 40 && ::read(pipes[0], &byte, 1) == 1) {
            ++handed;
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Bytes written before the kill stay in the pipe; with both write ends closed, reading
        // stops at their end.
        while (::read(pipes[0], &byte, 1) == 1) {
            ++handed;
        }
        ::close(pipes[0]);

        {
            SqliteDatabase database(dir_.File(SnapshotHistory::FileName), false);
            EXPECT_EQ(database.QueryText("PRAGMA integrity_check"), "ok");
        }
        SnapshotStore store([this] { return dir_.Folder(); }, clock_);
        const std::vector<StoredVersion> versions = store.Versions(watch_);
        EXPECT_LE(static_cast<int>(versions.size()), MaxVersions);
        if (settleEach) {
            // When each save was settled before its report, every reported version must be there;
            // in batches later ones may be lost.
            EXPECT_GE(static_cast<int>(versions.size()), handed);
        }
        for (const StoredVersion& version : versions) {
            // Version k must hold the k-th page handed over, KilledVersion(k - 1), so a version
            // missing from the middle or out of order fails here.
            EXPECT_EQ(store.Read(watch_, version.Number), KilledVersion(version.Number - 1));
        }
    }
}

// Versions handed over from one thread while another asks the history: every question sees all
// that was handed over before it, and a failed save is told once, naming its watch.
TEST_F(SnapshotStoreTest, HandedOverVersionsAreSeenByWhatAsksNext) {
    // A question every fifth version, right after a hand-over, shows that answers wait for all
    // handed-over versions.
    for (int n = 1; n <= 20; ++n) {
        EXPECT_TRUE(store_.Keep(watch_, "page " + std::to_string(n)).empty());
        if (n % 5 == 0) {
            ASSERT_EQ(store_.Versions(watch_).size(), static_cast<std::size_t>(n));
            EXPECT_EQ(store_.Read(watch_, n), "page " + std::to_string(n));
            // SeenBefore finds the previous page with a limit of 2.
            EXPECT_TRUE(store_.SeenBefore(watch_, "page " + std::to_string(n - 1), 2));
        }
    }
    // Everything is settled before the history is changed underneath the store.
    EXPECT_TRUE(store_.Settle().empty());

    // The history made read-only under the writer: its next save fails.
    {
        // A second connection changes the history while the store still has it open.
        SqliteDatabase database(dir_.File(SnapshotHistory::FileName), false);
        // Every later insert into versions aborts with the message "disk is full".
        ASSERT_TRUE(database.Execute("CREATE TRIGGER refuse BEFORE INSERT ON versions BEGIN "
                                     "SELECT RAISE(ABORT, 'disk is full'); END"));
    }
    // Told by whichever call comes after the failure: the next hand-over, or the settling.
    std::vector<std::string> failures = store_.Keep(watch_, "page 21");
    for (auto told : {store_.Keep(renamed_, "other page"), store_.Settle()}) {
        failures.insert(failures.end(), told.begin(), told.end());
    }
    // Exactly two failures: the first names watch_'s address and the trigger's message, the second
    // names renamed_'s address.
    ASSERT_EQ(failures.size(), 2U);
    EXPECT_NE(failures[0].find(watch_.Address), std::string::npos);
    EXPECT_NE(failures[0].find("disk is full"), std::string::npos);
    EXPECT_NE(failures[1].find(renamed_.Address), std::string::npos);
    EXPECT_TRUE(store_.Settle().empty()) << "a failure is told once";
}

} // namespace
} // namespace zelmox

// The data file's guard and lock: a change on disk is told from none, and one list has one lock
// however it is reached.
#include "core/list/DataFileGuard.h"

#include "TempDir.h"
#include "core/list/DataFileLock.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace zelmox {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

// Gives the file a fixed whole second and puts the fraction only in the modification time, so a
// case can make two files agree in size and time down to the nanosecond.
void SetModified(const std::string& path, long nanoseconds) {
    // utimensat takes the access time first and the modification time second; the access time
    // keeps a zero fraction.
    const timespec times[2] = {{1'700'000'000, 0}, {1'700'000'000, nanoseconds}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

class DataFileGuardTest : public ::testing::Test {
protected:
    // Declared before list_ and other_, whose initialisers call dir_.File, so it is built first;
    // moving it below them would use it before it exists.
    test::TempDir dir_;
    const std::string list_ = dir_.File("list.zelmox");
    const std::string other_ = dir_.File("other.zelmox");
};

TEST_F(DataFileGuardTest, ChangesOnDiskAreToldFromNone) {
    const struct {
        const char* what;
        std::function<void(const std::string&, const std::string&)> change;
        std::string asked;
        bool changed;
    } cases[] = {
        {"nothing", [](auto&, auto&) {}, list_, false},
        {"another file's stamp", [](auto&, auto& other) { WriteFile(other, "BB"); }, other_, false},
        {"renamed into place with the same size and time",
         [](auto& list, auto& other) {
             // Writes the same four bytes and sets the same time as list_, so once it is renamed
             // over list_ the file differs only in itself, not in size or stamp.
             WriteFile(other, "BBBB");
             SetModified(other, 100);
             fs::rename(other, list);
         },
         list_, true},
        {"rewritten within the same second",
         [](auto& list, auto&) {
             WriteFile(list, "BBBB");
             SetModified(list, 200);
         },
         list_, true},
        // The status of a file moves on whatever a writer does to its times; the pause outlasts
        // the file system's clock step.
        {"rewritten with its old time put back",
         [](auto& list, auto&) {
             std::this_thread::sleep_for(std::chrono::milliseconds(20));
             WriteFile(list, "BBBB");
             // Puts back the remembered time, so neither size nor modification time shows the
             // rewrite.
             SetModified(list, 100);
         },
         list_, true},
    };
    // Each case starts again from the same state: list_ holds four bytes with a 100 ns fraction,
    // other_ holds two, and only list_ is remembered. The case that asks about other_ expects no
    // change, although other_ was rewritten after Remember.
    for (const auto& c : cases) {
        WriteFile(list_, "AAAA");
        SetModified(list_, 100);
        WriteFile(other_, "AA");
        DataFileGuard guard;
        guard.Remember(list_);
        c.change(list_, other_);
        EXPECT_EQ(guard.ChangedSinceRemembered(c.asked), c.changed) << c.what;
    }
}

// A zero wait makes Acquire report at once whether the lock is free. The scan lock taken through
// the link blocks a lock on the target. LockForSave on the target succeeds without taking a lock
// of its own. After UnlockAfterScan the lock can be had through the link.
TEST_F(DataFileGuardTest, AListReachedThroughALinkHasTheLockOfItsTarget) {
    const std::string link = dir_.File("link.zelmox");
    WriteFile(list_, "list");
    fs::create_symlink(list_, link);
    DataFileGuard guard;
    ASSERT_TRUE(guard.LockForScan(link));
    DataFileLock other;
    EXPECT_FALSE(other.Acquire(list_, std::chrono::milliseconds(0)));
    DataFileLock save;
    EXPECT_TRUE(guard.LockForSave(list_, save));
    EXPECT_FALSE(save.Held()) << "the scan's lock covers the save";
    guard.UnlockAfterScan();
    EXPECT_TRUE(other.Acquire(link, std::chrono::milliseconds(0)));
}

TEST_F(DataFileGuardTest, TheLockFileIsPrivateAndNeverALink) {
    const std::string lockFile = list_ + ".lock";
    // Masking with perms::all keeps only the nine permission bits, so set-id and sticky bits take
    // no part in the comparison.
    const auto mode = [&] { return fs::status(lockFile).permissions() & fs::perms::all; };
    const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    {
        // Each lock lives only inside its braces, so the next Acquire finds the lock file free
        // again.
        DataFileLock lock;
        ASSERT_TRUE(lock.Acquire(list_, std::chrono::milliseconds(0)));
        EXPECT_EQ(mode(), ownerOnly);
    }
    // One that an earlier version made readable to others.
    fs::permissions(lockFile, fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::add);
    {
        DataFileLock lock;
        ASSERT_TRUE(lock.Acquire(list_, std::chrono::milliseconds(0)));
        EXPECT_EQ(mode(), ownerOnly);
    }
    // A symbolic link now stands where the lock file goes and points at a file that does not
    // exist; Acquire must refuse it and must not create that target.
    fs::remove(lockFile);
    const std::string target = dir_.File("planted");
    fs::create_symlink(target, lockFile);
    DataFileLock lock;
    EXPECT_FALSE(lock.Acquire(list_, std::chrono::milliseconds(0)));
    EXPECT_NE(lock.Error().find("symbolic link"), std::string::npos) << lock.Error();
    EXPECT_FALSE(fs::exists(target));
}

} // namespace
} // namespace zelmox

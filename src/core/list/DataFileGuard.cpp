/*
 * Combines a lock held for a whole command, a lock per scan and a lock per save, so that each
 * operation takes a lock only when none already covers the same resolved file. Separately, it
 * remembers a stat stamp of the file taken when the file was last read or written. It compares
 * that stamp, and an acknowledged one, with the file on disk to tell whether it changed.
 */
#include "core/list/DataFileGuard.h"

#include "core/base/AtomicFile.h"

#include <sys/stat.h>

namespace zelmox {

namespace {

constexpr std::chrono::seconds SaveLockWait{1};

} // namespace

bool DataFileGuard::HoldForCommand(const std::string& path, std::chrono::milliseconds wait) {
    if (!commandLock_.Acquire(path, wait)) {
        error_ = commandLock_.Error();
        return false;
    }
    // Kept resolved, so that Covers matches the same file whether it is reached through a link or
    // through its target.
    commandPath_ = ResolveTarget(path);
    return true;
}

bool DataFileGuard::Covers(const std::string& path) const {
    const std::string target = ResolveTarget(path);
    return (commandLock_.Held() && target == commandPath_) ||
           (scanLock_.Held() && target == scanPath_);
}

bool DataFileGuard::LockForScan(const std::string& path) {
    UnlockAfterScan();
    // The lock from the previous scan is already released, so an uncovered path needs a fresh lock
    // that is taken without waiting.
    if (path.empty() || Covers(path)) {
        return true;
    }
    if (!scanLock_.Acquire(path, std::chrono::milliseconds(0))) {
        error_ = scanLock_.Error();
        return false;
    }
    scanPath_ = ResolveTarget(path);
    return true;
}

void DataFileGuard::UnlockAfterScan() {
    scanLock_.Release();
    scanPath_.clear();
}

bool DataFileGuard::LockForSave(const std::string& path, DataFileLock& saveLock) {
    if (Covers(path)) {
        return true;
    }
    // The lock lives in the caller's saveLock and is held for as long as the caller keeps that
    // object.
    if (!saveLock.Acquire(path, SaveLockWait)) {
        error_ = saveLock.Error();
        return false;
    }
    return true;
}

bool DataFileGuard::StampOf(const std::string& path, Stamp& stamp) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return false;
    }
    stamp = {status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
    return true;
}

void DataFileGuard::Remember(const std::string& path) {
    // When stat fails, the path is cleared, so ChangedSinceRemembered reports no change until the
    // next Remember.
    rememberedPath_ = StampOf(path, remembered_) ? path : std::string();
    acknowledged_ = {};
}

bool DataFileGuard::Differ(const Stamp& a, const Stamp& b) {
    const auto same = [](const timespec& x, const timespec& y) {
        return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec;
    };
    // A save by another program renames a new file into place; an editor may write in place.
    return a.Device != b.Device || a.Inode != b.Inode || a.Size != b.Size ||
           !same(a.Modified, b.Modified) || !same(a.StatusChanged, b.StatusChanged);
}

bool DataFileGuard::ChangedSinceRemembered(const std::string& path) const {
    Stamp now;
    if (path.empty() || path != rememberedPath_ || !StampOf(path, now)) {
        return false;
    }
    return Differ(now, remembered_);
}

void DataFileGuard::Acknowledge(const std::string& path) {
    acknowledged_ = {};
    // When stat fails, acknowledged_ keeps its default Size of -1, which differs from any stamped
    // file, so every change counts as news again.
    StampOf(path, acknowledged_);
}

bool DataFileGuard::ChangeIsNews(const std::string& path) const {
    Stamp now;
    return ChangedSinceRemembered(path) && StampOf(path, now) && Differ(now, acknowledged_);
}

} // namespace zelmox

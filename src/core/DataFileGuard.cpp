/*
 * Takes the data file's locks for a command, a scan and a save, and tells whether the file changed
 * on disk since it was last noted. The command and scan locks record the resolved target they
 * hold, so a later scan or save of that same file takes no second lock. Remember stores a stat
 * stamp that ChangedSinceRemembered compares with the file as it is now.
 */
#include "core/DataFileGuard.h"

#include "core/AtomicFile.h"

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
    commandPath_ = ResolveTarget(path);
    return true;
}

bool DataFileGuard::Covers(const std::string& path) const {
    const std::string target = ResolveTarget(path);
    return (commandLock_.Held() && target == commandPath_) ||
           (scanLock_.Held() && target == scanPath_);
}

bool DataFileGuard::LockForScan(const std::string& path) {
    // Any scan lock left from a previous scan is dropped first; an empty path, or a file already
    // held by either lock, needs no lock of its own.
    UnlockAfterScan();
    if (path.empty() || Covers(path)) {
        return true;
    }
    // Zero wait: a file locked elsewhere fails the scan at once instead of stalling it.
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
    // saveLock belongs to the caller, which releases it; this waits up to one second.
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
    // A file that cannot be stat'ed leaves no remembered path, so every later check reports no
    // change.
    rememberedPath_ = StampOf(path, remembered_) ? path : std::string();
}

bool DataFileGuard::ChangedSinceRemembered(const std::string& path) const {
    Stamp now;
    if (path.empty() || path != rememberedPath_ || !StampOf(path, now)) {
        return false;
    }
    const auto same = [](const timespec& a, const timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    // A save by another program renames a new file into place; an editor may write in place.
    return now.Device != remembered_.Device || now.Inode != remembered_.Inode ||
           now.Size != remembered_.Size || !same(now.Modified, remembered_.Modified) ||
           !same(now.StatusChanged, remembered_.StatusChanged);
}

} // namespace zelmox

#pragma once

#include "core/list/DataFileLock.h"

#include <ctime>
#include <string>
#include <sys/types.h>

namespace zelmox {

// Keeps a data file safe from other Zelmox programs working on it at the same time: it holds the
// file's lock while a scan changes the list and its snapshots, takes it for a save, and tells when
// the file was changed on disk since it was last read or written here. The window locks for each
// scan and save; a command-line run holds the lock from reading the file to saving it.
class DataFileGuard {
public:
    // Takes the lock on the path for as long as this guard lives, waiting up to `wait` while
    // another program holds it; scans and saves of the path are covered by it. False, with
    // Error(), when the wait ran out.
    bool HoldForCommand(const std::string& path, std::chrono::milliseconds wait);

    // For the length of a scan of the list read from the path; an empty path (a list never saved)
    // needs no lock. False, with Error(), when another program holds the file.
    bool LockForScan(const std::string& path);
    void UnlockAfterScan();

    // For a save to the path: true when the scan's lock covers it already or saveLock could be
    // taken (waiting up to a second).
    bool LockForSave(const std::string& path, DataFileLock& saveLock);

    const std::string& Error() const { return error_; }

    // The file as the window just read or wrote it.
    void Remember(const std::string& path);
    // Whether the file at the path is the remembered one and was replaced or changed since.
    bool ChangedSinceRemembered(const std::string& path) const;
    // The change on disk was seen and the list in memory kept: this version of the file is no
    // news any more (a save still asks).
    void Acknowledge(const std::string& path);
    // Whether the file changed since remembered, into a version not acknowledged.
    bool ChangeIsNews(const std::string& path) const;

private:
    struct Stamp {
        dev_t Device = 0;
        ino_t Inode = 0;
        off_t Size = -1;
        timespec Modified{};
        // Also moves when a writer puts the modification time back, which no writer can do here.
        timespec StatusChanged{};
    };
    static bool StampOf(const std::string& path, Stamp& stamp);
    static bool Differ(const Stamp& a, const Stamp& b);

    // Whether a lock of this guard covers the path already.
    bool Covers(const std::string& path) const;

    DataFileLock commandLock_;
    std::string commandPath_;
    DataFileLock scanLock_;
    std::string scanPath_;
    std::string error_;
    std::string rememberedPath_;
    Stamp remembered_;
    Stamp acknowledged_;
};

} // namespace zelmox

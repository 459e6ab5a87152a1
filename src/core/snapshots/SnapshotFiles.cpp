/*
 * Reads, writes and copies the three snapshot generations of a watch without going through a
 * symbolic link at their names. Every write goes through AtomicFile, which commits a new file over
 * the name. Reads and copies open with O_NOFOLLOW and accept only regular files.
 * WriteInitialSnapshots seeds all three generations, RotateSnapshots shifts "_a" to "_b" and
 * writes a new "_a", and CarryOverSnapshots copies the generations to the names of an edited
 * watch.
 */
#include "core/snapshots/SnapshotFiles.h"

#include "core/base/AtomicFile.h"
#include "core/snapshots/Snapshot.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelmox {

namespace {

// A rename that fails rather than replace an existing target.
bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
    // RENAME_NOREPLACE makes the existence check and the rename a single step, so a name created
    // in between is never overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // Any other errno, EEXIST included, is a real refusal. Only a kernel or file system without
    // the flag reaches the fallback.
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // A file system without the no-replace flag.
    return !NameTaken(to) && std::rename(from.c_str(), to.c_str()) == 0;
}

// An open file descriptor, closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return descriptor_; }

private:
    int descriptor_;
};

// The regular file at from, a link there not followed, copied to a new file renamed over to.
// Nothing is replaced when the copy cannot be made whole. False only when there was a file to
// copy and it could not be.
bool CopySnapshot(const std::string& from, const std::string& to) {
    // O_NOFOLLOW makes open fail on a link at from, and the check below treats that as nothing to
    // copy.
    const Descriptor source(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (source.Get() < 0 || ::fstat(source.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        // A missing source, a link or a non-regular file is not an error: nothing is copied and
        // the result is true.
        return true;
    }
    AtomicFile copy(to, FileRole::Snapshot);
    if (!copy.Open()) {
        return false;
    }
    std::array<char, 1 << 16> buffer{};
    for (;;) {
        const ssize_t got = ::read(source.Get(), buffer.data(), buffer.size());
        // Only at end of file is Commit reached. Every earlier return leaves the copy uncommitted.
        if (got == 0) {
            return copy.Commit();
        }
        // EINTR repeats the read. Any other error abandons the copy before Commit.
        if (got < 0 && errno != EINTR) {
            return false;
        }
        if (got > 0) {
            copy.Write({buffer.data(), static_cast<std::size_t>(got)});
        }
    }
}

LocalTime LocalTimeOf(time_t seconds) {
    struct tm parts {};
    // tm counts years from 1900 and months from 0, so both are shifted to calendar values; for
    // example, tm_mon 0 becomes month 1.
    localtime_r(&seconds, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
            parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

} // namespace

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
    AtomicFile file(path, FileRole::Snapshot);
    if (!file.Open()) {
        return false;
    }
    file.Write(bytes);
    return file.Commit();
}

bool WriteInitialSnapshots(const std::string& dataFolder, const TWatch& watch,
                           std::string_view content, bool onlyMissing) {
    std::string bytes(content);
    // All three copies get the same bytes, the content followed by CR LF, so their sizes agree.
    bytes += "\r\n";
    bool written = true;
    for (const std::string_view suffix : {SuffixOriginal, SuffixBefore, SuffixAfter}) {
        const std::string path = SnapshotFileName(dataFolder, watch, suffix);
        // With onlyMissing, a taken name is skipped rather than written. A failed write makes the
        // result false, but the remaining suffixes are still tried.
        if ((!onlyMissing || !NameTaken(path)) && !WriteWholeFile(path, bytes)) {
            written = false;
        }
    }
    return written;
}

bool NameTaken(const std::string& path) {
    struct stat status {};
    // lstat looks at the name itself, so a dangling link also counts as taken.
    return ::lstat(path.c_str(), &status) == 0;
}

bool CarryOverSnapshots(const std::string& dataFolder, const TWatch& before,
                        const std::string& toFolder, const TWatch& after) {
    bool copied = true;
    // CopySnapshot stands before && so that each generation is still copied after an earlier one
    // failed.
    for (const std::string_view suffix : {SuffixOriginal, SuffixAfter, SuffixBefore}) {
        copied = CopySnapshot(SnapshotFileName(dataFolder, before, suffix),
                              SnapshotFileName(toFolder, after, suffix)) &&
                 copied;
    }
    return copied;
}

std::optional<SnapshotFile> ReadSnapshotFile(const std::string& path, std::size_t maxBytes) {
    const Descriptor source(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    // The fstat size rejects a large file before any read. The check inside the loop also catches
    // a file that grows while it is being read.
    if (source.Get() < 0 || ::fstat(source.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::size_t>(status.st_size) > maxBytes) {
        return std::nullopt;
    }
    SnapshotFile file;
    file.Written = LocalTimeOf(status.st_mtime);
    std::array<char, 1 << 16> buffer{};
    for (;;) {
        const ssize_t got = ::read(source.Get(), buffer.data(), buffer.size());
        if (got == 0) {
            return file;
        }
        if (got < 0 && errno != EINTR) {
            return std::nullopt;
        }
        if (got > 0) {
            file.Bytes.append(buffer.data(), static_cast<std::size_t>(got));
            // maxBytes itself is allowed, and one byte more fails.
            if (file.Bytes.size() > maxBytes) {
                return std::nullopt;
            }
        }
    }
}

std::vector<std::string> RotateSnapshots(const std::string& dataFolder, const TWatch& watch,
                                         std::string_view content) {
    std::vector<std::string> log;
    const std::string before = SnapshotFileName(dataFolder, watch, SuffixBefore);
    // Each step runs whether or not the one before succeeded. If this delete fails, "_b" stays,
    // and the rename below then refuses to replace it, so that old copy is not lost.
    if (NameTaken(before) && std::remove(before.c_str()) != 0) {
        log.push_back("Couldn't delete: " + dataFolder + watch.Address + " (_b)");
    }
    const std::string after = SnapshotFileName(dataFolder, watch, SuffixAfter);
    // A rename failure leaves "_a" where it was, and the write below then replaces it with the new
    // content.
    if (NameTaken(after) && !RenameWithoutReplacing(after, before)) {
        log.push_back("Couldn't rename: " + dataFolder + watch.Address + " (_a)");
    }
    // Unlike WriteInitialSnapshots, no CR LF is added here: the content is written exactly as
    // given.
    if (!WriteWholeFile(after, content)) {
        log.push_back("Couldn't save: " + dataFolder + watch.Address + " (_a)");
    }
    return log;
}

} // namespace zelmox

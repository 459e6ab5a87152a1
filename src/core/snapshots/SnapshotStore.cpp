#include "core/snapshots/SnapshotStore.h"

#include "core/base/AtomicFile.h"
#include "core/snapshots/Snapshot.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelmox {

namespace {

// Whether anything, a link included, has the name. Snapshot names are never followed: a link
// planted there is deleted or renamed as a name, and a new copy replaces it.
bool Taken(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

// A rename that fails rather than replace an existing target.
bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // A file system without the no-replace flag.
    return !Taken(to) && std::rename(from.c_str(), to.c_str()) == 0;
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
// Nothing is replaced when the copy cannot be made whole.
void CopySnapshot(const std::string& from, const std::string& to) {
    const Descriptor source(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (source.Get() < 0 || ::fstat(source.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return;
    }
    AtomicFile copy(to, FileRole::Snapshot);
    if (!copy.Open()) {
        return;
    }
    std::array<char, 1 << 16> buffer{};
    for (;;) {
        const ssize_t got = ::read(source.Get(), buffer.data(), buffer.size());
        if (got == 0) {
            copy.Commit();
            return;
        }
        if (got < 0 && errno != EINTR) {
            return;
        }
        if (got > 0) {
            copy.Write({buffer.data(), static_cast<std::size_t>(got)});
        }
    }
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
    bytes += "\r\n";
    bool written = true;
    for (const std::string_view suffix : {SuffixOriginal, SuffixBefore, SuffixAfter}) {
        const std::string path = SnapshotFileName(dataFolder, watch, suffix);
        if ((!onlyMissing || !Taken(path)) && !WriteWholeFile(path, bytes)) {
            written = false;
        }
    }
    return written;
}

void CarryOverSnapshots(const std::string& dataFolder, const TWatch& before, const TWatch& after) {
    for (const std::string_view suffix : {SuffixOriginal, SuffixAfter, SuffixBefore}) {
        CopySnapshot(SnapshotFileName(dataFolder, before, suffix),
                     SnapshotFileName(dataFolder, after, suffix));
    }
}

std::vector<std::string> RotateSnapshots(const std::string& dataFolder, const TWatch& watch,
                                         std::string_view content) {
    std::vector<std::string> log;
    const std::string before = SnapshotFileName(dataFolder, watch, SuffixBefore);
    if (Taken(before) && std::remove(before.c_str()) != 0) {
        log.push_back("Couldn't delete: " + dataFolder + watch.Address + " (_b)");
    }
    const std::string after = SnapshotFileName(dataFolder, watch, SuffixAfter);
    if (Taken(after) && !RenameWithoutReplacing(after, before)) {
        log.push_back("Couldn't rename: " + dataFolder + watch.Address + " (_a)");
    }
    if (!WriteWholeFile(after, content)) {
        log.push_back("Couldn't save: " + dataFolder + watch.Address + " (_a)");
    }
    return log;
}

} // namespace zelmox

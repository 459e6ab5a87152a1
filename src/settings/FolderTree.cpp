/*
 * Deletes a folder tree and strips group and other permissions from one, both through TreeWalk.
 * TreeWalk walks the tree depth first on a stack of open folders and calls two callbacks: one for
 * each entry that is not a folder, and one for each folder once it has been read through, called
 * from the folder that holds it. No path is ever built, since every step works relative to an open
 * descriptor. Depth is capped at DeepestFolderTree levels, so at most that many folders are open
 * at once.
 */
#include "settings/FolderTree.h"

#include "settings/UniqueFd.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace zelmox {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirPointer = std::unique_ptr<DIR, DirCloser>;

UniqueFd OpenSubfolder(int parentFd, const char* name) {
    return UniqueFd(::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Reads errno at the time of the call, so it must come right after the call that failed.
Result Failed(const char* what, const std::string& name) {
    return Result::Failure(std::string(what) + " \"" + name + "\": " + std::strerror(errno));
}

// One folder being read during a walk, with the name it has in the folder above it.
struct OpenLevel {
    DirPointer Dir;
    std::string Name;
};

// Walks a folder tree depth first with a stack of open folders instead of recursion. `entry` is
// called for each entry other than a folder, with the folder that holds it; `leave` once a
// folder has been read through, with the folder that holds it (-1 for the root) and its name.
class TreeWalk {
public:
    using EntryVisit = std::function<Result(int folderFd, const char* name)>;
    using FolderLeave = std::function<Result(int parentFd, const std::string& name)>;

    TreeWalk(EntryVisit entry, FolderLeave leave)
        : entry_(std::move(entry)), leave_(std::move(leave)) {}

    Result Walk(UniqueFd root, const std::string& name) {
        if (Result pushed = Push(std::move(root), name); !pushed.Ok) {
            return pushed;
        }
        while (!levels_.empty()) {
            OpenLevel& top = levels_.back();
            // readdir returns null both at the end and on error; errno is cleared first so the two
            // can be told apart.
            errno = 0;
            const dirent* entry = ::readdir(top.Dir.get());
            if (entry == nullptr) {
                if (errno != 0) {
                    return Failed("Cannot read the folder", top.Name);
                }
                const std::string leaving = std::move(top.Name);
                // The folder is popped, and its handle closed, before leave_ runs, so removal
                // deletes a folder that is no longer held open, and the new top is the folder that
                // holds it.
                levels_.pop_back();
                const int parentFd = levels_.empty() ? -1 : ::dirfd(levels_.back().Dir.get());
                if (Result left = leave_(parentFd, leaving); !left.Ok) {
                    return left;
                }
                continue;
            }
            const std::string_view entryName = entry->d_name;
            if (entryName == "." || entryName == "..") {
                continue;
            }
            const int folderFd = ::dirfd(top.Dir.get());
            struct stat info {};
            // AT_SYMLINK_NOFOLLOW makes a link to a folder look like a link, so it goes to entry_
            // and is never walked into.
            if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
                continue; // gone meanwhile
            }
            if (S_ISDIR(info.st_mode)) {
                UniqueFd sub = OpenSubfolder(folderFd, entry->d_name);
                if (!sub.Valid()) {
                    return Failed("Cannot open the folder", entry->d_name);
                }
                if (Result pushed = Push(std::move(sub), entry->d_name); !pushed.Ok) {
                    return pushed;
                }
            } else if (Result visited = entry_(folderFd, entry->d_name); !visited.Ok) {
                return visited;
            }
        }
        return Result::Success();
    }

private:
    Result Push(UniqueFd folder, const std::string& name) {
        // With a cap of 64, the root plus 63 nested folders fit, and one level deeper fails the
        // walk.
        if (static_cast<int>(levels_.size()) >= DeepestFolderTree) {
            return Result::Failure("The folder \"" + name + "\" is nested deeper than " +
                                   std::to_string(DeepestFolderTree) + " levels");
        }
        // fdopendir takes the descriptor only on success, so ownership is released after that; on
        // failure UniqueFd still closes it.
        DirPointer dir(::fdopendir(folder.Get()));
        if (!dir) {
            return Failed("Cannot read the folder", name);
        }
        folder.Release();
        levels_.push_back({std::move(dir), name});
        return Result::Success();
    }

    EntryVisit entry_;
    FolderLeave leave_;
    std::vector<OpenLevel> levels_;
};

Result MakePrivate(int fd, const std::string& name, mode_t keep) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return Failed("Cannot look at", name);
    }
    // Mode bits are changed only when group or other bits are set; keeping 0700 turns a file of
    // 0644 into 0600 and a folder of 0755 into 0700.
    if ((info.st_mode & 077) != 0 && ::fchmod(fd, info.st_mode & keep) != 0) {
        return Failed("Cannot make private", name);
    }
    return Result::Success();
}

} // namespace

Result RemoveFolderTree(int parentFd, const std::string& name) {
    // A file or link goes at once, and one already gone counts as removed.
    if (::unlinkat(parentFd, name.c_str(), 0) == 0 || errno == ENOENT) {
        return Result::Success();
    }
    // EISDIR or EPERM is how unlinking without AT_REMOVEDIR refuses a folder; anything else is a
    // real failure.
    if (errno != EISDIR && errno != EPERM) {
        return Failed("Cannot delete", name);
    }
    UniqueFd root = OpenSubfolder(parentFd, name.c_str());
    if (!root.Valid()) {
        return Failed("Cannot open the folder", name);
    }
    TreeWalk walk(
        [](int folderFd, const char* entry) {
            if (::unlinkat(folderFd, entry, 0) != 0 && errno != ENOENT) {
                return Failed("Cannot delete", entry);
            }
            return Result::Success();
        },
        [parentFd](int holderFd, const std::string& folder) {
            // The root has no holder in the walk (-1), so it is removed from parentFd, the folder
            // the caller gave.
            if (::unlinkat(holderFd < 0 ? parentFd : holderFd, folder.c_str(), AT_REMOVEDIR) != 0 &&
                errno != ENOENT) {
                return Failed("Cannot delete the folder", folder);
            }
            return Result::Success();
        });
    return walk.Walk(std::move(root), name);
}

Result MakeFolderTreePrivate(int folderFd) {
    // The walk owns a duplicate, which it closes, while the caller's folderFd stays open for the
    // root's own mode change.
    UniqueFd root(::fcntl(folderFd, F_DUPFD_CLOEXEC, 0));
    if (!root.Valid()) {
        return Failed("Cannot open", ".");
    }
    // Each folder is changed once read through, from the folder that holds it.
    TreeWalk walk(
        [](int holderFd, const char* entry) {
            UniqueFd file(
                ::openat(holderFd, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            if (!file.Valid()) {
                // A link, or a socket or pipe the engine left: nothing a mode guards.
                return Result::Success();
            }
            return MakePrivate(file.Get(), entry, 0700);
        },
        [folderFd](int holderFd, const std::string& folder) {
            if (holderFd < 0) {
                return MakePrivate(folderFd, folder, 0700);
            }
            // The folder's own handle is already closed, so it is reopened from its holder; one
            // gone meanwhile is no failure.
            const UniqueFd sub = OpenSubfolder(holderFd, folder.c_str());
            return sub.Valid() ? MakePrivate(sub.Get(), folder, 0700) : Result::Success();
        });
    return walk.Walk(std::move(root), ".");
}

} // namespace zelmox

/*
 * Lists, opens and deletes session folders under one sessions folder, checking every folder
 * through an open descriptor for owner, mode and links. Open builds the parents with
 * MakePrivateFolderTree, makes and checks the sessions folder, then makes and opens the session
 * relative to that checked descriptor, and finally makes its contents private. Names applies the
 * same check to the sessions folder and to each entry. Forget opens the sessions folder without
 * following a link and hands the removal to RemoveFolderTree relative to it.
 */
#include "settings/SessionFolders.h"

#include "settings/FolderTree.h"
#include "settings/PrivateFolder.h"
#include "settings/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace zelmox {

namespace {

std::string WithoutTrailingSlashes(std::string folder) {
    // The size check keeps a lone "/" as it is; "/a/b//" becomes "/a/b".
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

// Why an open folder cannot hold a session; empty when it can.
std::string PrivacyProblem(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return std::strerror(errno);
    }
    if (!S_ISDIR(info.st_mode)) {
        return "not a folder";
    }
    // Ownership is compared with the effective user id, so the folder must belong to the user the
    // process runs as.
    if (info.st_uid != ::geteuid()) {
        return "not owned by this user";
    }
    // 077 keeps only the group and other bits; mode 0750 leaves 050, so it is refused.
    if ((info.st_mode & 077) != 0) {
        return "open to other users (it must be private, mode 0700)";
    }
    return {};
}

// Why a folder could not be opened. The engine refuses a link as "not a folder" when asked for
// a folder, so a refused one is looked at once more.
std::string OpenProblem(int parentFd, const std::string& path, int error) {
    struct stat info {};
    // Only these two errors can mean a link or a non-folder; looking at the entry itself without
    // following it tells which message fits.
    if ((error == ELOOP || error == ENOTDIR) &&
        ::fstatat(parentFd, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        return S_ISLNK(info.st_mode) ? "a link (never followed)" : "not a folder";
    }
    return std::string("unusable (") + std::strerror(error) + ")";
}

// Opens a folder that must be private, without following a link at its last component.
UniqueFd OpenPrivateFolder(int parentFd, const std::string& path, std::string& problem) {
    UniqueFd folder(
        ::openat(parentFd, path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.Valid()) {
        problem = OpenProblem(parentFd, path, errno);
        return folder;
    }
    problem = PrivacyProblem(folder.Get());
    // A folder that opens but fails the privacy check is not handed back, so callers only have to
    // test Valid.
    return problem.empty() ? std::move(folder) : UniqueFd();
}

Result Refused(const std::string& name, const std::string& problem) {
    return Result::Failure("Cannot use the session \"" + name + "\": " + problem);
}

std::string FolderProblem(const std::string& folder, const std::string& problem) {
    return "the folder \"" + folder + "\" is " + problem;
}

} // namespace

SessionFolders::SessionFolders(std::string sessionsFolder)
    : sessionsFolder_(WithoutTrailingSlashes(std::move(sessionsFolder))) {}

std::vector<std::string> SessionFolders::Names() const {
    std::vector<std::string> names;
    std::string problem;
    // A missing or non-private sessions folder gives an empty list rather than an error.
    UniqueFd folder = OpenPrivateFolder(AT_FDCWD, sessionsFolder_, problem);
    if (!folder.Valid()) {
        return names;
    }
    // The number is kept for openat below, because Release hands the descriptor to the DIR, and
    // closedir closes it later.
    const int folderFd = folder.Get();
    DIR* dir = ::fdopendir(folder.Release());
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!SessionNameProblem(name).empty()) {
            continue; // ".", ".." and whatever else is no session of ours
        }
        // Each entry is opened relative to the listing's descriptor, so links and non-private
        // entries are left out; the problem text is not used here.
        if (OpenPrivateFolder(folderFd, name, problem).Valid()) {
            names.push_back(name);
        }
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

SessionFolders::Opened SessionFolders::Open(const std::string& name) const {
    if (const std::string problem = SessionNameProblem(name); !problem.empty()) {
        return {Refused(name, problem), {}};
    }
    // The parent is found from the last slash, which needs an absolute path; for "/s" rfind gives
    // 0 and the parent is "/".
    if (sessionsFolder_.empty() || sessionsFolder_.front() != '/') {
        return {Refused(name, "there is no folder for sessions"), {}};
    }
    int error = 0;
    const std::size_t lastSlash = sessionsFolder_.rfind('/');
    const std::string parent = lastSlash == 0 ? "/" : sessionsFolder_.substr(0, lastSlash);
    if (!MakePrivateFolderTree(parent, error)) {
        return {Refused(name, FolderProblem(parent, std::strerror(error))), {}};
    }
    // EEXIST is accepted here because the open below checks whatever already stands at that path.
    if (::mkdir(sessionsFolder_.c_str(), 0700) != 0 && errno != EEXIST) {
        return {Refused(name, FolderProblem(sessionsFolder_, std::strerror(errno))), {}};
    }
    std::string problem;
    const UniqueFd sessions = OpenPrivateFolder(AT_FDCWD, sessionsFolder_, problem);
    if (!sessions.Valid()) {
        return {Refused(name, FolderProblem(sessionsFolder_, problem)), {}};
    }
    const std::string folder = sessionsFolder_ + "/" + name;
    // Creating relative to the checked descriptor puts the session inside the very folder that
    // passed the privacy check.
    if (::mkdirat(sessions.Get(), name.c_str(), 0700) != 0 && errno != EEXIST) {
        return {Refused(name, FolderProblem(folder, std::strerror(errno))), {}};
    }
    const UniqueFd session = OpenPrivateFolder(sessions.Get(), name, problem);
    if (!session.Valid()) {
        return {Refused(name, FolderProblem(folder, problem)), {}};
    }
    // The engine that keeps the session may create files with its own modes.
    if (Result madePrivate = MakeFolderTreePrivate(session.Get()); !madePrivate.Ok) {
        return {Refused(name, madePrivate.Error), {}};
    }
    return {Result::Success(), folder + "/"};
}

Result SessionFolders::Forget(const std::string& name) const {
    if (const std::string problem = SessionNameProblem(name); !problem.empty()) {
        return Refused(name, problem);
    }
    const UniqueFd sessions(
        ::open(sessionsFolder_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!sessions.Valid()) {
        // A missing sessions folder holds no session, so there is nothing to forget.
        if (errno == ENOENT) {
            return Result::Success();
        }
        return Refused(
            name, FolderProblem(sessionsFolder_, OpenProblem(AT_FDCWD, sessionsFolder_, errno)));
    }
    if (Result removed = RemoveFolderTree(sessions.Get(), name); !removed.Ok) {
        return Result::Failure("Cannot forget the session \"" + name + "\": " + removed.Error);
    }
    return Result::Success();
}

} // namespace zelmox

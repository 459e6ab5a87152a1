#pragma once

#include <cstdio>
#include <string>

namespace zelmox {

// The file a path ends at after following its symbolic links, even when that file does not exist
// yet; the path itself when it is no link. Writing there keeps the links.
std::string ResolveTarget(const std::string& path);

// What is being replaced, which decides how a link at its name is treated and what the write
// costs.
enum class FileRole {
    // A user's list, settings or export: a link at the name is followed to the file it leads to,
    // which is replaced (stored lists reached through a link rely on it); the new file reaches the
    // disk before the rename; temporary files that earlier saves of the target left behind when
    // their process was killed are removed on Open.
    Document,
    // A snapshot copy in the snapshot folder: a link at the name is itself replaced, never written
    // through. A scan writes many of them, so they are not synced one by one, and the folder of
    // thousands of copies is not searched for leftovers on every write.
    Snapshot,
};

// A file written in full to a temporary name in the target's folder and then renamed over the
// target, so that a crash or a full disk leaves the old file as it was.
class AtomicFile {
public:
    explicit AtomicFile(std::string path, FileRole role = FileRole::Document);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file; false (with Error()) when the folder does not take it.
    bool Open();
    void Write(std::string_view bytes);
    // Flushes, syncs and renames over the target; false (with Error()) if any step failed, in
    // which case the target is untouched and the temporary file removed.
    bool Commit();

    const std::string& Error() const { return error_; }

private:
    void Fail(const std::string& what, int errorNumber);
    void Discard();

    std::string path_;
    FileRole role_;
    std::string temporaryPath_;
    std::FILE* file_ = nullptr;
    std::string error_;
};

} // namespace zelmox

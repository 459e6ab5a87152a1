#pragma once

#include "core/base/Clock.h"
#include "core/list/Watch.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmox {

// Every snapshot file is written as a new file beside its name and renamed over it, so that a
// symbolic link at the name is replaced, never written through.

// The three copies of a new watch's content, each followed by CR LF. With onlyMissing, names that
// are taken already (by a file or a link) are left alone (an offline import must not blank a
// watched address's files). False when a copy could not be written.
bool WriteInitialSnapshots(const std::string& dataFolder, const TWatch& watch,
                           std::string_view content, bool onlyMissing = false);

// After a detected change: "_b" is deleted, "_a" becomes "_b" and the content is the new "_a".
// Names are deleted and renamed, never the files a link there leads to. Returns the scan-log lines
// of the steps that failed; every step runs regardless.
std::vector<std::string> RotateSnapshots(const std::string& dataFolder, const TWatch& watch,
                                         std::string_view content);

// After an edit renamed a watch's files (new address or scan type): each of the old "_x", "_a" and
// "_b" that is a file (a link there is not followed) is copied to the new name, replacing; the
// old files stay. False when a file there could not be copied.
bool CarryOverSnapshots(const std::string& dataFolder, const TWatch& before,
                        const std::string& toFolder, const TWatch& after);

// The bytes of the regular file at the path (a link there is not followed) and when it was last
// written, when it is one and holds at most maxBytes.
struct SnapshotFile {
    std::string Bytes;
    LocalTime Written;
};
std::optional<SnapshotFile> ReadSnapshotFile(const std::string& path, std::size_t maxBytes);

// Whether anything, a link included, has the name. Snapshot names are never followed: a link
// planted there is deleted or renamed as a name, and a new copy replaces it.
bool NameTaken(const std::string& path);

// Creates or replaces the file at the path with exactly these bytes; false when it could not be
// written, in which case whatever had the name is left as it was.
bool WriteWholeFile(const std::string& path, std::string_view bytes);

} // namespace zelmox

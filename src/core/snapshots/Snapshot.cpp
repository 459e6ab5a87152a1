/*
 * Builds the name each snapshot of a watch is stored under: the data folder, a digest stem, a
 * generation suffix and an extension taken from the address.
 */
#include "core/snapshots/Snapshot.h"

#include "core/rules/Digest.h"

#include <algorithm>

namespace zelmox {

bool IsKnownExtension(std::string_view extension) {
    const std::string upper = AsciiUpper(extension);
    return std::find(KnownExtensions.begin(), KnownExtensions.end(), upper) !=
           KnownExtensions.end();
}

std::string SnapshotExtension(const std::string& address) {
    const std::size_t dot = address.rfind('.');
    const std::size_t separator = address.find_last_of("\\:");
    // A dot before the last backslash or colon belongs to an earlier part, so "C:\dir.v\file" gets
    // ".html". A forward slash does not end the search.
    if (dot == std::string::npos || (separator != std::string::npos && separator > dot)) {
        return ".html";
    }
    const std::string extension = address.substr(dot);
    // The match ignores case but the address's own spelling is kept, so "report.Pdf" gives ".Pdf".
    return IsKnownExtension(extension) ? extension : ".html";
}

std::string SnapshotStem(const TWatch& watch) {
    return IsDigestText(watch.AddressMD5) ? watch.AddressMD5 : ComputeAddressMD5(watch);
}

std::string SnapshotFileName(const std::string& dataFolder, const TWatch& watch,
                             std::string_view suffix) {
    return dataFolder + SnapshotStem(watch) + std::string(suffix) +
           SnapshotExtension(watch.Address);
}

} // namespace zelmox

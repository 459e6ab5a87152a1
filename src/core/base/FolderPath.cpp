/*
 * Appends a single "/" unless the path already ends with one or is empty.
 */
#include "core/base/FolderPath.h"

namespace zelmox {

std::string AsFolder(std::string path) {
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path;
}

} // namespace zelmox

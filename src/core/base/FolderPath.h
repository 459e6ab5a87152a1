#pragma once

#include <string>

namespace zelmox {

// A folder's path as every folder is kept: ending in "/". An empty path stays empty.
std::string AsFolder(std::string path);

} // namespace zelmox

#pragma once

#include "core/base/Result.h"

#include <string>

namespace zelmox {

// The deepest folder tree walked. A browser profile nests a few levels; a deeper tree was made to
// exhaust descriptors.
inline constexpr int DeepestFolderTree = 64;

// Removes the entry `name` of the open folder `parentFd` and, for a folder, everything in it.
// Links are removed, never followed; a missing entry is no failure. Walks without recursion.
Result RemoveFolderTree(int parentFd, const std::string& name);

// Takes group and other permissions from every file and folder under the open folder `folderFd`
// (the folder itself too), so that what a program wrote there with a laxer mode becomes private.
// Links are left as they are and never followed.
Result MakeFolderTreePrivate(int folderFd);

} // namespace zelmox

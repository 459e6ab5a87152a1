#pragma once

#include "TempDir.h"
#include "settings/SettingsPaths.h"

namespace zelmox::test {

// A workspace's settings file and folders, all in the test's temporary folder.
inline SettingsPaths WorkspacePaths(const TempDir& dir) {
    SettingsPaths paths;
    paths.ConfigFile = dir.File("zelmox.ini");
    paths.DataFolder = dir.Folder() + "data/";
    paths.SavesFolder = dir.Folder() + "saves/";
    paths.SessionsFolder = dir.Folder() + "sessions/";
    return paths;
}

} // namespace zelmox::test

/*
 * Works out where the settings file and the per-user folders live, from $HOME and the XDG
 * variables, and prepares a folder before files are written into it. DefaultSettingsPaths reads
 * the environment and passes it to SettingsPathsFrom, which builds each base folder with
 * BaseFolder. EnsureDefaultFolder compares a folder with those paths to decide whether it may
 * create it or only check it.
 */
#include "settings/SettingsPaths.h"

#include "settings/PrivateFolder.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace zelmox {

namespace {

// An unset variable reads as an empty view, so callers treat unset and empty alike.
std::string_view Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view() : std::string_view(value);
}

// $HOME is normally set; a service started without it still has a home in the password file.
std::string HomeFolder() {
    std::string_view home = Environment("HOME");
    if (!home.empty()) {
        return std::string(home);
    }
    if (const passwd* entry = ::getpwuid(::getuid());
        entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return {};
}

// "/home/u//" gives "/home/u". This keeps the joins below from doubling the slash.
std::string WithoutTrailingSlashes(std::string_view folder) {
    while (!folder.empty() && folder.back() == '/') {
        folder.remove_suffix(1);
    }
    return std::string(folder);
}

// Only an absolute XDG value is used. An empty or relative one falls back under home: home
// "/home/u/" with ".config" gives "/home/u/.config".
std::string BaseFolder(std::string_view xdgValue, std::string_view home,
                       std::string_view fallbackUnderHome) {
    if (!xdgValue.empty() && xdgValue.front() == '/') {
        return WithoutTrailingSlashes(xdgValue);
    }
    return WithoutTrailingSlashes(home) + "/" + std::string(fallbackUnderHome);
}

} // namespace

SettingsPaths SettingsPathsFrom(std::string_view home, std::string_view configHome,
                                std::string_view dataHome) {
    const std::string config = BaseFolder(configHome, home, ".config");
    const std::string data = BaseFolder(dataHome, home, ".local/share");
    // With the home above and no XDG values, the file is "/home/u/.config/zelmox/zelmox.ini" and
    // the data folder is "/home/u/.local/share/zelmox/data/".
    return {config + "/zelmox/zelmox.ini", data + "/zelmox/data/", data + "/zelmox/saves/",
            data + "/zelmox/sessions/"};
}

SettingsPaths DefaultSettingsPaths() {
    return SettingsPathsFrom(HomeFolder(), Environment("XDG_CONFIG_HOME"),
                             Environment("XDG_DATA_HOME"));
}

bool EnsureDefaultFolder(const SettingsPaths& paths, const std::string& folder) {
    if (folder.empty()) {
        return false;
    }
    // The match is by exact string, so only DataFolder and SavesFolder are ever created. Any other
    // folder, SessionsFolder included, is only checked.
    if (folder != paths.DataFolder && folder != paths.SavesFolder) {
        return IsExistingFolder(folder);
    }
    // MakePrivateFolderTree reports its error code here, but only the success flag is returned.
    int ignored = 0;
    return MakePrivateFolderTree(folder, ignored);
}

} // namespace zelmox

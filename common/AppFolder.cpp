/*
 * Works out where the program finds its assets and where it writes its files. The executable's
 * folder comes from /proc/self/exe. dataFolder() keeps writes in that folder unless it lies under
 * /usr or cannot be written, and then it uses and creates the per-user config folder. All three
 * per-user folders follow one rule: an absolute XDG variable first, then a folder under the home
 * directory.
 */
#include "AppFolder.h"

#include <cstdlib>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace qx {

namespace fs = std::filesystem;

fs::path executableFolder() {
    std::error_code ec;
    // If the link cannot be read, the working folder is used instead. If current_path fails as
    // well, the result is an empty path.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) {
        return fs::current_path(ec);
    }
    return exe.parent_path();
}

namespace {

/// $<variable>/QXKeyboardDriver when the variable holds an absolute path, else ~/<fallback>/QXKeyboardDriver.
fs::path userFolder(const char* variable, const char* fallback) {
    const char* xdg = std::getenv(variable);
    fs::path base;
    // A relative value is ignored. For example, XDG_CONFIG_HOME=cfg falls back to $HOME/.config.
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] == '\0') {
            // With HOME unset or empty, the home folder from the password database is used, and
            // /tmp when the user has no entry there.
            const passwd* pw = getpwuid(getuid());
            home = pw != nullptr ? pw->pw_dir : "/tmp";
        }
        base = fs::path(home) / fallback;
    }
    return base / kUserFolderName;
}

} // namespace

fs::path userConfigFolder() {
    return userFolder("XDG_CONFIG_HOME", ".config");
}

fs::path userDataFolder() {
    return userFolder("XDG_DATA_HOME", ".local/share");
}

fs::path userCacheFolder() {
    return userFolder("XDG_CACHE_HOME", ".cache");
}

bool isSystemFolder(const fs::path& folder) {
    const fs::path normal = folder.lexically_normal();
    if (!normal.is_absolute()) {
        return false;
    }
    auto part = normal.begin(); // the root "/"
    // The name after the root decides. /usr/share/x gives true; /usr2/x and /var/usr give false.
    return ++part != normal.end() && *part == "usr";
}

fs::path dataFolderFor(const fs::path& programFolder) {
    if (!isSystemFolder(programFolder) && access(programFolder.c_str(), W_OK) == 0) {
        return programFolder;
    }
    fs::path folder = userConfigFolder();
    std::error_code ec;
    // A failed create is ignored and the folder is returned anyway.
    fs::create_directories(folder, ec);
    return folder;
}

fs::path dataFolder() {
    return dataFolderFor(executableFolder());
}

} // namespace qx

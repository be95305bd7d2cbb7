#pragma once

#include "FileLock.h"

// A macro library in a fresh temporary folder, with a folder "outside" beside it that no library
// operation may touch, profile slots to mark macros in use, and a picture of everything on disk
// for "nothing changed" checks.

#include "TempFolder.h"
#include "core/macro/MacroInUse.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace qx::test {

namespace fs = std::filesystem;

/// Slots holding these paths in order (used, code 129 + slot); the rest free.
inline MacroSlots slotsHolding(const std::vector<fs::path>& paths) {
    MacroSlots profileSlots{};
    for (std::size_t i = 0; i < paths.size() && i < profileSlots.size(); ++i) {
        profileSlots[i].code = kFirstMacroCode + static_cast<int>(i);
        const std::string& text = paths[i].native();
        std::copy_n(text.begin(), std::min(text.size(), profileSlots[i].path.size() - 1),
                    profileSlots[i].path.begin());
    }
    return profileSlots;
}

class MacroLibraryFixture : public ::testing::Test {
public:
    MacroLibraryFixture() {
        fs::create_directories(root);
        fs::create_directories(outside);
    }

    /// Creates a file (and the folders above it) below the root.
    fs::path file(const std::string& relative, const std::string& content = "") {
        const fs::path path = root / relative;
        fs::create_directories(path.parent_path());
        writeText(path, content);
        return path;
    }
    fs::path folder(const std::string& relative) {
        const fs::path path = root / relative;
        fs::create_directories(path);
        return path;
    }

    /// Every entry below the temporary folder (links not followed) with its kind, size, mode and,
    /// for files, content; the data folder's lock file, which a change creates once, aside.
    std::map<std::string, std::string> disk() const {
        std::map<std::string, std::string> out;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(temp.path(),
                                                        fs::directory_options::skip_permission_denied, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            struct stat info {};
            ::lstat(it->path().c_str(), &info);
            std::string what = std::to_string(info.st_mode) + ":" + std::to_string(info.st_size);
            if (S_ISREG(info.st_mode)) {
                what += ":" + readText(it->path());
            }
            if (it->path().filename() != qx::kDataLockFileName) {
                out[fs::relative(it->path(), temp.path()).native()] = what;
            }
        }
        return out;
    }

    TempFolder temp{"macrolib"};
    const fs::path root = temp.path() / "root" / "KeyboardNum61";
    const fs::path outside = temp.path() / "outside";
};

} // namespace qx::test

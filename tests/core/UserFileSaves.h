#pragma once

// Every save that replaces a file of the user's, run against a folder: the profile store, a macro
// file and the settings file. The save tests go through all of them.

#include "core/i18n/Settings.h"
#include "core/macro/MacroFile.h"
#include "core/profile/ProfileStore.h"

#include <array>
#include <filesystem>

namespace qx::test {

struct UserFileSave {
    const char* name;
    std::filesystem::path (*file)(const std::filesystem::path& folder); ///< the file the save replaces
    bool (*save)(const std::filesystem::path& folder);
};

inline const std::array<UserFileSave, 3>& userFileSaves() {
    using std::filesystem::path;
    static const std::array<UserFileSave, 3> saves{{
        {"writeStore", [](const path& f) { return ProfileStore::fileIn(f); },
         [](const path& f) { return ProfileStore(ProfileStore::fileIn(f)).writeStore(); }},
        {"writeMacroFile", [](const path& f) { return f / "copy.qx"; },
         [](const path& f) {
             Macro macro;
             macro.events = {delayEvent(5)};
             return writeMacroFile(macro, f / "copy.qx");
         }},
        {"writeSetting", [](const path& f) { return settingsFile(f); },
         [](const path& f) { return writeSetting(f, "Language", 1); }},
    }};
    return saves;
}

} // namespace qx::test

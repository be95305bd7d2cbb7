/*
 * Answers whether the current profile's macro slots refer to a library path, for the tree listing
 * and the library's guards. Every per-slot test goes through anyUsedSlot, which skips unused slots
 * and treats missing slots as no match. macroInUse compares whole paths, and pathInUse looks for
 * the path anywhere in a slot's path. folderListable combines the all-slots-used test with the
 * substring test.
 */
#include "core/macro/MacroInUse.h"

#include <algorithm>

namespace qx {

namespace {

template <typename Test> bool anyUsedSlot(const MacroSlots* profileSlots, Test test) {
    return profileSlots != nullptr &&
           std::any_of(profileSlots->begin(), profileSlots->end(),
                       [&](const MacroSlot& slot) { return slot.used() && test(slot.pathView()); });
}

} // namespace

bool macroInUse(const std::filesystem::path& file, const MacroSlots* profileSlots) {
    const std::string& wanted = file.native();
    return anyUsedSlot(profileSlots, [&](std::string_view stored) { return stored == wanted; });
}

bool pathInUse(const std::filesystem::path& path, const MacroSlots* profileSlots) {
    const std::string& wanted = path.native();
    return anyUsedSlot(
        profileSlots, [&](std::string_view stored) { return stored.find(wanted) != std::string_view::npos; });
}

bool allSlotsUsed(const MacroSlots* profileSlots) {
    return profileSlots != nullptr && std::all_of(profileSlots->begin(), profileSlots->end(),
                                                  [](const MacroSlot& slot) { return slot.used(); });
}

bool folderListable(const std::filesystem::path& folder, const MacroSlots* profileSlots) {
    if (profileSlots == nullptr) {
        return false;
    }
    // Example: while one slot is free, every folder shows. Once all five are used, /lib/a shows
    // only when some slot holds a path such as /lib/a/m.qx.
    return !allSlotsUsed(profileSlots) || pathInUse(folder, profileSlots);
}

} // namespace qx

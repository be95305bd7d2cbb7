/*
 * Answers whether macro files or folders are referenced by used profile slots. A null slot list
 * counts as nothing in use, no slot used and no folder listable.
 */
#include "macro/MacroInUse.h"

#include <algorithm>

namespace qx {

namespace {

template <typename Test> bool anyUsedSlot(const MacroSlots* slots, Test test) {
    return slots != nullptr && std::any_of(slots->begin(), slots->end(), [&](const MacroSlot& slot) {
               return slot.used() && test(slot.pathView());
           });
}

} // namespace

bool macroInUse(const std::filesystem::path& file, const MacroSlots* slots) {
    const std::string& wanted = file.native();
    // Compares native path strings exactly, with no normalisation.
    return anyUsedSlot(slots, [&](std::string_view stored) { return stored == wanted; });
}

bool pathInUse(const std::filesystem::path& path, const MacroSlots* slots) {
    const std::string& wanted = path.native();
    // Substring match, so a folder /lib/a counts as in use when a used slot stores /lib/a/x.mac.
    return anyUsedSlot(
        slots, [&](std::string_view stored) { return stored.find(wanted) != std::string_view::npos; });
}

bool allSlotsUsed(const MacroSlots* slots) {
    return slots != nullptr &&
           std::all_of(slots->begin(), slots->end(), [](const MacroSlot& slot) { return slot.used(); });
}

bool folderListable(const std::filesystem::path& folder, const MacroSlots* slots) {
    if (slots == nullptr) {
        return false;
    }
    // A folder is listable when a slot is still free, or when it already holds a used slot's
    // macro; an empty slot list counts as all used.
    return !allSlotsUsed(slots) || pathInUse(folder, slots);
}

} // namespace qx

#pragma once

// Which library entries the current profile uses: its five macro slots protect their macro files,
// and every folder whose path occurs in a slot's path, from being deleted or renamed.

#include "core/profile/ProfileConfig.h"

#include <array>
#include <filesystem>

namespace qx {

using MacroSlots = std::array<MacroSlot, kMacroSlotCount>;

/// A used slot holds exactly this path (byte for byte, case-sensitive). No slots: false.
bool macroInUse(const std::filesystem::path& file, const MacroSlots* profileSlots);

/// A used slot's path contains `path` anywhere in it. Deliberately a plain substring test: a folder
/// ".../game" counts as in use when a slot holds ".../games/m1.qx".
bool pathInUse(const std::filesystem::path& path, const MacroSlots* profileSlots);

/// Whether the listing for picking a macro shows this folder: never without slots, always while a
/// slot is free, and with all five used only when a used slot's path contains the folder's path.
bool folderListable(const std::filesystem::path& folder, const MacroSlots* profileSlots);

/// Slots given and all five used.
bool allSlotsUsed(const MacroSlots* profileSlots);

} // namespace qx

#pragma once

// The four game-mode colour presets: which keys light up in which colour.

#include "core/profile/ProfileConfig.h"

#include <array>
#include <cstdint>

namespace qx {

inline constexpr int kGamePresetCount = 4;

struct GamePresetRow {
    const char* textKey; ///< language key of the row's text
    int value;
};

const std::array<GamePresetRow, kGamePresetCount>& gamePresetList();

/// Sets all 128 colours to 0, then the preset's keys to their colours (0x00BBGGRR). A row outside
/// 0..3 changes nothing and gives false.
bool fillGamePreset(int row, std::array<std::uint32_t, kKeyColorCount>& keyColors);

} // namespace qx

#pragma once

// The 19 light modes in drop-down order, with the values a profile takes when one is chosen.

#include <array>
#include <cstdint>

namespace qx {

inline constexpr int kLightModeCount = 19;
/// Speed or colour number 255: the mode has no speed (slider hidden) or takes no colour.
inline constexpr std::uint8_t kNoLightValue = 255;

struct LightModeRow {
    const char* textKey; ///< language key of the row's text
    std::uint8_t mode;
    std::uint8_t speed;
    std::uint8_t brightness;
    std::uint8_t colorIndex;
};

const std::array<LightModeRow, kLightModeCount>& lightModeList();

/// The row, or nullptr for a row outside 0..18.
const LightModeRow* lightModeRow(int row);

} // namespace qx

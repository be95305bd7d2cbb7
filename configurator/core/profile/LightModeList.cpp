#include "core/profile/LightModeList.h"

namespace qx {

namespace {

constexpr std::array<LightModeRow, kLightModeCount> kRows = {{
    {"qx_emLamp_01", 0, 2, 2, 255},  {"qx_emLamp_02", 1, 2, 2, 255},  {"qx_emLamp_03", 2, 255, 2, 1},
    {"qx_emLamp_04", 3, 2, 2, 1},    {"qx_emLamp_05", 4, 255, 2, 1},  {"qx_emLamp_06", 5, 255, 2, 1},
    {"qx_emLamp_07", 6, 2, 2, 255},  {"qx_emLamp_08", 7, 2, 2, 1},    {"qx_emLamp_09", 8, 255, 2, 255},
    {"qx_emLamp_10", 9, 2, 2, 255},  {"qx_emLamp_11", 10, 2, 2, 255}, {"qx_emLamp_12", 11, 2, 2, 255},
    {"qx_emLamp_13", 12, 2, 2, 1},   {"qx_emLamp_14", 13, 2, 2, 255}, {"qx_emLamp_15", 14, 255, 2, 1},
    {"qx_emLamp_16", 15, 2, 2, 255}, {"qx_emLamp_17", 16, 2, 2, 255}, {"qx_emLamp_18", 17, 2, 2, 255},
    {"qx_emLamp_19", 18, 2, 2, 255},
}};

constexpr std::array<std::uint32_t, kLightColourCount> kLightColours = {
    0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};
/// The names of kLightColours, then black.
constexpr std::array<const char*, kLightColourCount + 1> kLightColourNames = {
    "qx_a11y_red",     "qx_a11y_green",  "qx_a11y_blue",  "qx_a11y_cyan",
    "qx_a11y_magenta", "qx_a11y_yellow", "qx_a11y_white", "qx_a11y_black",
};

/// The stored value when it lies in lowest..highest, else the row's value.
std::uint8_t inRangeOr(std::int32_t stored, int lowest, int highest, std::uint8_t rowValue) {
    return stored >= lowest && stored <= highest ? static_cast<std::uint8_t>(stored) : rowValue;
}

} // namespace

const std::array<LightModeRow, kLightModeCount>& lightModeList() {
    return kRows;
}

const LightModeRow* lightModeRow(int row) {
    return row >= 0 && row < kLightModeCount ? &kRows[static_cast<std::size_t>(row)] : nullptr;
}

std::uint32_t lightColourOf(int colorIndex) {
    return colorIndex >= 0 && colorIndex < kLightColourCount
               ? kLightColours[static_cast<std::size_t>(colorIndex)]
               : 0;
}

std::uint32_t LightInEffect::colour() const {
    return lightColourOf(colorIndex);
}

const char* lightColourNameKey(int colorIndex) {
    return colorIndex >= 0 && colorIndex <= kLightColourCount
               ? kLightColourNames[static_cast<std::size_t>(colorIndex)]
               : nullptr;
}

LightInEffect lightInEffect(const LightSettings& stored) {
    const LightModeRow* row = lightModeRow(stored.lampMode);
    if (row == nullptr) {
        row = &kRows[0];
    }
    LightInEffect light{row, kNoLightValue, 0, kNoLightValue};
    if (row->speed != kNoLightValue) {
        light.speed = inRangeOr(stored.speed, kLowestStep, kHighestStep, row->speed);
    }
    light.brightness = inRangeOr(stored.brightness, kLowestStep, kHighestStep, row->brightness);
    if (row->colorIndex != kNoLightValue) {
        light.colorIndex = inRangeOr(stored.colorIndex, 0, kLightColourCount - 1, row->colorIndex);
    }
    return light;
}

} // namespace qx

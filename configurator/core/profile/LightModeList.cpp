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

struct LightColour {
    std::uint32_t colour; ///< 0x00BBGGRR
    const char* word;     ///< its name in the profile text file and on the command line
    const char* textKey;  ///< language key of the name the window gives it
};

/// The colour numbers 0..6, then black (the colour board's one colour beyond them, no number).
/// The words are a stored format: the profile text file is written and read with them.
constexpr std::array<LightColour, kLightColourCount + 1> kLightColours = {{
    {0x0000FF, "red", "qx_a11y_red"},
    {0x00FF00, "green", "qx_a11y_green"},
    {0xFF0000, "blue", "qx_a11y_blue"},
    {0xFFFF00, "cyan", "qx_a11y_cyan"},
    {0xFF00FF, "magenta", "qx_a11y_magenta"},
    {0x00FFFF, "yellow", "qx_a11y_yellow"},
    {0xFFFFFF, "white", "qx_a11y_white"},
    {0x000000, nullptr, "qx_a11y_black"},
}};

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
               ? kLightColours[static_cast<std::size_t>(colorIndex)].colour
               : 0;
}

std::uint32_t LightInEffect::colour() const {
    return lightColourOf(colorIndex);
}

const char* lightColourNameKey(int colorIndex) {
    return colorIndex >= 0 && colorIndex <= kLightColourCount
               ? kLightColours[static_cast<std::size_t>(colorIndex)].textKey
               : nullptr;
}

const char* lightColourWord(int colorIndex) {
    return colorIndex >= 0 && colorIndex < kLightColourCount
               ? kLightColours[static_cast<std::size_t>(colorIndex)].word
               : "";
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

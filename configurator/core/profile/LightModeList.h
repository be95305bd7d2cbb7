#pragma once

// The 19 light modes in drop-down order, with the values a profile takes when one is chosen, and
// what a stored profile's lighting stands for.

#include "core/profile/ProfileConfig.h"

#include <array>
#include <cstdint>

namespace qx {

inline constexpr int kLightModeCount = 19;
/// Speed or colour number 255: the mode has no speed (slider hidden) or takes no colour.
inline constexpr std::uint8_t kNoLightValue = 255;
/// Brightness and speed go in steps 1..4.
inline constexpr int kLowestStep = 1;
inline constexpr int kHighestStep = 4;
/// A slider of range 0..3 shows step s at position s - 1.
constexpr int stepAtSliderPosition(int position) {
    return position + 1;
}
constexpr int sliderPositionOfStep(int step) {
    return step - 1;
}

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

/// Colour numbers 0..6 the keyboard lights in: red, green, blue, cyan, magenta, yellow, white.
inline constexpr int kLightColourCount = 7;
/// The colour (0x00BBGGRR) of colour number 0..6; 0 for any other number.
std::uint32_t lightColourOf(int colorIndex);
/// The language key of the name of colour number 0..6, or of black for kLightColourCount (the one
/// colour the colour board offers beyond them); nullptr for any other number.
const char* lightColourNameKey(int colorIndex);
/// The word of colour number 0..6 ("red"), as the profile text file and the command line name it;
/// empty for any other number.
const char* lightColourWord(int colorIndex);

/// The lighting a stored profile stands for: the row the window shows and the values the keyboard
/// is sent. A mode without speed or colour has 255 there, whatever the record holds; any other value
/// outside its range (a record never set is all zero, a foreign file may hold anything) stands for
/// the row's default, and a lamp mode outside the list for row 0.
struct LightInEffect {
    const LightModeRow* row;
    std::uint8_t speed;      ///< 1..4, or 255 for a mode without speed
    std::uint8_t brightness; ///< 1..4
    std::uint8_t colorIndex; ///< 0..6, or 255 for a mode that takes no colour

    bool hasSpeed() const { return speed != kNoLightValue; }
    bool hasColour() const { return colorIndex != kNoLightValue; }
    /// The colour the keyboard lights in (0 for a mode that takes no colour).
    std::uint32_t colour() const;
};
LightInEffect lightInEffect(const LightSettings& stored);

} // namespace qx

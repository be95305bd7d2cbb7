#pragma once

// One stored profile, byte for byte as it sits in QXKeyboard_Config.dll: 2664 bytes, little-endian,
// packed by natural alignment (every offset below is checked at compile time). Ten of these records
// form the whole file, with no header.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qx {

/// The function of one key: 0 = its own; low byte a usage (or a modifier-pair code 211..216, or a
/// multimedia code 0xF3..0xFE) and high byte a second usage; 129..133 plays macro slot value - 129.
using KeyAssignment = std::uint16_t;

inline constexpr int kProfileKeyCount = 125;
inline constexpr int kMacroSlotCount = 5;
inline constexpr int kMacroPathSize = 260;
inline constexpr int kKeyColorCount = 128;

/// First slot code; slot s carries 129 + s, which is also the KeyAssignment of the keys playing it.
inline constexpr KeyAssignment kFirstMacroCode = 129;
/// What bindMacro gives when it could not bind a slot (all five taken, or a path too long to store).
inline constexpr KeyAssignment kMacroNotBound = 128;

/// True when a slot can hold `path`: at most 259 bytes, so that its terminating NUL fits.
inline constexpr bool macroPathFits(std::string_view path) {
    return path.size() < static_cast<std::size_t>(kMacroPathSize);
}

/// One of the five macro bindings of a profile: 264 bytes.
struct MacroSlot {
    std::int32_t code;                     ///< 0 = free, otherwise 129 + slot number
    std::array<char, kMacroPathSize> path; ///< full path of the bound macro file, NUL-terminated

    bool used() const { return code != 0; }
    /// The stored path up to its first NUL, never reaching past the field (a record read from a
    /// foreign file may hold 260 bytes without a terminator; the view is then all 260 bytes).
    std::string_view pathView() const {
        std::size_t n = 0;
        while (n < path.size() && path[n] != '\0') {
            ++n;
        }
        return {path.data(), n};
    }
    /// Stores `newPath` (which must fit: macroPathFits) with the rest of the field zero.
    void setPath(std::string_view newPath) {
        path.fill('\0');
        std::copy(newPath.begin(), newPath.end(), path.begin());
    }
};

/// Lighting and game-mode settings of a profile: 80 bytes (twenty 32-bit words).
struct LightSettings {
    std::int32_t lampMode;       ///< row of the light-mode list, 0..18
    std::int32_t speed;          ///< 1..4 (0 in a record never set)
    std::uint32_t lightColor;    ///< colour of the light mode as last picked, 0x00BBGGRR
    std::int32_t brightness;     ///< 1..4
    std::int32_t gameMode;       ///< 0 or 1
    std::uint32_t gameKeyColor;  ///< colour a click in game mode gives a key
    std::uint32_t gameBackColor; ///< colour last given to all keys at once
    std::int32_t colorIndex;     ///< colour number sent to the keyboard (preset 0..6, or 1 / 255)
    std::int32_t gamePreset;     ///< row of the game preset list last chosen, 0..3
    std::array<std::uint8_t, 44> unused;
};

struct ProfileConfig {
    std::array<KeyAssignment, kProfileKeyCount> keys; ///< by key number; 98..124 stay 0
    std::array<std::uint8_t, 2> padding;
    std::array<MacroSlot, kMacroSlotCount> macroSlots;
    LightSettings light;
    std::array<std::uint32_t, kKeyColorCount> keyColors; ///< game colour per key number, 0 = none
    std::array<std::uint8_t, 500> reserved;              ///< carried through, never written
};

static_assert(std::endian::native == std::endian::little, "the store file is little-endian");
static_assert(sizeof(MacroSlot) == 264);
static_assert(offsetof(MacroSlot, path) == 4);
static_assert(sizeof(LightSettings) == 80);
static_assert(offsetof(LightSettings, speed) == 4);
static_assert(offsetof(LightSettings, lightColor) == 8);
static_assert(offsetof(LightSettings, brightness) == 12);
static_assert(offsetof(LightSettings, gameMode) == 16);
static_assert(offsetof(LightSettings, gameKeyColor) == 20);
static_assert(offsetof(LightSettings, gameBackColor) == 24);
static_assert(offsetof(LightSettings, colorIndex) == 28);
static_assert(offsetof(LightSettings, gamePreset) == 32);
static_assert(offsetof(LightSettings, unused) == 36);
static_assert(sizeof(ProfileConfig) == 2664);
static_assert(offsetof(ProfileConfig, keys) == 0);
static_assert(offsetof(ProfileConfig, padding) == 250);
static_assert(offsetof(ProfileConfig, macroSlots) == 252);
static_assert(offsetof(ProfileConfig, light) == 1572);
static_assert(offsetof(ProfileConfig, keyColors) == 1652);
static_assert(offsetof(ProfileConfig, reserved) == 2164);

} // namespace qx

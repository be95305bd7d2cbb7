#pragma once

// What a key's stored assignment word means, and the word of a meaning: the one place that knows
// how a key's own function, a key, a combination, a macro slot and a multimedia function are
// written into the 16 bits the profile keeps per key. The window, the command line and the profile
// text file all read and write assignments through it.

#include "core/profile/ProfileConfig.h"

#include <array>
#include <cstdint>

namespace qx {

/// A multimedia function a key can be given.
struct MultimediaFunction {
    std::uint8_t code;   ///< the assignment's low byte; the high byte is 0
    const char* word;    ///< its name in the profile text file and on the command line
    const char* textKey; ///< language key of the name the window shows
};

/// In the order the key-function dialog lists them. The words are a stored format: the profile
/// text file is written and read with them.
inline constexpr std::array<MultimediaFunction, 12> kMultimediaFunctions{{
    {0xFC, "media-player", "qx_kbmedia_msel"},
    {0xF8, "play-pause", "qx_PL"},
    {0xFB, "next-track", "qx_next_media"},
    {0xFA, "previous-track", "qx_pre_media"},
    {0xF9, "stop", "qx_stop"},
    {0xF5, "mute", "qx_mute"},
    {0xF6, "volume-up", "qx_vol_up"},
    {0xF7, "volume-down", "qx_vol_dw"},
    {0xF4, "email", "qx_kbmedia_mail"},
    {0xFE, "calculator", "qx_kbmedia_cal"},
    {0xFD, "web-browser", "qx_kbmedia_explore"},
    {0xF3, "my-computer", "qx_kbmedia_main"},
}};

/// The row of kMultimediaFunctions with `code`; -1 for another code.
int multimediaRowOf(std::uint8_t code);

enum class KeyFunctionKind : std::uint8_t {
    Own,         ///< 0: the key does what it says on it
    Key,         ///< one usage in the low byte
    Combination, ///< two usages, or a modifier-pair code and optionally a usage in the high byte
    Macro,       ///< 129..133: plays a macro slot
    MacroNoSlot, ///< 128: a macro that got no slot
    Multimedia,  ///< a multimedia code in the low byte, high byte 0
};

/// The meaning of an assignment word. A key or combination keeps every byte as stored, so a usage
/// the keyboard cannot send (a foreign file) still goes back to the same word.
struct KeyFunction {
    KeyFunctionKind kind = KeyFunctionKind::Own;
    /// Key and Combination: the usages in pressed order; a modifier pair gives its two modifiers
    /// (left ones) first.
    std::array<std::uint8_t, 3> usages{};
    int usageCount = 0;
    std::uint8_t modifierPair = 0; ///< Combination: the pair code 211..216 of its low byte, else 0
    int macroSlot = -1;            ///< Macro: 0..4
    int multimediaRow = -1;        ///< Multimedia: the row of kMultimediaFunctions

    static KeyFunction key(std::uint8_t usage);
    static KeyFunction combination(std::uint8_t first, std::uint8_t second);
    /// A pair code and the key held with it (0: the pair alone).
    static KeyFunction pairWithKey(std::uint8_t pairCode, std::uint8_t usage);
    static KeyFunction macro(int slot);
    static KeyFunction multimedia(int row);

    bool operator==(const KeyFunction&) const = default;
};

KeyFunction decodeKeyFunction(KeyAssignment assignment);

/// The assignment word of a meaning; decodeKeyFunction of it gives the meaning back.
KeyAssignment encodeKeyFunction(const KeyFunction& function);

} // namespace qx

#pragma once

// Linux evdev key codes (KEY_* of linux/input-event-codes.h) to the key words the rest of the
// program works with (PC set-1 scan code and extended flag) and to virtual-key codes, from the key
// catalogue. The virtual-key codes are the Windows ones, so the modifiers come out as Shift 0x10,
// Ctrl 0x11, Alt 0x12 and left/right Super 0x5B/0x5C, which is what modifierPairCode expects.

#include <cstdint>
#include <span>

namespace qx {

struct LinuxKey {
    std::uint16_t evdev;     ///< KEY_* code
    std::uint32_t keyWord;   ///< bit 31, scan code in 16..23, extended flag in 24 (Alt context for Alt)
    std::uint8_t virtualKey; ///< Windows-style virtual-key code
};

/// Every evdev key the program knows, one row per evdev code.
std::span<const LinuxKey> linuxKeys();

/// Key word of an evdev key code; 0 for a key the program does not know.
std::uint32_t keyWordFromEvdev(std::uint32_t evdevCode);

/// Virtual-key code of an evdev key code; 0 for a key the program does not know.
std::uint32_t virtualKeyFromEvdev(std::uint32_t evdevCode);

} // namespace qx

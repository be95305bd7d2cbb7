#pragma once

// Every key the program knows, one row each: the evdev key code Linux reports, the key word's scan
// code and extended flag, the Windows-style virtual-key code, the USB HID usage the keyboard is
// told and a fixed English name. Every conversion between these codes looks the row up here.
//
// A row without a virtual key is a name only: Linux never gives that key word (Sys Req, Break,
// Power, the Japanese keys), so it is there for key words read from files. A row without a usage
// is a key the keyboard cannot be told about. Two evdev codes may give the same key (Compose and
// Menu both give the Application key).

#include "core/keyboard/KeyWord.h"

#include <cstdint>
#include <span>

namespace qx {

struct CatalogueKey {
    std::uint16_t evdev;     ///< KEY_* code of linux/input-event-codes.h
    std::uint8_t scanCode;   ///< PC set-1 scan code
    bool extended;           ///< extended (E0) key
    std::uint8_t virtualKey; ///< Windows-style virtual-key code; 0: never given by an evdev code
    std::uint8_t usage;      ///< usage ID on the Keyboard/Keypad page 0x07; 0: none
    const char* name;        ///< fixed English name ("Ctrl", "Num 7")
};

/// Windows virtual-key codes of the modifiers, as key presses and the key-function dialog report them.
inline constexpr std::uint32_t kVkShift = 0x10;
inline constexpr std::uint32_t kVkControl = 0x11;
inline constexpr std::uint32_t kVkAlt = 0x12;
inline constexpr std::uint32_t kVkLeftWin = 0x5B;
inline constexpr std::uint32_t kVkRightWin = 0x5C;

/// XKB key codes are evdev key codes + 8; the XKB codes below 8 belong to no key.
inline constexpr std::uint32_t kXkbKeycodeOffset = 8;

/// The rows: first the keys the keyboard has, in the order of its usage table, then the rest.
std::span<const CatalogueKey> keyCatalogue();

/// Key word of a row: bit 31, scan code, extended flag, and the Alt context bit for the Alt keys.
constexpr std::uint32_t keyWordOf(const CatalogueKey& key) {
    return keyWordOf(key.scanCode, key.extended) | (key.virtualKey == kVkAlt ? kKeyWordAltContextBit : 0u);
}

/// The row an evdev key code gives (one with a virtual key); nullptr for a key the program does not know.
const CatalogueKey* catalogueKeyFromEvdev(std::uint32_t evdevCode);

/// True for the virtual-key codes of Shift, Ctrl, Alt and either Super key.
constexpr bool isModifierVirtualKey(std::uint32_t virtualKey) {
    return virtualKey == kVkShift || virtualKey == kVkControl || virtualKey == kVkAlt ||
           virtualKey == kVkLeftWin || virtualKey == kVkRightWin;
}

} // namespace qx

/*
 * Translates Linux evdev key codes into the Windows-style key words and virtual-key codes the
 * configurator works with. A fixed table holds an entry per supported evdev code. Three helpers
 * build it, setting the extended flag and the Alt context bit through keyWordOf, so its words
 * match the scan-code map's rows bit for bit. Lookups search the table linearly and give 0 for a
 * code the table lacks. Some entries, such as F13 to F24, the ISO key, right Meta and the media
 * keys, have no row in the scan-code map, so usageFromKeyWord gives 0 for their key words.
 */
#include "keyboard/LinuxKeyCodes.h"

#include "keyboard/ScanCodeMap.h"

#include <algorithm>
#include <array>
#include <linux/input-event-codes.h>

namespace qx {

namespace {

// Windows sets the Alt context bit in the word of a key pressed while Alt is down, so the Alt keys
// themselves always carry it (the scan-code map's Alt rows do too).
constexpr std::uint32_t kAltContext = 0x20000000u;

// Plain key: keyWordOf(0x1E) gives 0x80000000 | (0x1E << 16) = 0x801E0000.
constexpr LinuxKey key(std::uint16_t evdev, std::uint8_t scan, std::uint8_t virtualKey) {
    return {evdev, keyWordOf(scan), virtualKey};
}
// Same scan code with bit 24 set, which keeps pairs apart: Enter is 0x801C0000 and keypad Enter is
// 0x811C0000.
constexpr LinuxKey extendedKey(std::uint16_t evdev, std::uint8_t scan, std::uint8_t virtualKey) {
    return {evdev, keyWordOf(scan, true), virtualKey};
}
// Adds bit 29 to an entry that is already built. The map's mask ignores bit 29 in
// usageFromKeyWord, but keyWordFromUsage returns it. Keeping it here makes the Alt words equal in
// both tables: left Alt is 0xA0380000 in each.
constexpr LinuxKey altKey(LinuxKey k) {
    return {k.evdev, k.keyWord | kAltContext, k.virtualKey};
}

// clang-format off
constexpr std::array kKeys = {
    // Esc, the digit row, Backspace
    key(KEY_ESC, 0x01, 0x1B),
    key(KEY_1, 0x02, '1'), key(KEY_2, 0x03, '2'), key(KEY_3, 0x04, '3'), key(KEY_4, 0x05, '4'),
    key(KEY_5, 0x06, '5'), key(KEY_6, 0x07, '6'), key(KEY_7, 0x08, '7'), key(KEY_8, 0x09, '8'),
    key(KEY_9, 0x0A, '9'), key(KEY_0, 0x0B, '0'),
    key(KEY_MINUS, 0x0C, 0xBD), key(KEY_EQUAL, 0x0D, 0xBB), key(KEY_BACKSPACE, 0x0E, 0x08),
    key(KEY_GRAVE, 0x29, 0xC0),
    // Tab row
    key(KEY_TAB, 0x0F, 0x09),
    key(KEY_Q, 0x10, 'Q'), key(KEY_W, 0x11, 'W'), key(KEY_E, 0x12, 'E'), key(KEY_R, 0x13, 'R'),
    key(KEY_T, 0x14, 'T'), key(KEY_Y, 0x15, 'Y'), key(KEY_U, 0x16, 'U'), key(KEY_I, 0x17, 'I'),
    key(KEY_O, 0x18, 'O'), key(KEY_P, 0x19, 'P'),
    key(KEY_LEFTBRACE, 0x1A, 0xDB), key(KEY_RIGHTBRACE, 0x1B, 0xDD), key(KEY_BACKSLASH, 0x2B, 0xDC),
    // Caps row
    key(KEY_CAPSLOCK, 0x3A, 0x14),
    key(KEY_A, 0x1E, 'A'), key(KEY_S, 0x1F, 'S'), key(KEY_D, 0x20, 'D'), key(KEY_F, 0x21, 'F'),
    key(KEY_G, 0x22, 'G'), key(KEY_H, 0x23, 'H'), key(KEY_J, 0x24, 'J'), key(KEY_K, 0x25, 'K'),
    key(KEY_L, 0x26, 'L'),
    key(KEY_SEMICOLON, 0x27, 0xBA), key(KEY_APOSTROPHE, 0x28, 0xDE), key(KEY_ENTER, 0x1C, 0x0D),
    // Shift row (the ISO key between left Shift and Z included)
    key(KEY_LEFTSHIFT, 0x2A, 0x10), key(KEY_102ND, 0x56, 0xE2),
    key(KEY_Z, 0x2C, 'Z'), key(KEY_X, 0x2D, 'X'), key(KEY_C, 0x2E, 'C'), key(KEY_V, 0x2F, 'V'),
    key(KEY_B, 0x30, 'B'), key(KEY_N, 0x31, 'N'), key(KEY_M, 0x32, 'M'),
    key(KEY_COMMA, 0x33, 0xBC), key(KEY_DOT, 0x34, 0xBE), key(KEY_SLASH, 0x35, 0xBF),
    key(KEY_RIGHTSHIFT, 0x36, 0x10),
    // Bottom row
    key(KEY_LEFTCTRL, 0x1D, 0x11), extendedKey(KEY_LEFTMETA, 0x5B, 0x5B), altKey(key(KEY_LEFTALT, 0x38, 0x12)),
    key(KEY_SPACE, 0x39, 0x20), altKey(extendedKey(KEY_RIGHTALT, 0x38, 0x12)),
    extendedKey(KEY_RIGHTMETA, 0x5C, 0x5C), extendedKey(KEY_COMPOSE, 0x5D, 0x5D),
    extendedKey(KEY_MENU, 0x5D, 0x5D), extendedKey(KEY_RIGHTCTRL, 0x1D, 0x11),
    // Function keys
    key(KEY_F1, 0x3B, 0x70), key(KEY_F2, 0x3C, 0x71), key(KEY_F3, 0x3D, 0x72), key(KEY_F4, 0x3E, 0x73),
    key(KEY_F5, 0x3F, 0x74), key(KEY_F6, 0x40, 0x75), key(KEY_F7, 0x41, 0x76), key(KEY_F8, 0x42, 0x77),
    key(KEY_F9, 0x43, 0x78), key(KEY_F10, 0x44, 0x79), key(KEY_F11, 0x57, 0x7A), key(KEY_F12, 0x58, 0x7B),
    key(KEY_F13, 0x64, 0x7C), key(KEY_F14, 0x65, 0x7D), key(KEY_F15, 0x66, 0x7E), key(KEY_F16, 0x67, 0x7F),
    key(KEY_F17, 0x68, 0x80), key(KEY_F18, 0x69, 0x81), key(KEY_F19, 0x6A, 0x82), key(KEY_F20, 0x6B, 0x83),
    key(KEY_F21, 0x6C, 0x84), key(KEY_F22, 0x6D, 0x85), key(KEY_F23, 0x6E, 0x86), key(KEY_F24, 0x76, 0x87),
    // Print Screen, Scroll Lock, Pause
    extendedKey(KEY_SYSRQ, 0x37, 0x2C), key(KEY_SCROLLLOCK, 0x46, 0x91), key(KEY_PAUSE, 0x45, 0x13),
    // Editing and cursor block
    extendedKey(KEY_INSERT, 0x52, 0x2D), extendedKey(KEY_DELETE, 0x53, 0x2E),
    extendedKey(KEY_HOME, 0x47, 0x24), extendedKey(KEY_END, 0x4F, 0x23),
    extendedKey(KEY_PAGEUP, 0x49, 0x21), extendedKey(KEY_PAGEDOWN, 0x51, 0x22),
    extendedKey(KEY_LEFT, 0x4B, 0x25), extendedKey(KEY_UP, 0x48, 0x26),
    extendedKey(KEY_RIGHT, 0x4D, 0x27), extendedKey(KEY_DOWN, 0x50, 0x28),
    // Keypad
    extendedKey(KEY_NUMLOCK, 0x45, 0x90), extendedKey(KEY_KPSLASH, 0x35, 0x6F),
    key(KEY_KPASTERISK, 0x37, 0x6A), key(KEY_KPMINUS, 0x4A, 0x6D), key(KEY_KPPLUS, 0x4E, 0x6B),
    extendedKey(KEY_KPENTER, 0x1C, 0x0D), key(KEY_KPDOT, 0x53, 0x6E), key(KEY_KPEQUAL, 0x59, 0x92),
    key(KEY_KP0, 0x52, 0x60), key(KEY_KP1, 0x4F, 0x61), key(KEY_KP2, 0x50, 0x62), key(KEY_KP3, 0x51, 0x63),
    key(KEY_KP4, 0x4B, 0x64), key(KEY_KP5, 0x4C, 0x65), key(KEY_KP6, 0x4D, 0x66), key(KEY_KP7, 0x47, 0x67),
    key(KEY_KP8, 0x48, 0x68), key(KEY_KP9, 0x49, 0x69),
    // Media and launch keys
    extendedKey(KEY_MUTE, 0x20, 0xAD), extendedKey(KEY_VOLUMEDOWN, 0x2E, 0xAE),
    extendedKey(KEY_VOLUMEUP, 0x30, 0xAF), extendedKey(KEY_NEXTSONG, 0x19, 0xB0),
    extendedKey(KEY_PREVIOUSSONG, 0x10, 0xB1), extendedKey(KEY_STOPCD, 0x24, 0xB2),
    extendedKey(KEY_PLAYPAUSE, 0x22, 0xB3), extendedKey(KEY_MAIL, 0x6C, 0xB4),
    extendedKey(KEY_MEDIA, 0x6D, 0xB5), extendedKey(KEY_COMPUTER, 0x6B, 0xB6),
    extendedKey(KEY_CALC, 0x21, 0xB7), extendedKey(KEY_HOMEPAGE, 0x32, 0xAC),
    extendedKey(KEY_SLEEP, 0x5F, 0x5F),
};
// clang-format on

const LinuxKey* find(std::uint32_t evdevCode) {
    // Linear search over about a hundred entries. The first match wins, so a repeated evdev code
    // would hide its later entries.
    const auto it = std::find_if(kKeys.begin(), kKeys.end(),
                                 [evdevCode](const LinuxKey& k) { return k.evdev == evdevCode; });
    return it != kKeys.end() ? &*it : nullptr;
}

} // namespace

// The whole table in its fixed order, as a read-only view over static storage.
std::span<const LinuxKey> linuxKeys() {
    return kKeys;
}

std::uint32_t keyWordFromEvdev(std::uint32_t evdevCode) {
    const LinuxKey* k = find(evdevCode);
    // 0 means no entry. A real entry never has the word 0, since keyWordOf always sets bit 31.
    return k != nullptr ? k->keyWord : 0;
}

std::uint32_t virtualKeyFromEvdev(std::uint32_t evdevCode) {
    const LinuxKey* k = find(evdevCode);
    // 0 also means no entry here, because every entry's virtual key is nonzero.
    return k != nullptr ? k->virtualKey : 0;
}

} // namespace qx

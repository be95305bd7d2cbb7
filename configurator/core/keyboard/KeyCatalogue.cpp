/*
 * Holds the one static table of keys and gives two ways into it. keyCatalogue hands out the whole
 * table as a span, and catalogueKeyFromEvdev finds the row for a key code Linux reports. The rows
 * fall into three groups: the keyboard's own keys, keys it lacks (usage 0) and name-only rows
 * (virtual key 0). The order of rows matters. A lookup by evdev code takes the first fitting row.
 * KeyNamer fills its names by scan code and extended flag, so a later row there overwrites an
 * earlier one in the same slot.
 */
#include "core/keyboard/KeyCatalogue.h"

#include <algorithm>
#include <iterator>
#include <linux/input-event-codes.h>

namespace qx {

namespace {

// clang-format off
constexpr CatalogueKey kCatalogue[] = {
    // The keyboard's keys. ` 1..0 - = Backspace
    {KEY_GRAVE, 0x29, false, 0xC0, 0x35, "`"},
    {KEY_1, 0x02, false, '1', 0x1E, "1"},
    {KEY_2, 0x03, false, '2', 0x1F, "2"},
    {KEY_3, 0x04, false, '3', 0x20, "3"},
    {KEY_4, 0x05, false, '4', 0x21, "4"},
    {KEY_5, 0x06, false, '5', 0x22, "5"},
    {KEY_6, 0x07, false, '6', 0x23, "6"},
    {KEY_7, 0x08, false, '7', 0x24, "7"},
    {KEY_8, 0x09, false, '8', 0x25, "8"},
    {KEY_9, 0x0A, false, '9', 0x26, "9"},
    {KEY_0, 0x0B, false, '0', 0x27, "0"},
    {KEY_MINUS, 0x0C, false, 0xBD, 0x2D, "-"},
    {KEY_EQUAL, 0x0D, false, 0xBB, 0x2E, "="},
    {KEY_BACKSPACE, 0x0E, false, 0x08, 0x2A, "Backspace"},
    // Tab Q..P [ ] backslash
    {KEY_TAB, 0x0F, false, 0x09, 0x2B, "Tab"},
    {KEY_Q, 0x10, false, 'Q', 0x14, "Q"},
    {KEY_W, 0x11, false, 'W', 0x1A, "W"},
    {KEY_E, 0x12, false, 'E', 0x08, "E"},
    {KEY_R, 0x13, false, 'R', 0x15, "R"},
    {KEY_T, 0x14, false, 'T', 0x17, "T"},
    {KEY_Y, 0x15, false, 'Y', 0x1C, "Y"},
    {KEY_U, 0x16, false, 'U', 0x18, "U"},
    {KEY_I, 0x17, false, 'I', 0x0C, "I"},
    {KEY_O, 0x18, false, 'O', 0x12, "O"},
    {KEY_P, 0x19, false, 'P', 0x13, "P"},
    {KEY_LEFTBRACE, 0x1A, false, 0xDB, 0x2F, "["},
    {KEY_RIGHTBRACE, 0x1B, false, 0xDD, 0x30, "]"},
    {KEY_BACKSLASH, 0x2B, false, 0xDC, 0x31, "\\"},
    // Caps Lock A..L ; ' Enter
    {KEY_CAPSLOCK, 0x3A, false, 0x14, 0x39, "Caps Lock"},
    {KEY_A, 0x1E, false, 'A', 0x04, "A"},
    {KEY_S, 0x1F, false, 'S', 0x16, "S"},
    {KEY_D, 0x20, false, 'D', 0x07, "D"},
    {KEY_F, 0x21, false, 'F', 0x09, "F"},
    {KEY_G, 0x22, false, 'G', 0x0A, "G"},
    {KEY_H, 0x23, false, 'H', 0x0B, "H"},
    {KEY_J, 0x24, false, 'J', 0x0D, "J"},
    {KEY_K, 0x25, false, 'K', 0x0E, "K"},
    {KEY_L, 0x26, false, 'L', 0x0F, "L"},
    {KEY_SEMICOLON, 0x27, false, 0xBA, 0x33, ";"},
    {KEY_APOSTROPHE, 0x28, false, 0xDE, 0x34, "'"},
    {KEY_ENTER, 0x1C, false, 0x0D, 0x28, "Enter"},
    // left Shift Z..M , . / right Shift
    {KEY_LEFTSHIFT, 0x2A, false, 0x10, 0xE1, "Shift"},
    {KEY_Z, 0x2C, false, 'Z', 0x1D, "Z"},
    {KEY_X, 0x2D, false, 'X', 0x1B, "X"},
    {KEY_C, 0x2E, false, 'C', 0x06, "C"},
    {KEY_V, 0x2F, false, 'V', 0x19, "V"},
    {KEY_B, 0x30, false, 'B', 0x05, "B"},
    {KEY_N, 0x31, false, 'N', 0x11, "N"},
    {KEY_M, 0x32, false, 'M', 0x10, "M"},
    {KEY_COMMA, 0x33, false, 0xBC, 0x36, ","},
    {KEY_DOT, 0x34, false, 0xBE, 0x37, "."},
    {KEY_SLASH, 0x35, false, 0xBF, 0x38, "/"},
    {KEY_RIGHTSHIFT, 0x36, false, 0x10, 0xE5, "Right Shift"},
    // Insert Delete Left Home End Up Down Page Up Page Down Right
    {KEY_INSERT, 0x52, true, 0x2D, 0x49, "Insert"},
    {KEY_DELETE, 0x53, true, 0x2E, 0x4C, "Delete"},
    {KEY_LEFT, 0x4B, true, 0x25, 0x50, "Left"},
    {KEY_HOME, 0x47, true, 0x24, 0x4A, "Home"},
    {KEY_END, 0x4F, true, 0x23, 0x4D, "End"},
    {KEY_UP, 0x48, true, 0x26, 0x52, "Up"},
    {KEY_DOWN, 0x50, true, 0x28, 0x51, "Down"},
    {KEY_PAGEUP, 0x49, true, 0x21, 0x4B, "Page Up"},
    {KEY_PAGEDOWN, 0x51, true, 0x22, 0x4E, "Page Down"},
    {KEY_RIGHT, 0x4D, true, 0x27, 0x4F, "Right"},
    // keypad: Num Lock 7 4 1 / 8 5 2 0 * 9 6 3 . - + Enter
    {KEY_NUMLOCK, 0x45, true, 0x90, 0x53, "Num Lock"},
    {KEY_KP7, 0x47, false, 0x67, 0x5F, "Num 7"},
    {KEY_KP4, 0x4B, false, 0x64, 0x5C, "Num 4"},
    {KEY_KP1, 0x4F, false, 0x61, 0x59, "Num 1"},
    {KEY_KPSLASH, 0x35, true, 0x6F, 0x54, "Num /"},
    {KEY_KP8, 0x48, false, 0x68, 0x60, "Num 8"},
    {KEY_KP5, 0x4C, false, 0x65, 0x5D, "Num 5"},
    {KEY_KP2, 0x50, false, 0x62, 0x5A, "Num 2"},
    {KEY_KP0, 0x52, false, 0x60, 0x62, "Num 0"},
    {KEY_KPASTERISK, 0x37, false, 0x6A, 0x55, "Num *"},
    {KEY_KP9, 0x49, false, 0x69, 0x61, "Num 9"},
    {KEY_KP6, 0x4D, false, 0x66, 0x5E, "Num 6"},
    {KEY_KP3, 0x51, false, 0x63, 0x5B, "Num 3"},
    {KEY_KPDOT, 0x53, false, 0x6E, 0x63, "Num Del"},
    {KEY_KPMINUS, 0x4A, false, 0x6D, 0x56, "Num -"},
    {KEY_KPPLUS, 0x4E, false, 0x6B, 0x57, "Num +"},
    {KEY_KPENTER, 0x1C, true, 0x0D, 0x58, "Num Enter"},
    // Esc F1..F12
    {KEY_ESC, 0x01, false, 0x1B, 0x29, "Esc"},
    {KEY_F1, 0x3B, false, 0x70, 0x3A, "F1"},
    {KEY_F2, 0x3C, false, 0x71, 0x3B, "F2"},
    {KEY_F3, 0x3D, false, 0x72, 0x3C, "F3"},
    {KEY_F4, 0x3E, false, 0x73, 0x3D, "F4"},
    {KEY_F5, 0x3F, false, 0x74, 0x3E, "F5"},
    {KEY_F6, 0x40, false, 0x75, 0x3F, "F6"},
    {KEY_F7, 0x41, false, 0x76, 0x40, "F7"},
    {KEY_F8, 0x42, false, 0x77, 0x41, "F8"},
    {KEY_F9, 0x43, false, 0x78, 0x42, "F9"},
    {KEY_F10, 0x44, false, 0x79, 0x43, "F10"},
    {KEY_F11, 0x57, false, 0x7A, 0x44, "F11"},
    {KEY_F12, 0x58, false, 0x7B, 0x45, "F12"},
    // Print Screen, Scroll Lock, Pause
    {KEY_SYSRQ, 0x37, true, 0x2C, 0x46, "Print Screen"},
    {KEY_SCROLLLOCK, 0x46, false, 0x91, 0x47, "Scroll Lock"},
    {KEY_PAUSE, 0x45, false, 0x13, 0x48, "Pause"},
    // left Ctrl, left Windows, left Alt, Space, right Alt, Application (twice), right Ctrl
    {KEY_LEFTCTRL, 0x1D, false, 0x11, 0xE0, "Ctrl"},
    {KEY_LEFTMETA, 0x5B, true, 0x5B, 0xE3, "Left Windows"},
    {KEY_LEFTALT, 0x38, false, 0x12, 0xE2, "Alt"},
    {KEY_SPACE, 0x39, false, 0x20, 0x2C, "Space"},
    {KEY_RIGHTALT, 0x38, true, 0x12, 0xE6, "Right Alt"},
    {KEY_COMPOSE, 0x5D, true, 0x5D, 0x65, "Application"},
    {KEY_MENU, 0x5D, true, 0x5D, 0x65, "Application"},
    {KEY_RIGHTCTRL, 0x1D, true, 0x11, 0xE4, "Right Ctrl"},
    // Keys a PC keyboard may have and this one lacks: the ISO key, F13..F24, media and launch keys
    {KEY_102ND, 0x56, false, 0xE2, 0x00, "\\"},
    {KEY_RIGHTMETA, 0x5C, true, 0x5C, 0x00, "Right Windows"},
    {KEY_F13, 0x64, false, 0x7C, 0x00, "F13"},
    {KEY_F14, 0x65, false, 0x7D, 0x00, "F14"},
    {KEY_F15, 0x66, false, 0x7E, 0x00, "F15"},
    {KEY_F16, 0x67, false, 0x7F, 0x00, "F16"},
    {KEY_F17, 0x68, false, 0x80, 0x00, "F17"},
    {KEY_F18, 0x69, false, 0x81, 0x00, "F18"},
    {KEY_F19, 0x6A, false, 0x82, 0x00, "F19"},
    {KEY_F20, 0x6B, false, 0x83, 0x00, "F20"},
    {KEY_F21, 0x6C, false, 0x84, 0x00, "F21"},
    {KEY_F22, 0x6D, false, 0x85, 0x00, "F22"},
    {KEY_F23, 0x6E, false, 0x86, 0x00, "F23"},
    {KEY_F24, 0x76, false, 0x87, 0x00, "F24"},
    {KEY_KPEQUAL, 0x59, false, 0x92, 0x00, "Num ="},
    {KEY_MUTE, 0x20, true, 0xAD, 0x00, "Mute"},
    {KEY_VOLUMEDOWN, 0x2E, true, 0xAE, 0x00, "Volume Down"},
    {KEY_VOLUMEUP, 0x30, true, 0xAF, 0x00, "Volume Up"},
    {KEY_NEXTSONG, 0x19, true, 0xB0, 0x00, "Next Track"},
    {KEY_PREVIOUSSONG, 0x10, true, 0xB1, 0x00, "Previous Track"},
    {KEY_STOPCD, 0x24, true, 0xB2, 0x00, "Stop"},
    {KEY_PLAYPAUSE, 0x22, true, 0xB3, 0x00, "Play/Pause"},
    {KEY_MAIL, 0x6C, true, 0xB4, 0x00, "Mail"},
    {KEY_MEDIA, 0x6D, true, 0xB5, 0x00, "Media Select"},
    {KEY_COMPUTER, 0x6B, true, 0xB6, 0x00, "My Computer"},
    {KEY_CALC, 0x21, true, 0xB7, 0x00, "Calculator"},
    {KEY_HOMEPAGE, 0x32, true, 0xAC, 0x00, "Browser Home"},
    {KEY_SLEEP, 0x5F, true, 0x5F, 0x00, "Sleep"},
    // Names only: key words that no evdev code gives
    {KEY_SYSRQ, 0x54, false, 0x00, 0x00, "Sys Req"},
    {KEY_KATAKANAHIRAGANA, 0x70, false, 0x00, 0x00, "Katakana/Hiragana"},
    {KEY_RO, 0x73, false, 0x00, 0x00, "Ro"},
    {KEY_HENKAN, 0x79, false, 0x00, 0x00, "Henkan"},
    {KEY_MUHENKAN, 0x7B, false, 0x00, 0x00, "Muhenkan"},
    {KEY_YEN, 0x7D, false, 0x00, 0x00, "Yen"},
    {KEY_KPJPCOMMA, 0x7E, false, 0x00, 0x00, "Num ,"},
    {KEY_PAUSE, 0x46, true, 0x00, 0x00, "Break"},
    {KEY_POWER, 0x5E, true, 0x00, 0x00, "Power"},
    {KEY_WAKEUP, 0x63, true, 0x00, 0x00, "Wake Up"},
};
// clang-format on

} // namespace

// The span covers the static constexpr array, so it and the name pointers of its rows stay valid
// for the whole run. Its length counts every row, including the name-only rows whose virtual key
// is 0.
std::span<const CatalogueKey> keyCatalogue() {
    return kCatalogue;
}

// Linear search over the rows, in table order, stopping at the first one whose evdev code matches
// and whose virtual key is not 0. Name-only rows are never returned here. KEY_SYSRQ and KEY_PAUSE
// each appear twice, and the search lands on their earlier rows, Print Screen and Pause, never on
// Sys Req or Break. KEY_COMPOSE and KEY_MENU have separate rows with equal contents, so either
// code gives an Application row.
const CatalogueKey* catalogueKeyFromEvdev(std::uint32_t evdevCode) {
    const auto it =
        std::find_if(std::begin(kCatalogue), std::end(kCatalogue), [evdevCode](const CatalogueKey& key) {
            // The virtual-key test is what keeps the name-only rows out. With it, KEY_RO, KEY_YEN
            // and the other codes that appear only in name-only rows give nullptr; without it they
            // would give rows that have no virtual key.
            return key.evdev == evdevCode && key.virtualKey != 0;
        });
    // nullptr for any code that no row with a virtual key carries, including 0 and any value above
    // 0xFFFF, which can never equal the 16-bit evdev field.
    return it != std::end(kCatalogue) ? &*it : nullptr;
}

} // namespace qx

#include "core/keyboard/KeyCatalogue.h"

#include "core/keyboard/KeyNamer.h"
#include "core/keyboard/LinuxKeyCodes.h"
#include "core/keyboard/ScanCodeMap.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <iterator>
#include <linux/input-event-codes.h>
#include <map>
#include <string>
#include <utility>

namespace qx {
namespace {

std::string describe(const CatalogueKey& key) {
    return std::string(key.name) + " (evdev " + std::to_string(key.evdev) + ", scan " +
           std::to_string(key.scanCode) + (key.extended ? " extended)" : ")");
}

/// A key as the published code tables give it: the evdev code Linux reports, the key word (bit 31,
/// the set-1 scan code in bits 16..23, the E0 prefix as bit 24, bit 29 for both Alt keys), the
/// Windows virtual-key code (0: Linux never gives this word), the HID usage on the keyboard page
/// (0: the keyboard cannot be told about it) and the English name the program shows.
struct KnownKey {
    unsigned evdev;
    std::uint32_t word;
    std::uint32_t virtualKey;
    int usage;
    const char* name;
};

// clang-format off
constexpr KnownKey kKnownKeys[] = {
    // The keyboard's keys. ` 1..0 - = Backspace
    {KEY_GRAVE, 0x80290000, 0xC0, 0x35, "`"},
    {KEY_1, 0x80020000, 0x31, 0x1E, "1"},
    {KEY_2, 0x80030000, 0x32, 0x1F, "2"},
    {KEY_3, 0x80040000, 0x33, 0x20, "3"},
    {KEY_4, 0x80050000, 0x34, 0x21, "4"},
    {KEY_5, 0x80060000, 0x35, 0x22, "5"},
    {KEY_6, 0x80070000, 0x36, 0x23, "6"},
    {KEY_7, 0x80080000, 0x37, 0x24, "7"},
    {KEY_8, 0x80090000, 0x38, 0x25, "8"},
    {KEY_9, 0x800A0000, 0x39, 0x26, "9"},
    {KEY_0, 0x800B0000, 0x30, 0x27, "0"},
    {KEY_MINUS, 0x800C0000, 0xBD, 0x2D, "-"},
    {KEY_EQUAL, 0x800D0000, 0xBB, 0x2E, "="},
    {KEY_BACKSPACE, 0x800E0000, 0x08, 0x2A, "Backspace"},
    // Tab Q..P [ ] backslash
    {KEY_TAB, 0x800F0000, 0x09, 0x2B, "Tab"},
    {KEY_Q, 0x80100000, 0x51, 0x14, "Q"},
    {KEY_W, 0x80110000, 0x57, 0x1A, "W"},
    {KEY_E, 0x80120000, 0x45, 0x08, "E"},
    {KEY_R, 0x80130000, 0x52, 0x15, "R"},
    {KEY_T, 0x80140000, 0x54, 0x17, "T"},
    {KEY_Y, 0x80150000, 0x59, 0x1C, "Y"},
    {KEY_U, 0x80160000, 0x55, 0x18, "U"},
    {KEY_I, 0x80170000, 0x49, 0x0C, "I"},
    {KEY_O, 0x80180000, 0x4F, 0x12, "O"},
    {KEY_P, 0x80190000, 0x50, 0x13, "P"},
    {KEY_LEFTBRACE, 0x801A0000, 0xDB, 0x2F, "["},
    {KEY_RIGHTBRACE, 0x801B0000, 0xDD, 0x30, "]"},
    {KEY_BACKSLASH, 0x802B0000, 0xDC, 0x31, "\\"},
    // Caps Lock A..L ; ' Enter
    {KEY_CAPSLOCK, 0x803A0000, 0x14, 0x39, "Caps Lock"},
    {KEY_A, 0x801E0000, 0x41, 0x04, "A"},
    {KEY_S, 0x801F0000, 0x53, 0x16, "S"},
    {KEY_D, 0x80200000, 0x44, 0x07, "D"},
    {KEY_F, 0x80210000, 0x46, 0x09, "F"},
    {KEY_G, 0x80220000, 0x47, 0x0A, "G"},
    {KEY_H, 0x80230000, 0x48, 0x0B, "H"},
    {KEY_J, 0x80240000, 0x4A, 0x0D, "J"},
    {KEY_K, 0x80250000, 0x4B, 0x0E, "K"},
    {KEY_L, 0x80260000, 0x4C, 0x0F, "L"},
    {KEY_SEMICOLON, 0x80270000, 0xBA, 0x33, ";"},
    {KEY_APOSTROPHE, 0x80280000, 0xDE, 0x34, "'"},
    {KEY_ENTER, 0x801C0000, 0x0D, 0x28, "Enter"},
    // left Shift Z..M , . / right Shift
    {KEY_LEFTSHIFT, 0x802A0000, 0x10, 0xE1, "Shift"},
    {KEY_Z, 0x802C0000, 0x5A, 0x1D, "Z"},
    {KEY_X, 0x802D0000, 0x58, 0x1B, "X"},
    {KEY_C, 0x802E0000, 0x43, 0x06, "C"},
    {KEY_V, 0x802F0000, 0x56, 0x19, "V"},
    {KEY_B, 0x80300000, 0x42, 0x05, "B"},
    {KEY_N, 0x80310000, 0x4E, 0x11, "N"},
    {KEY_M, 0x80320000, 0x4D, 0x10, "M"},
    {KEY_COMMA, 0x80330000, 0xBC, 0x36, ","},
    {KEY_DOT, 0x80340000, 0xBE, 0x37, "."},
    {KEY_SLASH, 0x80350000, 0xBF, 0x38, "/"},
    {KEY_RIGHTSHIFT, 0x80360000, 0x10, 0xE5, "Right Shift"},
    // Insert Delete Left Home End Up Down Page Up Page Down Right
    {KEY_INSERT, 0x81520000, 0x2D, 0x49, "Insert"},
    {KEY_DELETE, 0x81530000, 0x2E, 0x4C, "Delete"},
    {KEY_LEFT, 0x814B0000, 0x25, 0x50, "Left"},
    {KEY_HOME, 0x81470000, 0x24, 0x4A, "Home"},
    {KEY_END, 0x814F0000, 0x23, 0x4D, "End"},
    {KEY_UP, 0x81480000, 0x26, 0x52, "Up"},
    {KEY_DOWN, 0x81500000, 0x28, 0x51, "Down"},
    {KEY_PAGEUP, 0x81490000, 0x21, 0x4B, "Page Up"},
    {KEY_PAGEDOWN, 0x81510000, 0x22, 0x4E, "Page Down"},
    {KEY_RIGHT, 0x814D0000, 0x27, 0x4F, "Right"},
    // keypad: Num Lock 7 4 1 / 8 5 2 0 * 9 6 3 . - + Enter
    {KEY_NUMLOCK, 0x81450000, 0x90, 0x53, "Num Lock"},
    {KEY_KP7, 0x80470000, 0x67, 0x5F, "Num 7"},
    {KEY_KP4, 0x804B0000, 0x64, 0x5C, "Num 4"},
    {KEY_KP1, 0x804F0000, 0x61, 0x59, "Num 1"},
    {KEY_KPSLASH, 0x81350000, 0x6F, 0x54, "Num /"},
    {KEY_KP8, 0x80480000, 0x68, 0x60, "Num 8"},
    {KEY_KP5, 0x804C0000, 0x65, 0x5D, "Num 5"},
    {KEY_KP2, 0x80500000, 0x62, 0x5A, "Num 2"},
    {KEY_KP0, 0x80520000, 0x60, 0x62, "Num 0"},
    {KEY_KPASTERISK, 0x80370000, 0x6A, 0x55, "Num *"},
    {KEY_KP9, 0x80490000, 0x69, 0x61, "Num 9"},
    {KEY_KP6, 0x804D0000, 0x66, 0x5E, "Num 6"},
    {KEY_KP3, 0x80510000, 0x63, 0x5B, "Num 3"},
    {KEY_KPDOT, 0x80530000, 0x6E, 0x63, "Num Del"},
    {KEY_KPMINUS, 0x804A0000, 0x6D, 0x56, "Num -"},
    {KEY_KPPLUS, 0x804E0000, 0x6B, 0x57, "Num +"},
    {KEY_KPENTER, 0x811C0000, 0x0D, 0x58, "Num Enter"},
    // Esc F1..F12
    {KEY_ESC, 0x80010000, 0x1B, 0x29, "Esc"},
    {KEY_F1, 0x803B0000, 0x70, 0x3A, "F1"},
    {KEY_F2, 0x803C0000, 0x71, 0x3B, "F2"},
    {KEY_F3, 0x803D0000, 0x72, 0x3C, "F3"},
    {KEY_F4, 0x803E0000, 0x73, 0x3D, "F4"},
    {KEY_F5, 0x803F0000, 0x74, 0x3E, "F5"},
    {KEY_F6, 0x80400000, 0x75, 0x3F, "F6"},
    {KEY_F7, 0x80410000, 0x76, 0x40, "F7"},
    {KEY_F8, 0x80420000, 0x77, 0x41, "F8"},
    {KEY_F9, 0x80430000, 0x78, 0x42, "F9"},
    {KEY_F10, 0x80440000, 0x79, 0x43, "F10"},
    {KEY_F11, 0x80570000, 0x7A, 0x44, "F11"},
    {KEY_F12, 0x80580000, 0x7B, 0x45, "F12"},
    // Print Screen, Scroll Lock, Pause
    {KEY_SYSRQ, 0x81370000, 0x2C, 0x46, "Print Screen"},
    {KEY_SCROLLLOCK, 0x80460000, 0x91, 0x47, "Scroll Lock"},
    {KEY_PAUSE, 0x80450000, 0x13, 0x48, "Pause"},
    // left Ctrl, left Windows, left Alt, Space, right Alt, Application (twice), right Ctrl
    {KEY_LEFTCTRL, 0x801D0000, 0x11, 0xE0, "Ctrl"},
    {KEY_LEFTMETA, 0x815B0000, 0x5B, 0xE3, "Left Windows"},
    {KEY_LEFTALT, 0xA0380000, 0x12, 0xE2, "Alt"},
    {KEY_SPACE, 0x80390000, 0x20, 0x2C, "Space"},
    {KEY_RIGHTALT, 0xA1380000, 0x12, 0xE6, "Right Alt"},
    {KEY_COMPOSE, 0x815D0000, 0x5D, 0x65, "Application"},
    {KEY_MENU, 0x815D0000, 0x5D, 0x65, "Application"},
    {KEY_RIGHTCTRL, 0x811D0000, 0x11, 0xE4, "Right Ctrl"},
    // Keys a PC keyboard may have and this one lacks: the ISO key, F13..F24, media and launch keys
    {KEY_102ND, 0x80560000, 0xE2, 0x00, "\\"},
    {KEY_RIGHTMETA, 0x815C0000, 0x5C, 0x00, "Right Windows"},
    {KEY_F13, 0x80640000, 0x7C, 0x00, "F13"},
    {KEY_F14, 0x80650000, 0x7D, 0x00, "F14"},
    {KEY_F15, 0x80660000, 0x7E, 0x00, "F15"},
    {KEY_F16, 0x80670000, 0x7F, 0x00, "F16"},
    {KEY_F17, 0x80680000, 0x80, 0x00, "F17"},
    {KEY_F18, 0x80690000, 0x81, 0x00, "F18"},
    {KEY_F19, 0x806A0000, 0x82, 0x00, "F19"},
    {KEY_F20, 0x806B0000, 0x83, 0x00, "F20"},
    {KEY_F21, 0x806C0000, 0x84, 0x00, "F21"},
    {KEY_F22, 0x806D0000, 0x85, 0x00, "F22"},
    {KEY_F23, 0x806E0000, 0x86, 0x00, "F23"},
    {KEY_F24, 0x80760000, 0x87, 0x00, "F24"},
    {KEY_KPEQUAL, 0x80590000, 0x92, 0x00, "Num ="},
    {KEY_MUTE, 0x81200000, 0xAD, 0x00, "Mute"},
    {KEY_VOLUMEDOWN, 0x812E0000, 0xAE, 0x00, "Volume Down"},
    {KEY_VOLUMEUP, 0x81300000, 0xAF, 0x00, "Volume Up"},
    {KEY_NEXTSONG, 0x81190000, 0xB0, 0x00, "Next Track"},
    {KEY_PREVIOUSSONG, 0x81100000, 0xB1, 0x00, "Previous Track"},
    {KEY_STOPCD, 0x81240000, 0xB2, 0x00, "Stop"},
    {KEY_PLAYPAUSE, 0x81220000, 0xB3, 0x00, "Play/Pause"},
    {KEY_MAIL, 0x816C0000, 0xB4, 0x00, "Mail"},
    {KEY_MEDIA, 0x816D0000, 0xB5, 0x00, "Media Select"},
    {KEY_COMPUTER, 0x816B0000, 0xB6, 0x00, "My Computer"},
    {KEY_CALC, 0x81210000, 0xB7, 0x00, "Calculator"},
    {KEY_HOMEPAGE, 0x81320000, 0xAC, 0x00, "Browser Home"},
    {KEY_SLEEP, 0x815F0000, 0x5F, 0x00, "Sleep"},
    // Names only: key words that no evdev code gives
    {KEY_SYSRQ, 0x80540000, 0x00, 0x00, "Sys Req"},
    {KEY_KATAKANAHIRAGANA, 0x80700000, 0x00, 0x00, "Katakana/Hiragana"},
    {KEY_RO, 0x80730000, 0x00, 0x00, "Ro"},
    {KEY_HENKAN, 0x80790000, 0x00, 0x00, "Henkan"},
    {KEY_MUHENKAN, 0x807B0000, 0x00, 0x00, "Muhenkan"},
    {KEY_YEN, 0x807D0000, 0x00, 0x00, "Yen"},
    {KEY_KPJPCOMMA, 0x807E0000, 0x00, 0x00, "Num ,"},
    {KEY_PAUSE, 0x81460000, 0x00, 0x00, "Break"},
    {KEY_POWER, 0x815E0000, 0x00, 0x00, "Power"},
    {KEY_WAKEUP, 0x81630000, 0x00, 0x00, "Wake Up"},
};
// clang-format on

std::string describe(const KnownKey& key) {
    char word[16];
    std::snprintf(word, sizeof word, "%08X", key.word);
    return std::string(key.name) + " (evdev " + std::to_string(key.evdev) + ", word " + word + ")";
}

// Every key through every conversion: the evdev code gives the key word and virtual key, the key
// word gives the usage and the name, the usage gives the key word back.
TEST(KeyCatalogue, EveryKnownKeyConvertsToItsCodes) {
    const KeyNamer fixedNames = KeyNamer::withoutKeymap();
    for (const KnownKey& key : kKnownKeys) {
        SCOPED_TRACE(describe(key));
        EXPECT_EQ(fixedNames.nameFromKeyWord(key.word), key.name);
        EXPECT_EQ(usageFromKeyWord(key.word), key.usage);
        EXPECT_EQ(usageFromKeyWord((key.word & ~(kKeyWordTopBit | kKeyWordAltContextBit)) | 0x0003u),
                  key.usage)
            << "bit 31, the Alt context and the repeat count do not take part in the lookup";
        if (key.usage != 0) {
            EXPECT_EQ(keyWordFromUsage(static_cast<std::uint8_t>(key.usage)), key.word);
        }
        if (key.virtualKey != 0) {
            EXPECT_EQ(keyWordFromEvdev(key.evdev), key.word);
            EXPECT_EQ(virtualKeyFromEvdev(key.evdev), key.virtualKey);
        } else {
            EXPECT_NE(keyWordFromEvdev(key.evdev), key.word)
                << "a name-only key is never given by its evdev code";
        }
    }
}

// The catalogue holds these keys and no others, each with the codes above.
TEST(KeyCatalogue, RowsAreTheKnownKeys) {
    EXPECT_EQ(keyCatalogue().size(), std::size(kKnownKeys));
    for (const CatalogueKey& row : keyCatalogue()) {
        SCOPED_TRACE(describe(row));
        const auto known =
            std::find_if(std::begin(kKnownKeys), std::end(kKnownKeys), [&](const KnownKey& key) {
                return key.evdev == row.evdev && key.word == keyWordOf(row);
            });
        ASSERT_NE(known, std::end(kKnownKeys)) << "a row of no known key";
        EXPECT_EQ(row.virtualKey, known->virtualKey);
        EXPECT_EQ(row.usage, known->usage);
        EXPECT_EQ(std::string(row.name), known->name);
    }
}

// One key (scan code and extended flag) has one name, one usage and one virtual key, whichever
// evdev code gives it, so a lookup never depends on which of two rows it finds first.
TEST(KeyCatalogue, RowsOfOneKeyAgree) {
    std::map<std::pair<int, bool>, const CatalogueKey*> byKey;
    std::map<int, std::uint32_t> wordOfUsage;
    for (const CatalogueKey& key : keyCatalogue()) {
        SCOPED_TRACE(describe(key));
        EXPECT_NE(key.evdev, 0);
        EXPECT_NE(std::string(key.name), "");
        const auto [it, first] = byKey.emplace(std::pair<int, bool>{key.scanCode, key.extended}, &key);
        if (!first) {
            EXPECT_EQ(std::string(it->second->name), key.name);
            EXPECT_EQ(it->second->usage, key.usage);
            EXPECT_EQ(it->second->virtualKey, key.virtualKey);
        }
        if (key.usage != 0) {
            const auto [u, fresh] = wordOfUsage.emplace(key.usage, keyWordOf(key));
            EXPECT_TRUE(fresh || u->second == keyWordOf(key)) << "usage " << int(key.usage) << " on two keys";
        }
    }
    EXPECT_EQ(wordOfUsage.size(), scanCodeMap().size())
        << "every usage of the catalogue is in the scan-code map";
}

TEST(KeyCatalogue, ModifiersAreTheFiveModifierVirtualKeys) {
    const std::pair<int, bool> cases[] = {
        {KEY_LEFTSHIFT, true}, {KEY_RIGHTSHIFT, true}, {KEY_LEFTCTRL, true}, {KEY_RIGHTCTRL, true},
        {KEY_LEFTALT, true},   {KEY_RIGHTALT, true},   {KEY_LEFTMETA, true}, {KEY_RIGHTMETA, true},
        {KEY_A, false},        {KEY_CAPSLOCK, false},  {KEY_COMPOSE, false}, {KEY_F10, false},
    };
    for (const auto& [evdev, modifier] : cases) {
        EXPECT_EQ(isModifierVirtualKey(virtualKeyFromEvdev(static_cast<std::uint32_t>(evdev))), modifier)
            << evdev;
    }
}

} // namespace
} // namespace qx

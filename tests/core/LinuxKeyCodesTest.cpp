/*
 * Checks the table of Linux evdev key codes, the key words and virtual keys derived from them, and
 * the pairing of modifier virtual keys. Every row of the scan-code map must be reachable from some
 * evdev code, and each evdev code may appear only once. Representative keys are traced to their
 * usage, extended flag and virtual key. Codes outside the table give zero, and a modifier pair
 * gives the same code whichever key comes first.
 */
#include "core/keyboard/LinuxKeyCodes.h"

#include "core/keyboard/ScanCodeMap.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <set>

namespace qx {
namespace {

TEST(LinuxKeyCodes, EveryScanCodeMapRowHasAnEvdevKey) {
    for (const ScanCodeRow& row : scanCodeMap()) {
        // linuxKeys() is called once per row; a row counts as covered when any evdev key yields
        // the same key word.
        const auto keys = linuxKeys();
        const bool produced = std::any_of(keys.begin(), keys.end(),
                                          [&row](const LinuxKey& k) { return k.keyWord == row.keyWord; });
        EXPECT_TRUE(produced) << "no evdev key gives key word 0x" << std::hex << row.keyWord;
    }
}

TEST(LinuxKeyCodes, EachEvdevCodeHasOneRow) {
    std::set<std::uint16_t> seen;
    for (const LinuxKey& k : linuxKeys()) {
        EXPECT_TRUE(seen.insert(k.evdev).second) << "evdev " << k.evdev << " listed twice";
        EXPECT_NE(k.virtualKey, 0) << "evdev " << k.evdev;
        // Within the mask 0xDE00FFFF a key word may have only its top bit set; the bits outside
        // the mask vary from key to key.
        EXPECT_EQ(k.keyWord & 0xDE00FFFFu, 0x80000000u) << "evdev " << k.evdev;
    }
}

struct EvdevCase {
    std::uint32_t evdev;
    std::uint8_t usage;
    std::uint32_t virtualKey;
    bool extended;
};

TEST(LinuxKeyCodes, RepresentativeKeysGiveTheirUsageAndVirtualKey) {
    // Rows with usage 0x00 still need a non-zero key word. KEY_COMPOSE and KEY_MENU give the same
    // usage and virtual key, and left and right Ctrl share 0x11 but differ in the extended flag.
    const EvdevCase cases[] = {
        {KEY_A, 0x04, 'A', false},
        {KEY_Z, 0x1D, 'Z', false},
        {KEY_1, 0x1E, '1', false},
        {KEY_0, 0x27, '0', false},
        {KEY_ENTER, 0x28, 0x0D, false},
        {KEY_ESC, 0x29, 0x1B, false},
        {KEY_SPACE, 0x2C, 0x20, false},
        {KEY_GRAVE, 0x35, 0xC0, false},
        {KEY_F1, 0x3A, 0x70, false},
        {KEY_F12, 0x45, 0x7B, false},
        {KEY_UP, 0x52, 0x26, true},
        {KEY_DOWN, 0x51, 0x28, true},
        {KEY_LEFT, 0x50, 0x25, true},
        {KEY_RIGHT, 0x4F, 0x27, true},
        {KEY_INSERT, 0x49, 0x2D, true},
        {KEY_DELETE, 0x4C, 0x2E, true},
        {KEY_KP7, 0x5F, 0x67, false},
        {KEY_KPENTER, 0x58, 0x0D, true},
        {KEY_KPSLASH, 0x54, 0x6F, true},
        {KEY_NUMLOCK, 0x53, 0x90, true},
        {KEY_PAUSE, 0x48, 0x13, false},
        {KEY_SYSRQ, 0x46, 0x2C, true},
        {KEY_LEFTCTRL, 0xE0, 0x11, false},
        {KEY_RIGHTCTRL, 0xE4, 0x11, true},
        {KEY_LEFTSHIFT, 0xE1, 0x10, false},
        {KEY_RIGHTSHIFT, 0xE5, 0x10, false},
        {KEY_LEFTALT, 0xE2, 0x12, false},
        {KEY_RIGHTALT, 0xE6, 0x12, true},
        {KEY_LEFTMETA, 0xE3, 0x5B, true},
        {KEY_COMPOSE, 0x65, 0x5D, true},
        {KEY_MENU, 0x65, 0x5D, true},
        // Keys the keyboard cannot be told about: a key word, but no usage.
        {KEY_RIGHTMETA, 0x00, 0x5C, true},
        {KEY_102ND, 0x00, 0xE2, false},
        {KEY_F13, 0x00, 0x7C, false},
        {KEY_MUTE, 0x00, 0xAD, true},
    };
    for (const EvdevCase& c : cases) {
        const std::uint32_t word = keyWordFromEvdev(c.evdev);
        EXPECT_NE(word, 0u) << "evdev " << c.evdev;
        EXPECT_EQ(isExtendedKey(word), c.extended) << "evdev " << c.evdev;
        EXPECT_EQ(usageFromKeyWord(word), c.usage) << "evdev " << c.evdev;
        EXPECT_EQ(virtualKeyFromEvdev(c.evdev), c.virtualKey) << "evdev " << c.evdev;
    }
}

TEST(LinuxKeyCodes, KeyAIsTheWordOfScanCode1E) {
    EXPECT_EQ(keyWordFromEvdev(KEY_A), 0x801E0000u);
    // Read as a signed 32-bit value, the same word is negative because its top bit is set.
    EXPECT_EQ(static_cast<std::int32_t>(keyWordFromEvdev(KEY_A)), -2145517568);
}

TEST(LinuxKeyCodes, UnknownCodesGiveZero) {
    // 0x10000 + KEY_A must give zero, so the code is not cut to its low 16 bits before the lookup.
    for (std::uint32_t code : {0u, static_cast<std::uint32_t>(KEY_POWER),
                               static_cast<std::uint32_t>(BTN_LEFT), 0xFFFFu, 0x10000u + KEY_A}) {
        EXPECT_EQ(keyWordFromEvdev(code), 0u) << code;
        EXPECT_EQ(virtualKeyFromEvdev(code), 0u) << code;
    }
}

struct PairCase {
    std::uint32_t first;
    std::uint32_t second;
    std::uint8_t code;
};

TEST(LinuxKeyCodes, ModifierVirtualKeysFormPairCodesFromEitherSide) {
    // Left and right keys share a virtual key, so either side pairs the same way and order does
    // not matter. Two Ctrl keys, or Ctrl with a non-modifier, give 0.
    const PairCase cases[] = {
        {KEY_LEFTCTRL, KEY_RIGHTALT, 211},
        {KEY_RIGHTCTRL, KEY_LEFTALT, 211},
        {KEY_RIGHTSHIFT, KEY_LEFTCTRL, 212},
        {KEY_LEFTMETA, KEY_RIGHTCTRL, 213},
        {KEY_RIGHTMETA, KEY_LEFTSHIFT, 214},
        {KEY_LEFTMETA, KEY_RIGHTALT, 215},
        {KEY_LEFTALT, KEY_RIGHTSHIFT, 216},
        {KEY_LEFTCTRL, KEY_RIGHTCTRL, 0},
        {KEY_LEFTCTRL, KEY_A, 0},
    };
    for (const PairCase& c : cases) {
        EXPECT_EQ(modifierPairCode(virtualKeyFromEvdev(c.first), virtualKeyFromEvdev(c.second)), c.code)
            << c.first << " + " << c.second;
    }
}

} // namespace
} // namespace qx

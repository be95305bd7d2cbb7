/*
 * Holds the fixed table between key words and HID keyboard usages, searched linearly in both
 * directions, and folds two held modifiers into one pair code. Rows are built with the same
 * keyWordOf helpers as the Linux key table, so a key word from either side finds its row. Row
 * order matters only where two rows could match. Every scan code used twice here, such as 0x1C for
 * Enter and keypad Enter, differs in the extended flag, so each key word matches at most one row.
 */
#include "keyboard/ScanCodeMap.h"

namespace qx {

namespace {

// The same Alt context bit as in the Linux key table; only the two Alt rows carry it.
constexpr std::uint32_t kAltContext = 0x20000000u;

constexpr ScanCodeRow key(std::uint8_t scan, std::uint8_t usage) {
    return {keyWordOf(scan), usage};
}
constexpr ScanCodeRow extendedKey(std::uint8_t scan, std::uint8_t usage) {
    return {keyWordOf(scan, true), usage};
}
constexpr ScanCodeRow altKey(ScanCodeRow row) {
    return {row.keyWord | kAltContext, row.usage};
}

// 103 initializers, exactly kScanCodeRowCount, grouped by keyboard row.
constexpr std::array<ScanCodeRow, kScanCodeRowCount> kRows = {{
    // ` 1..0 - = Backspace
    key(0x29, 0x35),
    key(0x02, 0x1E),
    key(0x03, 0x1F),
    key(0x04, 0x20),
    key(0x05, 0x21),
    key(0x06, 0x22),
    key(0x07, 0x23),
    key(0x08, 0x24),
    key(0x09, 0x25),
    key(0x0A, 0x26),
    key(0x0B, 0x27),
    key(0x0C, 0x2D),
    key(0x0D, 0x2E),
    key(0x0E, 0x2A),
    // Tab Q..P [ ] backslash
    key(0x0F, 0x2B),
    key(0x10, 0x14),
    key(0x11, 0x1A),
    key(0x12, 0x08),
    key(0x13, 0x15),
    key(0x14, 0x17),
    key(0x15, 0x1C),
    key(0x16, 0x18),
    key(0x17, 0x0C),
    key(0x18, 0x12),
    key(0x19, 0x13),
    key(0x1A, 0x2F),
    key(0x1B, 0x30),
    key(0x2B, 0x31),
    // Caps Lock A..L ; ' Enter
    key(0x3A, 0x39),
    key(0x1E, 0x04),
    key(0x1F, 0x16),
    key(0x20, 0x07),
    key(0x21, 0x09),
    key(0x22, 0x0A),
    key(0x23, 0x0B),
    key(0x24, 0x0D),
    key(0x25, 0x0E),
    key(0x26, 0x0F),
    key(0x27, 0x33),
    key(0x28, 0x34),
    key(0x1C, 0x28),
    // left Shift Z..M , . / right Shift
    key(0x2A, 0xE1),
    key(0x2C, 0x1D),
    key(0x2D, 0x1B),
    key(0x2E, 0x06),
    key(0x2F, 0x19),
    key(0x30, 0x05),
    key(0x31, 0x11),
    key(0x32, 0x10),
    key(0x33, 0x36),
    key(0x34, 0x37),
    key(0x35, 0x38),
    key(0x36, 0xE5),
    // Insert Delete Left Home End Up Down Page Up Page Down Right
    extendedKey(0x52, 0x49),
    extendedKey(0x53, 0x4C),
    extendedKey(0x4B, 0x50),
    extendedKey(0x47, 0x4A),
    extendedKey(0x4F, 0x4D),
    extendedKey(0x48, 0x52),
    extendedKey(0x50, 0x51),
    extendedKey(0x49, 0x4B),
    extendedKey(0x51, 0x4E),
    extendedKey(0x4D, 0x4F),
    // keypad: Num Lock 7 4 1 / 8 5 2 0 * 9 6 3 . - + Enter
    extendedKey(0x45, 0x53),
    key(0x47, 0x5F),
    key(0x4B, 0x5C),
    key(0x4F, 0x59),
    extendedKey(0x35, 0x54),
    key(0x48, 0x60),
    key(0x4C, 0x5D),
    key(0x50, 0x5A),
    key(0x52, 0x62),
    key(0x37, 0x55),
    key(0x49, 0x61),
    key(0x4D, 0x5E),
    key(0x51, 0x5B),
    key(0x53, 0x63),
    key(0x4A, 0x56),
    key(0x4E, 0x57),
    extendedKey(0x1C, 0x58),
    // Esc F1..F12
    key(0x01, 0x29),
    key(0x3B, 0x3A),
    key(0x3C, 0x3B),
    key(0x3D, 0x3C),
    key(0x3E, 0x3D),
    key(0x3F, 0x3E),
    key(0x40, 0x3F),
    key(0x41, 0x40),
    key(0x42, 0x41),
    key(0x43, 0x42),
    key(0x44, 0x43),
    key(0x57, 0x44),
    key(0x58, 0x45),
    // Print Screen, Scroll Lock, Pause
    extendedKey(0x37, 0x46),
    key(0x46, 0x47),
    key(0x45, 0x48),
    // left Ctrl, left Windows, left Alt, Space, right Alt, Application, right Ctrl
    key(0x1D, 0xE0),
    extendedKey(0x5B, 0xE3),
    altKey(key(0x38, 0xE2)),
    key(0x39, 0x2C),
    altKey(extendedKey(0x38, 0xE6)),
    extendedKey(0x5D, 0x65),
    extendedKey(0x1D, 0xE4),
}};

// One bit per modifier, so that two of them can be ORed into a single switch value.
enum ModifierBit : unsigned { kShiftBit = 1, kCtrlBit = 2, kAltBit = 4, kWinBit = 8 };

unsigned modifierBit(std::uint32_t virtualKey) {
    switch (virtualKey) {
    case kVkShift:
        return kShiftBit;
    case kVkControl:
        return kCtrlBit;
    case kVkAlt:
        return kAltBit;
    // Either Windows key counts as the one Win modifier.
    case kVkLeftWin:
    case kVkRightWin:
        return kWinBit;
    default:
        return 0;
    }
}

} // namespace

const std::array<ScanCodeRow, kScanCodeRowCount>& scanCodeMap() {
    return kRows;
}

std::uint8_t usageFromKeyWord(std::uint32_t keyWord) {
    for (const ScanCodeRow& row : kRows) {
        // Masking both sides ignores bit 31, bit 29 and the low word. A word without bit 31 or
        // with a repeat count still matches: 0x001E0001 finds the row 0x801E0000 and gives 0x04.
        if ((row.keyWord & kKeyWordMask) == (keyWord & kKeyWordMask)) {
            return row.usage;
        }
    }
    return 0;
}

std::uint32_t keyWordFromUsage(std::uint8_t usage) {
    for (const ScanCodeRow& row : kRows) {
        // Usage 0 matches nothing, which keeps 0 free to mean "no row".
        if (usage != 0 && row.usage == usage) {
            return row.keyWord;
        }
    }
    return 0;
}

std::uint8_t modifierPairCode(std::uint32_t virtualKey1, std::uint32_t virtualKey2) {
    // The OR makes the order irrelevant. The same modifier twice, a pair of Win keys, or any
    // non-modifier leaves a single bit or none, which falls to 0. Alt with Ctrl gives 4|2 and so
    // 211; left Win with right Win gives 8 and so 0.
    switch (modifierBit(virtualKey1) | modifierBit(virtualKey2)) {
    case kCtrlBit | kAltBit:
        return 211;
    case kCtrlBit | kShiftBit:
        return 212;
    case kCtrlBit | kWinBit:
        return 213;
    case kWinBit | kShiftBit:
        return 214;
    case kWinBit | kAltBit:
        return 215;
    case kShiftBit | kAltBit:
        return 216;
    default:
        return 0;
    }
}

} // namespace qx

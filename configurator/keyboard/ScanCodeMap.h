#pragma once

// Key words (the data word of a key message: scan code in bits 16..23, extended flag in bit 24) to
// USB HID usages of the Keyboard/Keypad page and back, and the one-byte codes that stand for two
// modifiers held together.

#include <array>
#include <cstdint>

namespace qx {

struct ScanCodeRow {
    std::uint32_t keyWord; ///< bit 31 set, scan code in 16..23, extended flag in 24, bit 29 for Alt
    std::uint8_t usage;    ///< usage ID on page 0x07
};

inline constexpr int kScanCodeRowCount = 103;

/// Bits of a key word that select a row: scan code, extended flag and the bits up to 27.
inline constexpr std::uint32_t kKeyWordMask = 0x0FFF0000u;

/// Builds the key word of a key: bit 31, the scan code and the extended flag.
constexpr std::uint32_t keyWordOf(std::uint8_t scanCode, bool extended = false) {
    return 0x80000000u | (std::uint32_t{scanCode} << 16) | (extended ? 0x01000000u : 0u);
}

/// Scan code (bits 16..23) and extended flag (bit 24) of a key word.
constexpr std::uint8_t scanCodeOf(std::uint32_t keyWord) {
    return static_cast<std::uint8_t>(keyWord >> 16);
}
constexpr bool isExtendedKey(std::uint32_t keyWord) {
    return (keyWord & 0x01000000u) != 0;
}

/// The 103 rows in their fixed order (the order decides which row a lookup finds first).
const std::array<ScanCodeRow, kScanCodeRowCount>& scanCodeMap();

/// Usage of the first row whose key word agrees in bits 16..27; 0 when no row does.
std::uint8_t usageFromKeyWord(std::uint32_t keyWord);

/// Key word of the first row with this usage; 0 when none (usage 0 never matches).
std::uint32_t keyWordFromUsage(std::uint8_t usage);

/// Windows virtual-key codes of the modifiers, as the key-function dialog reports them.
inline constexpr std::uint32_t kVkShift = 0x10;
inline constexpr std::uint32_t kVkControl = 0x11;
inline constexpr std::uint32_t kVkAlt = 0x12;
inline constexpr std::uint32_t kVkLeftWin = 0x5B;
inline constexpr std::uint32_t kVkRightWin = 0x5C;

/// Code 211..216 for two different modifiers in either order (Ctrl+Alt 211, Ctrl+Shift 212,
/// Ctrl+Win 213, Win+Shift 214, Win+Alt 215, Shift+Alt 216); 0 for any other pair.
std::uint8_t modifierPairCode(std::uint32_t virtualKey1, std::uint32_t virtualKey2);

} // namespace qx

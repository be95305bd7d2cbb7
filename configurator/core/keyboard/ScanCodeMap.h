#pragma once

// Key words (the data word of a key message, see KeyWord.h) to USB HID usages of the
// Keyboard/Keypad page and back, and the one-byte codes that stand for two modifiers held together.

#include "core/keyboard/KeyCatalogue.h"
#include "core/keyboard/KeyWord.h"

#include <array>
#include <cstdint>

namespace qx {

struct ScanCodeRow {
    std::uint32_t keyWord; ///< bit 31 set, scan code in 16..23, extended flag in 24, bit 29 for Alt
    std::uint8_t usage;    ///< usage ID on page 0x07
};

inline constexpr int kScanCodeRowCount = 103;

/// The 103 keys of the catalogue with a usage, one row each, in the catalogue's order (the order
/// decides which row a lookup finds first).
const std::array<ScanCodeRow, kScanCodeRowCount>& scanCodeMap();

/// Usage of the first row whose key word agrees in bits 16..27; 0 when no row does.
std::uint8_t usageFromKeyWord(std::uint32_t keyWord);

/// Key word of the first row with this usage; 0 when none (usage 0 never matches).
std::uint32_t keyWordFromUsage(std::uint8_t usage);

/// A one-byte code that stands for two different modifiers held together, in the place of a key.
struct ModifierPair {
    std::uint8_t code;   ///< 211..216
    std::uint8_t first;  ///< usage of the left modifier the code names first
    std::uint8_t second; ///< usage of the other one
    const char* name;    ///< the pair as the code names it ("Win+Shift")
};

/// Usages of the left modifiers; the right ones (four higher) give the same pair codes.
inline constexpr std::uint8_t kUsageLeftCtrl = 0xE0;
inline constexpr std::uint8_t kUsageLeftShift = 0xE1;
inline constexpr std::uint8_t kUsageLeftAlt = 0xE2;
inline constexpr std::uint8_t kUsageLeftWin = 0xE3;

inline constexpr std::array<ModifierPair, 6> kModifierPairs{{
    {211, kUsageLeftCtrl, kUsageLeftAlt, "Ctrl+Alt"},
    {212, kUsageLeftCtrl, kUsageLeftShift, "Ctrl+Shift"},
    {213, kUsageLeftCtrl, kUsageLeftWin, "Ctrl+Win"},
    {214, kUsageLeftWin, kUsageLeftShift, "Win+Shift"},
    {215, kUsageLeftWin, kUsageLeftAlt, "Win+Alt"},
    {216, kUsageLeftShift, kUsageLeftAlt, "Shift+Alt"},
}};

/// The pair code `code` stands for; nullptr for a code outside 211..216.
const ModifierPair* modifierPairOf(std::uint8_t code);

/// The pair code of two different modifiers in either order, by virtual key (left and right alike);
/// 0 for any other two keys.
std::uint8_t modifierPairCode(std::uint32_t virtualKey1, std::uint32_t virtualKey2);

} // namespace qx

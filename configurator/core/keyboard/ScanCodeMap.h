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

/// Code 211..216 for two different modifiers in either order (Ctrl+Alt 211, Ctrl+Shift 212,
/// Ctrl+Win 213, Win+Shift 214, Win+Alt 215, Shift+Alt 216); 0 for any other pair.
std::uint8_t modifierPairCode(std::uint32_t virtualKey1, std::uint32_t virtualKey2);

} // namespace qx

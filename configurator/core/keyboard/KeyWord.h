#pragma once

// The key word: the data word of a key message, which the program keeps for every key it records,
// names or sends. Bits 0..15 repeat count, 16..23 scan code, 24 extended key, 25..28 flags the
// program never sets, 29 Alt context (Alt held), 31 set in every word the program makes.

#include <cstdint>

namespace qx {

inline constexpr std::uint32_t kKeyWordRepeatCountBits = 0x0000FFFFu;
inline constexpr unsigned kKeyWordScanCodeShift = 16;
inline constexpr std::uint32_t kKeyWordExtendedBit = 0x01000000u;
/// Windows sets it in the word of a key pressed while Alt is down, so the Alt keys always carry it.
inline constexpr std::uint32_t kKeyWordAltContextBit = 0x20000000u;
inline constexpr std::uint32_t kKeyWordTopBit = 0x80000000u;
/// Bits that tell keys apart in a lookup: scan code, extended flag and the flags up to bit 27
/// (neither the repeat count, nor the Alt context, nor bit 31).
inline constexpr std::uint32_t kKeyWordLookupBits = 0x0FFF0000u;

/// Builds the key word of a key: bit 31, the scan code and the extended flag.
constexpr std::uint32_t keyWordOf(std::uint8_t scanCode, bool extended = false) {
    return kKeyWordTopBit | (std::uint32_t{scanCode} << kKeyWordScanCodeShift) |
           (extended ? kKeyWordExtendedBit : 0u);
}

/// Scan code (bits 16..23) and extended flag (bit 24) of a key word.
constexpr std::uint8_t scanCodeOf(std::uint32_t keyWord) {
    return static_cast<std::uint8_t>(keyWord >> kKeyWordScanCodeShift);
}
constexpr bool isExtendedKey(std::uint32_t keyWord) {
    return (keyWord & kKeyWordExtendedBit) != 0;
}

/// True when the two words name the same key in a lookup (kKeyWordLookupBits agree).
constexpr bool sameKeyInLookup(std::uint32_t a, std::uint32_t b) {
    return (a & kKeyWordLookupBits) == (b & kKeyWordLookupBits);
}

} // namespace qx

/*
 * Builds the table of key words and HID usages from the key catalogue once, on first use, and
 * answers lookups in both directions by a linear scan from its first row. Modifier pair codes are
 * found by turning each virtual key into the usage of its left modifier and then searching
 * kModifierPairs in either order.
 */
#include "core/keyboard/ScanCodeMap.h"

#include <algorithm>
#include <cstdlib>

namespace qx {

namespace {

std::array<ScanCodeRow, kScanCodeRowCount> buildRows() {
    std::array<ScanCodeRow, kScanCodeRowCount> rows{};
    std::size_t count = 0;
    for (const CatalogueKey& key : keyCatalogue()) {
        const std::uint32_t word = keyWordOf(key);
        const auto end = rows.begin() + static_cast<std::ptrdiff_t>(count);
        // A key that two evdev codes give (Compose and Menu) is one row.
        if (key.usage == 0 ||
            std::any_of(rows.begin(), end, [word](const ScanCodeRow& r) { return r.keyWord == word; })) {
            continue;
        }
        // The table must end up with exactly kScanCodeRowCount rows: too many aborts here and too
        // few aborts after the loop, so a catalogue whose count differs stops the program at first
        // use.
        if (count == rows.size()) {
            std::abort(); // the catalogue has more usage rows than the keyboard has keys
        }
        rows[count++] = {word, key.usage};
    }
    if (count != rows.size()) {
        std::abort();
    }
    return rows;
}

const std::array<ScanCodeRow, kScanCodeRowCount>& rows() {
    // Built on the first call; a function-local static is initialised once, even with concurrent
    // callers.
    static const std::array<ScanCodeRow, kScanCodeRowCount> table = buildRows();
    return table;
}

/// The left modifier's usage of a modifier's virtual key; 0 for another key.
std::uint8_t modifierUsage(std::uint32_t virtualKey) {
    switch (virtualKey) {
    case kVkShift:
        return kUsageLeftShift;
    case kVkControl:
        return kUsageLeftCtrl;
    case kVkAlt:
        return kUsageLeftAlt;
    case kVkLeftWin:
    // Both Win keys give the left Win usage, so either side forms the same pair.
    case kVkRightWin:
        return kUsageLeftWin;
    default:
        return 0;
    }
}

} // namespace

const std::array<ScanCodeRow, kScanCodeRowCount>& scanCodeMap() {
    return rows();
}

std::uint8_t usageFromKeyWord(std::uint32_t keyWord) {
    for (const ScanCodeRow& row : rows()) {
        // Only bits 16..27 are compared, so a word carrying a repeat count or the Alt context bit,
        // or lacking bit 31, still finds its row: 0x001E0001 & 0x0FFF0000 and 0x801E0000 &
        // 0x0FFF0000 are both 0x001E0000.
        if (sameKeyInLookup(row.keyWord, keyWord)) {
            return row.usage;
        }
    }
    return 0;
}

std::uint32_t keyWordFromUsage(std::uint8_t usage) {
    for (const ScanCodeRow& row : rows()) {
        if (usage != 0 && row.usage == usage) {
            return row.keyWord;
        }
    }
    return 0;
}

const ModifierPair* modifierPairOf(std::uint8_t code) {
    const auto pair = std::find_if(kModifierPairs.begin(), kModifierPairs.end(),
                                   [code](const ModifierPair& p) { return p.code == code; });
    return pair == kModifierPairs.end() ? nullptr : &*pair;
}

std::uint8_t modifierPairCode(std::uint32_t virtualKey1, std::uint32_t virtualKey2) {
    const std::uint8_t a = modifierUsage(virtualKey1);
    const std::uint8_t b = modifierUsage(virtualKey2);
    for (const ModifierPair& pair : kModifierPairs) {
        // Two equal modifiers, or a key that is not a modifier (usage 0), match no pair, because
        // every pair holds two different nonzero usages.
        if ((pair.first == a && pair.second == b) || (pair.first == b && pair.second == a)) {
            return pair.code;
        }
    }
    return 0;
}

} // namespace qx

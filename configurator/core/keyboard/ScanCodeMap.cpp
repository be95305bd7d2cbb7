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
    static const std::array<ScanCodeRow, kScanCodeRowCount> table = buildRows();
    return table;
}

enum ModifierBit : unsigned { kShiftBit = 1, kCtrlBit = 2, kAltBit = 4, kWinBit = 8 };

unsigned modifierBit(std::uint32_t virtualKey) {
    switch (virtualKey) {
    case kVkShift:
        return kShiftBit;
    case kVkControl:
        return kCtrlBit;
    case kVkAlt:
        return kAltBit;
    case kVkLeftWin:
    case kVkRightWin:
        return kWinBit;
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

std::uint8_t modifierPairCode(std::uint32_t virtualKey1, std::uint32_t virtualKey2) {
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

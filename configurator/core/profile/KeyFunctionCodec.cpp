/*
 * Translates between the 16-bit assignment word a profile keeps per key and the meaning of that
 * word. decodeKeyFunction tests the word in a fixed order: zero, the macro slot codes, the
 * unbound-macro code, a multimedia code with a zero high byte, a modifier-pair low byte, and
 * finally a plain key or a two-usage combination. It builds each meaning through the KeyFunction
 * factory functions. encodeKeyFunction packs a meaning back into a word, writing a pair's code
 * rather than its expanded modifiers.
 */
#include "core/profile/KeyFunctionCodec.h"

#include "core/keyboard/ScanCodeMap.h"

#include <algorithm>

namespace qx {

namespace {

// Puts the low byte in bits 0..7 and the high byte in bits 8..15, so low 0xE0 and high 0x04 give
// 0x04E0.
KeyAssignment pack(std::uint8_t low, std::uint8_t high) {
    return static_cast<KeyAssignment>(low | (high << 8));
}

} // namespace

// Searches the 12 rows in order, and the result is the row's position in kMultimediaFunctions. For
// example, code 0xF6 gives 6, and a code found in no row gives -1.
int multimediaRowOf(std::uint8_t code) {
    const auto row = std::find_if(kMultimediaFunctions.begin(), kMultimediaFunctions.end(),
                                  [code](const MultimediaFunction& f) { return f.code == code; });
    return row == kMultimediaFunctions.end() ? -1 : static_cast<int>(row - kMultimediaFunctions.begin());
}

// Holds one usage, leaves the other two entries 0 and sets usageCount to 1.
KeyFunction KeyFunction::key(std::uint8_t usage) {
    KeyFunction function;
    function.kind = KeyFunctionKind::Key;
    function.usages[0] = usage;
    function.usageCount = 1;
    return function;
}

KeyFunction KeyFunction::combination(std::uint8_t first, std::uint8_t second) {
    KeyFunction function;
    function.kind = KeyFunctionKind::Combination;
    function.usages = {first, second, 0};
    function.usageCount = 2;
    return function;
}

// Expands a pair code into its two modifiers followed by the held key, and keeps the code in
// modifierPair so that encoding writes the code again. A code that is not a known pair falls back
// to a plain combination with modifierPair 0.
KeyFunction KeyFunction::pairWithKey(std::uint8_t pairCode, std::uint8_t usage) {
    const ModifierPair* pair = modifierPairOf(pairCode);
    if (pair == nullptr) {
        return combination(pairCode, usage);
    }
    KeyFunction function;
    function.kind = KeyFunctionKind::Combination;
    function.modifierPair = pairCode;
    function.usages = {pair->first, pair->second, usage};
    // usageCount 2 means the pair alone and 3 adds the held key. The encoder reads this count to
    // decide whether usages[2] goes into the high byte.
    function.usageCount = usage != 0 ? 3 : 2;
    return function;
}

KeyFunction KeyFunction::macro(int slot) {
    KeyFunction function;
    function.kind = KeyFunctionKind::Macro;
    function.macroSlot = slot;
    return function;
}

KeyFunction KeyFunction::multimedia(int row) {
    KeyFunction function;
    function.kind = KeyFunctionKind::Multimedia;
    function.multimediaRow = row;
    return function;
}

KeyFunction decodeKeyFunction(KeyAssignment assignment) {
    const auto low = static_cast<std::uint8_t>(assignment & 0xFF);
    const auto high = static_cast<std::uint8_t>(assignment >> 8);
    // Zero is the key's own function, which is the default KeyFunction of kind Own.
    if (assignment == 0) {
        return {};
    }
    // These are whole-word tests, so 131 gives slot 2, but a word with a nonzero high byte never
    // reads as a macro.
    if (assignment >= kFirstMacroCode && assignment < kFirstMacroCode + kMacroSlotCount) {
        return KeyFunction::macro(assignment - kFirstMacroCode);
    }
    if (assignment == kMacroNotBound) {
        KeyFunction function;
        function.kind = KeyFunctionKind::MacroNoSlot;
        return function;
    }
    // The high byte must be 0; otherwise a multimedia code in the low byte is read as part of a
    // key or combination further down.
    if (const int row = multimediaRowOf(low); row >= 0 && high == 0) {
        return KeyFunction::multimedia(row);
    }
    if (modifierPairOf(low) != nullptr) {
        return KeyFunction::pairWithKey(low, high);
    }
    // For example, 0x0004 decodes as key(4), and 0x04E0 decodes as combination(0xE0, 0x04).
    return high == 0 ? KeyFunction::key(low) : KeyFunction::combination(low, high);
}

KeyAssignment encodeKeyFunction(const KeyFunction& function) {
    switch (function.kind) {
    case KeyFunctionKind::Key:
        return function.usages[0];
    case KeyFunctionKind::Combination:
        // A pair writes its code in the low byte and the held key, or 0, in the high byte. A plain
        // combination writes its first usage low and its second usage high.
        return function.modifierPair != 0
                   ? pack(function.modifierPair, function.usageCount > 2 ? function.usages[2] : 0)
                   : pack(function.usages[0], function.usages[1]);
    case KeyFunctionKind::Macro:
        return static_cast<KeyAssignment>(kFirstMacroCode + function.macroSlot);
    case KeyFunctionKind::MacroNoSlot:
        return kMacroNotBound;
    case KeyFunctionKind::Multimedia:
        // A row outside the table encodes as 0, the key's own function.
        return function.multimediaRow >= 0 &&
                       function.multimediaRow < static_cast<int>(kMultimediaFunctions.size())
                   ? kMultimediaFunctions[static_cast<std::size_t>(function.multimediaRow)].code
                   : 0;
    case KeyFunctionKind::Own:
        break;
    }
    return 0;
}

} // namespace qx

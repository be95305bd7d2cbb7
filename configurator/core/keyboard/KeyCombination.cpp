/*
 * Splits the held keys into modifiers and plain keys and keeps up to two modifiers that can be
 * stored together. It then appends the plain key pressed last.
 */
#include "core/keyboard/KeyCombination.h"

#include "core/keyboard/KeyCatalogue.h"
#include "core/keyboard/ScanCodeMap.h"

namespace qx {

KeyCombination combinationOf(std::span<const HeldKey> held) {
    std::vector<HeldKey> modifiers;
    std::vector<HeldKey> plain;
    for (const HeldKey& key : held) {
        (isModifierVirtualKey(key.virtualKey) ? modifiers : plain).push_back(key);
    }
    KeyCombination combination;
    for (const HeldKey& modifier : modifiers) {
        // Two modifiers alone are two keys; with a plain key they must make a pair code.
        const bool pairs = combination.keys.empty() || plain.empty() ||
                           modifierPairCode(combination.keys.front().virtualKey, modifier.virtualKey) != 0;
        const bool fits = combination.keys.size() < kMaxCombinationModifiers && pairs;
        (fits ? combination.keys : combination.leftOut).push_back(modifier);
    }
    if (!plain.empty()) {
        // With no modifier kept and several plain keys, the first and the last plain key form the
        // pair. For example, A, B, C held gives [A, C], and B lands in neither list.
        if (combination.keys.empty() && plain.size() > 1) {
            combination.keys.push_back(plain.front());
        }
        combination.keys.push_back(plain.back());
    }
    return combination;
}

} // namespace qx

#pragma once

// What one key of the keyboard can send from the keys a user holds down: one key, a modifier with
// another key, two different modifiers with a plain key, or two plain keys. The key-function
// dialog shows and stores exactly this; what does not fit is named, not dropped unseen.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qx {

struct HeldKey {
    std::uint32_t virtualKey; ///< the modifiers are known by it (isModifierVirtualKey)
    std::uint32_t keyWord;
    bool operator==(const HeldKey&) const = default;
};

/// A key sends at most two modifiers with a plain key: the keyboard stores the pair as one code
/// (modifierPairCode), which exists only for two different modifiers.
inline constexpr std::size_t kMaxCombinationModifiers = 2;

struct KeyCombination {
    std::vector<HeldKey> keys;    ///< what the key sends: the modifiers first, in the order pressed
    std::vector<HeldKey> leftOut; ///< modifiers held that cannot go with them, in the order pressed
};

/// The combination of the keys held, in the order they were pressed. The first two modifiers go
/// first; with a plain key only two of different kinds (Ctrl with Right Ctrl is no pair), and the
/// modifiers that cannot go with them are left out. The plain key pressed last follows the
/// modifiers; without a modifier the first plain key held and the one pressed last make the pair.
KeyCombination combinationOf(std::span<const HeldKey> held);

} // namespace qx

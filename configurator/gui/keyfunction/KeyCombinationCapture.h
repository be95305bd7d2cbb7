#pragma once

#include "core/profile/KeyFunctionResult.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qx {

/// Builds a key combination from the keys held down into the key lists of a KeyFunctionResult.
/// Every press makes the combination the keys held at that moment (a released key is no longer
/// part of the next one), shaped as one key, a modifier with one other key, two different
/// modifiers with a plain key, or two plain keys. Modifiers are known by their virtual-key codes:
/// Shift 0x10, Ctrl 0x11, Alt 0x12, left and right Super 0x5B and 0x5C.
class KeyCombinationCapture {
public:
    explicit KeyCombinationCapture(KeyFunctionResult& result) : m_result(result) {}

    static bool isModifier(std::uint32_t virtualKey);

    /// Starts a new combination with no key held. Only the count is reset: entries past it keep
    /// older keys.
    void start();

    /// One key press. Returns true when the captured keys changed.
    bool press(std::uint32_t virtualKey, std::uint32_t keyWord);
    /// One key release: the key is no longer held; what was captured stays.
    void release(std::uint32_t keyWord);
    /// Every key counts as released (the window lost the keyboard, so releases may never come).
    void releaseAll() { m_held.clear(); }
    /// Whether a key pressed since start() is still held.
    bool keysHeld() const { return !m_held.empty(); }

    /// The names of the captured keys joined by " + ".
    std::string text() const;

private:
    struct Key {
        std::uint32_t virtualKey;
        std::uint32_t keyWord;
        bool operator==(const Key&) const = default;
    };
    /// The combination the held keys make: modifiers first, in the order they were pressed.
    std::vector<Key> combination() const;

    KeyFunctionResult& m_result;
    std::vector<Key> m_held; ///< in the order they were pressed
};

} // namespace qx

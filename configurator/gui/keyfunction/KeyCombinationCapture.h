#pragma once

#include "core/keyboard/KeyCombination.h"
#include "core/profile/KeyFunctionResult.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qx {

/// Builds a key combination from the keys held down into the key lists of a KeyFunctionResult.
/// Every press makes the combination the keys held at that moment (a released key is no longer
/// part of the next one), shaped by the core's combinationOf: one key, a modifier with one other
/// key, two different modifiers with a plain key, or two plain keys. The modifiers held that the
/// keyboard cannot send with them are kept apart (leftOutText), for the dialog to name.
class KeyCombinationCapture {
public:
    explicit KeyCombinationCapture(KeyFunctionResult& result) : m_result(result) {}

    static bool isModifier(std::uint32_t virtualKey);

    /// Starts a new combination with no key held. Only the count is reset: entries past it keep
    /// older keys.
    void start();

    /// One key press. Returns true when the captured keys or the keys left out changed.
    bool press(std::uint32_t virtualKey, std::uint32_t keyWord);
    /// One key release: the key is no longer held; what was captured stays.
    void release(std::uint32_t keyWord);
    /// Every key counts as released (the window lost the keyboard, so releases may never come).
    void releaseAll() { m_held.clear(); }
    /// Whether a key pressed since start() is still held.
    bool keysHeld() const { return !m_held.empty(); }

    /// The names of the captured keys joined by " + ".
    std::string text() const;
    /// The names of the modifiers the last press left out of the combination, joined by " + ";
    /// empty when it took every key held.
    std::string leftOutText() const;

private:
    KeyFunctionResult& m_result;
    std::vector<HeldKey> m_held; ///< in the order they were pressed
    std::vector<HeldKey> m_leftOut;
};

} // namespace qx

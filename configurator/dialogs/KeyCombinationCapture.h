#pragma once

#include "mainwnd/KeyFunctionResult.h"

#include <cstdint>
#include <string>

namespace qx {

/// Builds a key combination from key presses into the key lists of a KeyFunctionResult: one key,
/// a modifier with one other key, two different modifiers with a plain key, or two plain keys.
/// Modifiers are known by their virtual-key codes: Shift 0x10, Ctrl 0x11, Alt 0x12, left and right
/// Super 0x5B and 0x5C.
class KeyCombinationCapture {
public:
    explicit KeyCombinationCapture(KeyFunctionResult& result) : m_result(result) {}

    static bool isModifier(std::uint32_t virtualKey);

    /// Starts a new combination. Only the count is reset: entries past it keep older keys.
    void start() { m_result.keyCount = 0; }

    /// One key press. Returns true when the captured keys changed (a key was taken, or a finished
    /// modifier combination dropped back to its first modifier).
    bool press(std::uint32_t virtualKey, std::uint32_t keyWord);

    /// The names of the captured keys joined by " + ".
    std::string text() const;

private:
    void append(std::uint32_t virtualKey, std::uint32_t keyWord);
    bool pressAfterModifier(std::uint32_t virtualKey, std::uint32_t keyWord);
    bool pressAfterPlainKey(std::uint32_t virtualKey, std::uint32_t keyWord);

    KeyFunctionResult& m_result;
};

} // namespace qx

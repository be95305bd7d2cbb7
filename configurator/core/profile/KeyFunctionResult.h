#pragma once

// What the key-function dialog leaves for the main window when it closes with OK.

#include <array>
#include <cstdint>
#include <string>

namespace qx {

enum class KeyFunctionMode : std::int32_t { None = 0, Combination = 1, Macro = 2, Multimedia = 3, Reset = 4 };

inline constexpr int kCapturedKeyCapacity = 60;

struct KeyFunctionResult {
    KeyFunctionMode mode = KeyFunctionMode::None;
    std::int32_t keyCount = 0; ///< valid entries of the two lists; 0..3 in practice
    std::array<std::uint32_t, kCapturedKeyCapacity> virtualKeys{}; ///< virtual-key codes, in pressed order
    /// Key words of the captured keys (low 16 bits clear, bit 31 set); for a multimedia choice
    /// entry 0 holds the multimedia code.
    std::array<std::uint32_t, kCapturedKeyCapacity> keyData{};
    std::string macroPath; ///< full path of the chosen macro file; empty unless one was accepted
};

} // namespace qx

#pragma once

// What the main window tests share: the Apply and Cancel buttons at their design rectangles (the
// window keeps its design size of 1000 × 640 on the 1280 × 720 test screen, so these are window
// coordinates) and what Apply sends for profile 1 of a fresh store.

#include "ProgramOnX.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qx::e2e {

inline constexpr ControlRect kApplyButton{900, 576, 70, 30};
inline constexpr ControlRect kCancelButton{810, 576, 70, 30};

// The main window's design size and the dialogs it opens, with the controls the flows click there
// (design rectangles: scaledToWindow places them on a window of another size).
inline constexpr int kMainDesignWidth = 1000;
inline constexpr int kMainDesignHeight = 640;
inline constexpr ControlRect kMacroEditorButton{30, 265, 248, 30};

inline constexpr int kEditorDesignWidth = 724;
inline constexpr int kEditorDesignHeight = 446;
inline constexpr ControlRect kNewMacro{20, 406, 103, 31};
inline constexpr ControlRect kRecord{417, 86, 158, 29};
inline constexpr ControlRect kAutoDelay{417, 136, 266, 16};

inline constexpr int kInputBoxDesignWidth = 530;
inline constexpr int kInputBoxDesignHeight = 200;
inline constexpr ControlRect kInputBoxOk{350, 150, 57, 30};

/// What Apply uploads for profile 1 of a fresh store: no key assigned (250 zero bytes), and an
/// untouched light block, which stands for light mode 0 with the values of its row in the
/// light-mode list: brightness 2, speed 2 sent as speed code 3, colour number 255.
struct FreshProfileOneUpload {
    std::vector<std::uint8_t> keys = std::vector<std::uint8_t>(250, 0);
    std::array<std::uint8_t, 4> light{0x00, 0x02, 0x03, 0xFF};
};

} // namespace qx::e2e

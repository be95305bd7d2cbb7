#include "core/profile/GamePresetList.h"

#include <algorithm>

namespace qx {

namespace {

constexpr std::array<GamePresetRow, kGamePresetCount> kRows = {{
    {"qx_gamemode_01", 0},
    {"qx_gamemode_02", 1},
    {"qx_gamemode_03", 2},
    {"qx_gamemode_04", 3},
}};

/// Keys first..last (key numbers of the key table) in one colour.
struct KeyRun {
    int preset;
    int first;
    int last;
    std::uint32_t color;
};

constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0xFF0000;
constexpr std::uint32_t kCyan = 0xFFFF00;
constexpr std::uint32_t kMagenta = 0xFF00FF;
constexpr std::uint32_t kYellow = 0x00FFFF;

constexpr KeyRun kRuns[] = {
    // Esc; W A S D; the arrows
    {0, 0, 0, kRed},
    {0, 35, 35, kGreen},
    {0, 52, 54, kGreen},
    {0, 81, 81, kBlue},
    {0, 93, 95, kBlue},
    // 1..7; Q W E R T; A S D F G; left Shift, B, N; left Ctrl
    {1, 16, 22, kGreen},
    {1, 34, 38, kBlue},
    {1, 52, 56, kCyan},
    {1, 68, 68, kMagenta},
    {1, 74, 75, kMagenta},
    {1, 86, 86, kYellow},
    // 1..5; Q W E R, Y; S D F G; left Shift, Z, C, V, B, M; left Ctrl, left Alt
    {2, 16, 20, kCyan},
    {2, 34, 37, kMagenta},
    {2, 39, 39, kMagenta},
    {2, 53, 56, kYellow},
    {2, 68, 68, kRed},
    {2, 70, 70, kRed},
    {2, 72, 74, kRed},
    {2, 76, 76, kRed},
    {2, 86, 86, kGreen},
    {2, 88, 88, kGreen},
    // 1..5; Q W E R, Y; A S D F G H; C, B, M
    {3, 16, 20, kMagenta},
    {3, 34, 37, kYellow},
    {3, 39, 39, kYellow},
    {3, 52, 57, kRed},
    {3, 72, 72, kGreen},
    {3, 74, 74, kGreen},
    {3, 76, 76, kGreen},
};

} // namespace

const std::array<GamePresetRow, kGamePresetCount>& gamePresetList() {
    return kRows;
}

bool fillGamePreset(int row, std::array<std::uint32_t, kKeyColorCount>& keyColors) {
    if (row < 0 || row >= kGamePresetCount) {
        return false;
    }
    keyColors.fill(0);
    for (const KeyRun& run : kRuns) {
        if (run.preset == row) {
            std::fill(keyColors.begin() + run.first, keyColors.begin() + run.last + 1, run.color);
        }
    }
    return true;
}

} // namespace qx

/*
 * Holds the fixed table of light mode rows and gives access to it either whole or by index.
 */
#include "mainwnd/LightModeList.h"

namespace qx {

namespace {

constexpr std::array<LightModeRow, kLightModeCount> kRows = {{
    {"qx_emLamp_01", 0, 2, 2, 255},  {"qx_emLamp_02", 1, 2, 2, 255},  {"qx_emLamp_03", 2, 255, 2, 1},
    {"qx_emLamp_04", 3, 2, 2, 1},    {"qx_emLamp_05", 4, 255, 2, 1},  {"qx_emLamp_06", 5, 255, 2, 1},
    {"qx_emLamp_07", 6, 2, 2, 255},  {"qx_emLamp_08", 7, 2, 2, 1},    {"qx_emLamp_09", 8, 255, 2, 255},
    {"qx_emLamp_10", 9, 2, 2, 255},  {"qx_emLamp_11", 10, 2, 2, 255}, {"qx_emLamp_12", 11, 2, 2, 255},
    {"qx_emLamp_13", 12, 2, 2, 1},   {"qx_emLamp_14", 13, 2, 2, 255}, {"qx_emLamp_15", 14, 255, 2, 1},
    {"qx_emLamp_16", 15, 2, 2, 255}, {"qx_emLamp_17", 16, 2, 2, 255}, {"qx_emLamp_18", 17, 2, 2, 255},
    {"qx_emLamp_19", 18, 2, 2, 255},
}};

} // namespace

const std::array<LightModeRow, kLightModeCount>& lightModeList() {
    return kRows;
}

const LightModeRow* lightModeRow(int row) {
    // Returns null for any row outside 0 to kLightModeCount - 1, so a negative or too-large index
    // never reads past the table.
    return row >= 0 && row < kLightModeCount ? &kRows[static_cast<std::size_t>(row)] : nullptr;
}

} // namespace qx

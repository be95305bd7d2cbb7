#pragma once

// The multimedia functions a key can be given, in the order the key-function dialog lists them:
// the language key of each name and the code the key's assignment takes.

#include <array>
#include <cstdint>

namespace qx {

struct MultimediaFunction {
    const char* textKey;
    std::uint8_t code;
};

inline constexpr std::array<MultimediaFunction, 12> kMultimediaFunctions{{
    {"qx_kbmedia_msel", 0xFC},
    {"qx_PL", 0xF8},
    {"qx_next_media", 0xFB},
    {"qx_pre_media", 0xFA},
    {"qx_stop", 0xF9},
    {"qx_mute", 0xF5},
    {"qx_vol_up", 0xF6},
    {"qx_vol_dw", 0xF7},
    {"qx_kbmedia_mail", 0xF4},
    {"qx_kbmedia_cal", 0xFE},
    {"qx_kbmedia_explore", 0xFD},
    {"qx_kbmedia_main", 0xF3},
}};

} // namespace qx

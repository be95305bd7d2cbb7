#pragma once

#include <cstdint>

/// Byte 1 of a command report: what the keyboard is told to do.
namespace command {

inline constexpr uint8_t kLightBlock = 0x01;    ///< second half of a macro pair from the third pair on
inline constexpr uint8_t kKeySet = 0x02;        ///< key assignment table
inline constexpr uint8_t kReset = 0x03;         ///< factory settings
inline constexpr uint8_t kGameModeLight = 0x04; ///< game-mode key colours, in parts
inline constexpr uint8_t kBluetoothName = 0x05;
inline constexpr uint8_t kReserve = 0x06;
inline constexpr uint8_t kFirstMacroNode = 0x81; ///< macro node j goes under kFirstMacroNode + j

} // namespace command

/// Byte 2 of a GameModeLight report.
namespace gamepart {

inline constexpr uint8_t kWhole = 0; ///< the colours fit one report
inline constexpr uint8_t kFirst = 1;
inline constexpr uint8_t kLater = 2;

} // namespace gamepart

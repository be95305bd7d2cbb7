#pragma once

// The byte blocks the upload hands to the device library, built from one profile record and
// the macro files its slots name.

#include "core/macro/MacroFile.h"
#include "core/profile/ProfileConfig.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace qx {

inline constexpr std::size_t kKeyBlockSize = 250;
inline constexpr std::size_t kLightBlockSize = 4;
inline constexpr std::size_t kSlotBlockSize = 123;
/// Bytes 3..122 of a slot block: 40 key steps of 3 bytes.
inline constexpr std::size_t kSlotStepBytes = kSlotBlockSize - 3;
inline constexpr std::size_t kGameColourBlockSize = 3 * kKeyColorCount;
/// Low 15 bits of a step's delay reach the keyboard.
inline constexpr std::uint32_t kStepDelayMask = 0x7FFF;

using KeyBlock = std::array<std::uint8_t, kKeyBlockSize>;
using LightBlock = std::array<std::uint8_t, kLightBlockSize>;
using SlotBlock = std::array<std::uint8_t, kSlotBlockSize>;
using GameColourBlock = std::array<std::uint8_t, kGameColourBlockSize>;

/// The 125 key assignments as stored: little-endian 16-bit values in key-number order.
KeyBlock packKeyBlock(const ProfileConfig& profile);

/// What the keyboard takes for a speed: speed 1 is sent as 4 and 4 as 1; any other value as 1.
std::uint8_t speedCode(std::int32_t speed);

/// Mode, brightness, speed code and colour number of the lighting the record stands for
/// (lightInEffect: what the window shows); in game mode always 13 FF FF FF.
LightBlock packLightBlock(const LightSettings& light);

/// Folds a macro into the key steps of a slot block (bytes 3..122): every key record becomes a
/// step carrying the delays of the delay records before it (low 15 bits; the record's own delay
/// bits are not used); delay records after the last key record are dropped; at most 40 steps.
/// Gives the number of steps packed. Bytes 0..2 are left to packSlotHeader.
int packSlotSteps(const Macro& macro, SlotBlock& block);

/// Bytes 0..2 of a slot block: low byte of loopMode, then loopCount high byte first.
void packSlotHeader(const Macro& macro, SlotBlock& block);

/// Red, green and blue (bytes 0, 1, 2 of each 0x00BBGGRR colour) of keys 0..127 in order.
GameColourBlock packGameColours(const ProfileConfig& profile);

} // namespace qx

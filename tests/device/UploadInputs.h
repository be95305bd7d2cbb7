#pragma once

// Small builders for upload tests: macro events, macros, slot bindings and expected blocks.

#include "core/device/UploadPacking.h"
#include "core/macro/MacroFile.h"
#include "core/profile/ProfileConfig.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace qxtest {

using Bytes = std::vector<uint8_t>;

inline qx::MacroEvent keyDown(uint8_t usage) {
    return {usage, 0x80, 0};
}
inline qx::MacroEvent keyUp(uint8_t usage) {
    return {usage, 0x00, 0};
}
inline qx::MacroEvent pause(uint16_t ms) {
    return {0, static_cast<uint8_t>((ms >> 8) & 0x7F), static_cast<uint8_t>(ms & 0xFF)};
}

inline qx::Macro countMacro(uint16_t loopCount, std::vector<qx::MacroEvent> events) {
    qx::Macro macro;
    macro.loopMode = qx::MacroLoopMode::Count;
    macro.loopCount = loopCount;
    macro.events = std::move(events);
    return macro;
}

/// A 123-byte block: `prefix`, then zeros.
inline Bytes block(Bytes prefix) {
    prefix.resize(qx::kSlotBlockSize, 0);
    return prefix;
}

/// Binds `path` to `slot` of the profile as the store does: code 129 + slot, the path NUL-padded.
inline void bindSlotPath(qx::ProfileConfig& profile, int slot, const std::string& path) {
    qx::MacroSlot& entry = profile.macroSlots[static_cast<std::size_t>(slot)];
    entry.code = 129 + slot;
    entry.path.fill(0);
    std::memcpy(entry.path.data(), path.data(), std::min(path.size(), entry.path.size() - 1));
}

} // namespace qxtest

#pragma once

#include "core/device/DeviceCommands.h"
#include "core/profile/ProfileConfig.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qx {

class CTactlinkLoader;

/// A bound macro slot whose file was not read, so the keyboard got that slot empty.
struct SlotNotRead {
    int slot;         ///< 1..5
    std::string path; ///< as the profile names it
    std::string why;
};
using SlotsNotRead = std::vector<SlotNotRead>;

/// Writes one profile to the keyboard: KeySet with the key table, KeyMacroAndLight with the
/// five macro slots (read from the files the slots name) and the light block, then, in game
/// mode, GameModeLight with the key colours; in one DeviceSession (the device lock, InitTactlink and
/// FreeTactlink). Every step and every byte handed over goes to the loader's log.
///
/// `progress` is set to 0, 5, 25, then grows by one per packed key step and two per node, then
/// 90 and 100; the caller may read it from another thread at any time.
///
/// Result: kDeviceDone, kDeviceLibraryMissing, kDeviceBusy, kDeviceInitFailed, kDeviceKeySetFailed
/// or kDeviceMacroLightFailed (DeviceCommands.h). A failure after KeySet leaves the keyboard with
/// the new key table; the next upload sends everything again.
///
/// A slot's macro file is read only when it is a regular file inside `macroLibrary`
/// (macroFileInLibrary: also a slot written for the library's earlier place); any other slot packs
/// as an unreadable file does (no steps), the log says why, and so does `notRead` when given.
DeviceResult uploadConfig(CTactlinkLoader& loader, const ProfileConfig& profile,
                          std::atomic<int32_t>& progress, const std::filesystem::path& macroLibrary,
                          SlotsNotRead* notRead = nullptr);
/// Gives the profile to send; false when it cannot be had (nothing is sent then).
using ProfileSource = std::function<bool(ProfileConfig& record)>;

/// uploadConfig with the profile taken from `source` once the keyboard is locked for the upload,
/// so that what is sent is the profile as it is then, not as it was when the upload was asked for.
/// kDeviceProfileUnreadable when the source fails.
DeviceResult uploadProfile(CTactlinkLoader& loader, const ProfileSource& source,
                           std::atomic<int32_t>& progress, const std::filesystem::path& macroLibrary,
                           SlotsNotRead* notRead = nullptr);

/// The upload with the macro library of the data folder (root/KeyboardNum61).
DeviceResult uploadConfig(CTactlinkLoader& loader, const ProfileConfig& profile,
                          std::atomic<int32_t>& progress);

} // namespace qx

#pragma once

#include <cstdint>

namespace qx {

class CTactlinkLoader;

/// Results of the device operations; the library's own codes reach only the log.
enum DeviceResult : int32_t {
    kDeviceDone = 0,
    kDeviceInitFailed = -1,       ///< InitTactlink did not return 1
    kDeviceCommandFailed = -2,    ///< Reset (or ReadKBKeyNum) did not return 1
    kDeviceMacroLightFailed = -4, ///< KeyMacroAndLight or GameModeLight did not return 1
    kDeviceKeySetFailed = -10,    ///< KeySet did not return 1
    kDeviceLibraryMissing = -15,  ///< the library was unusable at load; nothing was called
    kDeviceBusy = -16,            ///< another program kept the keyboard for the whole wait; nothing was sent
    kDeviceProfileUnreadable = -17, ///< the profile to send could not be read; nothing was sent
};

/// Start-up check: proves the library initialises (it does not look for the keyboard).
/// kDeviceDone, kDeviceLibraryMissing or kDeviceInitFailed.
DeviceResult checkLibraryInit(CTactlinkLoader& loader);

/// Factory reset of the keyboard. kDeviceDone, kDeviceLibraryMissing, kDeviceBusy, kDeviceInitFailed
/// or kDeviceCommandFailed.
DeviceResult resetKeyboard(CTactlinkLoader& loader);

/// Reads the keyboard's key count into `keyCount` (unchanged on failure). Results as resetKeyboard.
DeviceResult readKeyCount(CTactlinkLoader& loader, int32_t& keyCount);

} // namespace qx

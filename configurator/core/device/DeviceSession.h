#pragma once

#include "core/device/DeviceCommands.h"
#include "core/device/DeviceLock.h"

#include <cstdint>
#include <tactlink/tactlink.h>

namespace LOGGER {
class CLogger;
}

namespace qx {

class CTactlinkLoader;

/// One sequence of commands to the keyboard, and the only caller of the device library's
/// functions: it takes the keyboard's device lock (waiting as the loader's device wait says), then
/// opens the library with InitTactlink; when it goes, it closes the library with FreeTactlink and
/// releases the lock. So no two sequences of reports, in this process or any other, interleave.
class DeviceSession {
public:
    enum class Use {
        Reports,    ///< commands follow: the keyboard is locked first
        LibraryOnly ///< only InitTactlink and FreeTactlink (the start-up check): no lock is taken
    };

    explicit DeviceSession(CTactlinkLoader& loader, Use use = Use::Reports);
    ~DeviceSession();
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    /// kDeviceDone when the keyboard is locked and the library open; otherwise
    /// kDeviceLibraryMissing, kDeviceBusy or kDeviceInitFailed, and no command may be sent.
    DeviceResult opened() const { return m_opened; }
    LOGGER::CLogger& log() const;

    // The library's commands; each gives the library's result (kOk on success).
    int32_t keySet(const uint8_t* data, int32_t length);
    int32_t keyMacroAndLight(const MacroLightNode* first);
    int32_t gameModeLight(const uint8_t* data, int32_t length);
    int32_t reset();
    int32_t readKeyCount(int32_t* count);

    /// A command failed: logs `format` with the library's result and gives `result`.
    DeviceResult fail(const char* format, int32_t libraryResult, DeviceResult result);

private:
    CTactlinkLoader& m_loader;
    DeviceLock m_lock;
    DeviceResult m_opened = kDeviceLibraryMissing;
};

} // namespace qx

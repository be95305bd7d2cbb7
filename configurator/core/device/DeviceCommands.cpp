/*
 * Three keyboard commands, each run inside one DeviceSession. The session's scope ends before the
 * success line is logged, so FreeTactlink and the lock release come first. A failed open gives the
 * session's own result; a failed library command is logged through fail and gives
 * kDeviceCommandFailed.
 */
#include "core/device/DeviceCommands.h"

#include "core/device/CTactlinkLoader.h"
#include "core/device/DeviceSession.h"
#include "core/logger/CLogger.h"

namespace qx {

DeviceResult checkLibraryInit(CTactlinkLoader& loader) {
    {
        // LibraryOnly takes no device lock, so this check never waits on another program and never
        // gives kDeviceBusy.
        const DeviceSession session(loader, DeviceSession::Use::LibraryOnly);
        if (session.opened() != kDeviceDone) {
            return session.opened();
        }
    }
    loader.log().debug(" : qx_keyboard_check success \n\r\n");
    return kDeviceDone;
}

DeviceResult resetKeyboard(CTactlinkLoader& loader) {
    loader.log().debug(" : qx_keyboard_reset start \n\r\n");
    {
        DeviceSession session(loader);
        if (session.opened() != kDeviceDone) {
            return session.opened();
        }
        const int32_t result = session.reset();
        if (result != kOk) {
            return session.fail(" : Reset fail! nRet:%d\n\r\n", result, kDeviceCommandFailed);
        }
    }
    loader.log().debug(" : qx_keyboard_reset end \n\r\n");
    return kDeviceDone;
}

DeviceResult readKeyCount(CTactlinkLoader& loader, int32_t& keyCount) {
    loader.log().debug(" : qx_keyboard_keycount start \n\r\n");
    // The read goes into a copy, so the caller's keyCount stays unchanged on any failure; it is
    // written back only after the session has closed.
    int32_t count = keyCount;
    {
        DeviceSession session(loader);
        if (session.opened() != kDeviceDone) {
            return session.opened();
        }
        const int32_t result = session.readKeyCount(&count);
        if (result != kOk) {
            return session.fail(" : ReadKBKeyNum fail! nRet:%d\n\r\n", result, kDeviceCommandFailed);
        }
    }
    keyCount = count;
    loader.log().debug(" : qx_keyboard_keycount end %d \n\r\n", count);
    return kDeviceDone;
}

} // namespace qx

/*
 * Wraps each keyboard command in the library's open and close calls: InitTactlink first, then the
 * command, then FreeTactlink. Each function returns kDeviceDone or the first failure. If the
 * library is missing or init fails, nothing is freed. If the command fails, the library is freed
 * before returning. Nothing is kept open between commands, so each one stands alone.
 */
#include "DeviceCommands.h"

#include "CTactlinkLoader.h"
#include "logger/CLogger.h"

#include <tactlink/tactlink.h>

namespace qx {

DeviceResult openTactlink(CTactlinkLoader& loader) {
    // A missing library is reported before any call, because call<> on an unbound symbol cannot
    // reach the device.
    if (loader.libraryMissing()) {
        loader.log().debug(" : load dll empty!\n\r\n");
        return kDeviceLibraryMissing;
    }
    const int32_t result = loader.call<InitTactlinkFn>("InitTactlink");
    // On a failed init, FreeTactlink is not called.
    if (result != kOk) {
        loader.log().debug(" : InitTactlink fail! nRet:%d\n\r\n", result);
        return kDeviceInitFailed;
    }
    return kDeviceDone;
}

void closeTactlink(CTactlinkLoader& loader) {
    loader.call<FreeTactlinkFn>("FreeTactlink");
}

// Logs the library's return code through `format` and closes the session. It then returns
// `result`, so callers can end in one statement.
DeviceResult failCommand(CTactlinkLoader& loader, const char* format, int32_t libraryResult, DeviceResult result) {
    loader.log().debug(format, libraryResult);
    closeTactlink(loader);
    return result;
}

DeviceResult checkLibraryInit(CTactlinkLoader& loader) {
    const DeviceResult opened = openTactlink(loader);
    if (opened != kDeviceDone) {
        return opened;
    }
    // The check only proves that init succeeds; the session is closed at once.
    closeTactlink(loader);
    loader.log().debug(" : qx_keyboard_check success \n\r\n");
    return kDeviceDone;
}

DeviceResult resetKeyboard(CTactlinkLoader& loader) {
    loader.log().debug(" : qx_keyboard_reset start \n\r\n");
    const DeviceResult opened = openTactlink(loader);
    if (opened != kDeviceDone) {
        return opened;
    }
    const int32_t result = loader.call<ResetFn>("Reset");
    if (result != kOk) {
        return failCommand(loader, " : Reset fail! nRet:%d\n\r\n", result, kDeviceCommandFailed);
    }
    closeTactlink(loader);
    loader.log().debug(" : qx_keyboard_reset end \n\r\n");
    return kDeviceDone;
}

DeviceResult readKeyCount(CTactlinkLoader& loader, int32_t& keyCount) {
    loader.log().debug(" : qx_keyboard_keycount start \n\r\n");
    const DeviceResult opened = openTactlink(loader);
    if (opened != kDeviceDone) {
        return opened;
    }
    // The call works on a copy seeded from the caller's value. `keyCount` is left unchanged when
    // ReadKBKeyNum fails.
    int32_t count = keyCount;
    const int32_t result = loader.call<ReadKBKeyNumFn>("ReadKBKeyNum", &count);
    if (result != kOk) {
        return failCommand(loader, " : ReadKBKeyNum fail! nRet:%d\n\r\n", result, kDeviceCommandFailed);
    }
    closeTactlink(loader);
    // The count is written back only after the session is closed and the call succeeded.
    keyCount = count;
    loader.log().debug(" : qx_keyboard_keycount end %d \n\r\n", count);
    return kDeviceDone;
}

} // namespace qx

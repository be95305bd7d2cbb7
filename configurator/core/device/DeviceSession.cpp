/*
 * The constructor checks the library, takes the device lock for Reports use, then calls
 * InitTactlink, and m_opened records the step that failed. Only a session left at kDeviceDone
 * calls FreeTactlink in its destructor. The command methods forward straight to the loader's named
 * functions.
 */
#include "core/device/DeviceSession.h"

#include "core/device/CTactlinkLoader.h"
#include "core/logger/CLogger.h"

namespace qx {

DeviceSession::DeviceSession(CTactlinkLoader& loader, Use use) : m_loader(loader) {
    if (loader.libraryMissing()) {
        loader.log().debug(" : load dll empty!\n\r\n");
        return;
    }
    if (use == Use::Reports && loader.lockDevice(m_lock) != LockResult::Held) {
        loader.log().debug(" : another program kept the keyboard; nothing was sent\n\r\n");
        m_opened = kDeviceBusy;
        return;
    }
    const int32_t result = loader.call<InitTactlinkFn>("InitTactlink");
    if (result != kOk) {
        loader.log().debug(" : InitTactlink fail! nRet:%d\n\r\n", result);
        m_opened = kDeviceInitFailed;
        // A failed init gives up the lock here, at once, rather than when the session goes.
        m_lock.release();
        return;
    }
    m_opened = kDeviceDone;
}

DeviceSession::~DeviceSession() {
    // A session that never opened skips FreeTactlink, so each FreeTactlink follows a successful
    // InitTactlink.
    if (m_opened == kDeviceDone) {
        m_loader.call<FreeTactlinkFn>("FreeTactlink");
    }
}

LOGGER::CLogger& DeviceSession::log() const {
    return m_loader.log();
}

int32_t DeviceSession::keySet(const uint8_t* data, int32_t length) {
    return m_loader.call<KeySetFn>("KeySet", data, length);
}

int32_t DeviceSession::keyMacroAndLight(const MacroLightNode* first) {
    return m_loader.call<KeyMacroAndLightFn>("KeyMacroAndLight", first);
}

int32_t DeviceSession::gameModeLight(const uint8_t* data, int32_t length) {
    return m_loader.call<GameModeLightFn>("GameModeLight", data, length);
}

int32_t DeviceSession::reset() {
    return m_loader.call<ResetFn>("Reset");
}

int32_t DeviceSession::readKeyCount(int32_t* count) {
    return m_loader.call<ReadKBKeyNumFn>("ReadKBKeyNum", count);
}

// Callers write `return session.fail(...)`: the format takes the library's code as its one
// argument, and the given DeviceResult passes through unchanged.
DeviceResult DeviceSession::fail(const char* format, int32_t libraryResult, DeviceResult result) {
    m_loader.log().debug(format, libraryResult);
    return result;
}

} // namespace qx

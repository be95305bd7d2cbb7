// InitTactlink and FreeTactlink: the library's settings, log and HID support.
#include "CIniFile.h"
#include "CTtxAutoLock.h"
#include "LibraryState.h"
#include "log/CTtxLog.h"
#include "tactlink/tactlink.h"

int32_t InitTactlink(void) {
    LibraryState& state = libraryState();
    CTtxAutoLock guard(&state.lock);
    if (state.initialized) {
        logUsbError("already initialized");
        return kOk;
    }
    std::unique_ptr<CIniFile> ini = CIniFile::create();
    if (!ini) {
        logUsbError("new inifile error");
        return kSettingsError;
    }
    state.switches.log = ini->readInt("sys", "log", 0);
    state.switches.printf = ini->readInt("sys", "Printf", 0);
    state.switches.console = ini->readInt("sys", "Console", 0);
    if (state.switches.log != 0) {
        openLog("tactlink.log", kLevelInfo);
    }
    state.hid.setSwitches(state.switches);
    if (!state.hid.loaded() && state.hid.load() != 0) {
        // The log opened above stays open, and the switches stay set.
        state.hid.unload();
        return kHidUnavailable;
    }
    state.initialized = true;
    return kOk;
}

int32_t FreeTactlink(void) {
    LibraryState& state = libraryState();
    CTtxAutoLock guard(&state.lock);
    if (state.initialized) {
        closeLog();
        state.writeDevice.reset();
        state.readDevice.reset();
        state.hid.unload();
        state.initialized = false;
    }
    return kOk;
}

/*
 * Holds the single function-local state instance and its setup. initialize reads settings, opens
 * the log and loads the HID support in that order; release undoes them.
 */
#include "LibraryState.h"

#include "CIniFile.h"
#include "log/CTtxLog.h"
#include "log/LogMessage.h"

#include <cstdarg>

LibraryState& libraryState() {
    static LibraryState state;
    return state;
}

void LibraryState::logError(const char* format, ...) const {
    va_list args;
    va_start(args, format);
    logMessageV(switches, "usbdll", kLevelError, format, args);
    va_end(args);
}

int32_t LibraryState::initialize() {
    if (initialized) {
        // A second call logs and returns kOk without rereading the ini.
        logError("already initialized");
        return kOk;
    }
    std::unique_ptr<CIniFile> ini = CIniFile::create();
    if (!ini) {
        logError("new inifile error");
        return kSettingsError;
    }
    ini->load();
    switches.log = ini->readInt("sys", "log", 0);
    switches.printf = ini->readInt("sys", "Printf", 0);
    switches.console = ini->readInt("sys", "Console", 0);
    if (switches.log != 0) {
        openLog("tactlink.log", kLevelInfo);
    }
    // hid gets the switches just read from the ini, before it loads.
    hid.setSwitches(switches);
    if (!hid.loaded() && hid.load() != 0) {
        // The log opened above stays open, and the switches stay set.
        hid.unload();
        return kHidUnavailable;
    }
    initialized = true;
    return kOk;
}

void LibraryState::release() {
    if (!initialized) {
        return;
    }
    closeLog();
    // Both collections are reset before hid.unload(), so they are released while the HID support
    // is still loaded.
    writeDevice.reset();
    readDevice.reset();
    hid.unload();
    initialized = false;
}

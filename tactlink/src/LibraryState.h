#pragma once

#include "CTtxMutex.h"
#include "CommandRunner.h"
#include "HidTransport.h"
#include "log/LogSwitches.h"

#include <cstdint>
#include <memory>

/// The process-wide state of the library: one instance, alive from load to unload. Every field
/// but the lock is used only while the lock is held, and so is every member function. The
/// exports call into the state; the state never calls an export.
struct LibraryState {
    CTtxMutex lock;
    bool initialized = false;
    LogSwitches switches;
    HidTransport hid;
    std::unique_ptr<HidCollection> writeDevice; ///< the command collection, usage 1
    std::unique_ptr<HidCollection> readDevice;  ///< the read-back collection, usage 2
    ReportBuffer outReport{};
    ReportBuffer inReport{};

    /// Reads d.ini into the switches, opens the log when "log" is set and loads the HID support.
    /// kOk (also when already initialised, which is logged), kSettingsError or kHidUnavailable.
    int32_t initialize();
    /// For the exports that initialise the library themselves: kOk when it is (or now gets)
    /// initialised, else initialize()'s result.
    int32_t ensureInitialized() { return initialized ? kOk : initialize(); }
    /// Closes the log and both collections and releases the HID support, when initialised.
    void release();

    /// Logs an ERROR message with tag "usbdll" through the library's switches.
    void logError(const char* format, ...) const __attribute__((format(printf, 2, 3)));
};

LibraryState& libraryState();

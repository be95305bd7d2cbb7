#pragma once

#include "CTtxMutex.h"
#include "HidTransport.h"
#include "log/LogSwitches.h"

#include <array>
#include <cstdint>
#include <memory>

/// The process-wide state of the library: one instance, alive from load to unload. Every field
/// but the lock is used only while the lock is held.
struct LibraryState {
    CTtxMutex lock;
    bool initialized = false;
    LogSwitches switches;
    HidTransport hid;
    std::unique_ptr<HidCollection> writeDevice; ///< the command collection, usage 1
    std::unique_ptr<HidCollection> readDevice;  ///< the read-back collection, usage 2
    std::array<uint8_t, HidTransport::kReportLength> outReport{};
    std::array<uint8_t, HidTransport::kReportLength> inReport{};
};

LibraryState& libraryState();

/// Logs an ERROR message with tag "usbdll" through the library's switches.
void logUsbError(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// For the exports that initialise the library themselves: kOk when it is (or now gets)
/// initialised, else InitTactlink's result. Called with the library lock held.
int32_t ensureInitialized();

#pragma once

#include "device/DeviceCommands.h"

#include <functional>

namespace qx {

/// Runs a device operation (such as resetKeyboard) on a job thread, behind any upload still
/// running, and returns its result. Meanwhile the caller's event loop goes on, so windows keep
/// painting; user input is held back until the operation has ended.
DeviceResult runDeviceOperation(std::function<DeviceResult()> operation);

} // namespace qx

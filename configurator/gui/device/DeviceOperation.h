#pragma once

#include "core/device/DeviceCommands.h"

#include <functional>
#include <memory>

class QEventLoop;

namespace qx {

class CDeviceJob;

/// A device operation (such as resetKeyboard) started on a job thread, behind any upload still
/// running, whose result the caller asks for when it needs it: the caller can do other work
/// meanwhile.
class PendingDeviceOperation {
public:
    explicit PendingDeviceOperation(std::function<DeviceResult()> operation);
    ~PendingDeviceOperation();
    PendingDeviceOperation(const PendingDeviceOperation&) = delete;
    PendingDeviceOperation& operator=(const PendingDeviceOperation&) = delete;

    /// The operation's result, once it has ended. Meanwhile the caller's event loop goes on, so
    /// windows keep painting; user input is held back until the operation has ended.
    DeviceResult result();

private:
    /// Ended by the job's end; made first, so that the job can end it however soon it ends.
    std::unique_ptr<QEventLoop> m_loop;
    std::shared_ptr<CDeviceJob> m_job;
};

/// Starts a device operation and waits for its result (PendingDeviceOperation at once).
DeviceResult runDeviceOperation(std::function<DeviceResult()> operation);

} // namespace qx

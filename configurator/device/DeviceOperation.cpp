#include "DeviceOperation.h"

#include "device/CDeviceJob.h"

#include <QEventLoop>

namespace qx {

DeviceResult runDeviceOperation(std::function<DeviceResult()> operation) {
    QEventLoop loop;
    const auto job = CDeviceJob::start(
        [operation = std::move(operation)](std::atomic<int32_t>& /*progress*/) { return operation(); },
        // Queued, so the loop quits from inside exec() even when the job ends before it runs.
        [&loop](DeviceResult) { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return job->result();
}

} // namespace qx

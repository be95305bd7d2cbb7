#include "gui/device/DeviceOperation.h"

#include "core/device/CDeviceJob.h"

#include <QEventLoop>

namespace qx {

PendingDeviceOperation::PendingDeviceOperation(std::function<DeviceResult()> operation)
    : m_loop(std::make_unique<QEventLoop>()),
      m_job(CDeviceJob::start(
          [operation = std::move(operation)](std::atomic<int32_t>& /*progress*/) { return operation(); },
          // Queued, so the loop quits from inside exec() even when the job ends before it runs.
          [loop = m_loop.get()](DeviceResult) {
              QMetaObject::invokeMethod(loop, &QEventLoop::quit, Qt::QueuedConnection);
          })) {}

PendingDeviceOperation::~PendingDeviceOperation() {
    // The loop goes with this object: the job must not reach it afterwards.
    m_job->detach();
}

DeviceResult PendingDeviceOperation::result() {
    if (!m_job->isFinished()) {
        m_loop->exec(QEventLoop::ExcludeUserInputEvents);
    }
    return m_job->result();
}

DeviceResult runDeviceOperation(std::function<DeviceResult()> operation) {
    return PendingDeviceOperation(std::move(operation)).result();
}

} // namespace qx

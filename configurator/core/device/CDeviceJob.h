#pragma once

#include "core/device/DeviceCommands.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace qx {

/// One device operation (an upload, a reset) on a thread of its own.
///
/// Every job of the process passes one gate: a job's operation starts only when the job started
/// before it has ended, in the order they were started. So two operations never interleave their
/// InitTactlink ... FreeTactlink brackets, and a window that goes away while its job runs never
/// has to end a thread that may hold the library's lock: the job finishes on its own and the
/// next one waits for it.
///
/// Uploads coalesce: an upload whose turn comes while a later upload is already waiting does not
/// run; it ends with the later one's result, since that one sends the profile as it is by then (an
/// upload reads its profile when it begins). So at most one upload runs and one waits, and the
/// latest request wins.
///
/// The process keeps every job until its thread has been joined; waitForAll() joins them all and
/// must run before anything an operation uses (the loader, its log) goes away.
class CDeviceJob {
public:
    /// The operation; it may report its progress through the value it is given.
    using Operation = std::function<DeviceResult(std::atomic<int32_t>& progress)>;
    /// Called on the job's thread when the operation has ended.
    using Finished = std::function<void(DeviceResult result)>;

    enum class Kind {
        Other,
        Upload, ///< coalesces with a later upload (see above)
    };

    /// Starts `operation` behind every job started before; `finished` (may be empty) gets the result.
    static std::shared_ptr<CDeviceJob> start(Operation operation, Finished finished = {},
                                             Kind kind = Kind::Other);
    /// Waits until every job started so far has ended and joins their threads.
    static void waitForAll();

    ~CDeviceJob();
    CDeviceJob(const CDeviceJob&) = delete;
    CDeviceJob& operator=(const CDeviceJob&) = delete;

    /// The progress value the operation writes (starts at -1).
    int32_t progress() const { return m_progress.load(); }
    bool isFinished() const;
    /// The operation's result; kDeviceDone until it has finished.
    DeviceResult result() const;
    /// Waits until the operation has ended; its result.
    DeviceResult waitForResult() const;
    /// Waits until the operation has ended; false when `timeout` passed first.
    bool wait(std::chrono::milliseconds timeout) const;
    /// Drops the finished callback, so that whoever set it may go away; once this returns the
    /// callback is neither running nor called any more.
    void detach();

private:
    CDeviceJob(Operation operation, Finished finished, std::uint64_t ticket, Kind kind);
    void run();
    /// The result of the operation, run now, or of the later upload that stands in for it.
    DeviceResult runOrHandOn();

    Operation m_operation;
    Finished m_finished;
    const std::uint64_t m_ticket;
    const Kind m_kind;
    bool m_begun = false; ///< guarded by the registry's lock
    std::atomic<int32_t> m_progress{-1};
    mutable std::mutex m_lock;
    mutable std::condition_variable m_done;
    bool m_isFinished = false;
    DeviceResult m_result = kDeviceDone;
    std::thread m_thread;
};

} // namespace qx

#include "core/device/CDeviceJob.h"

#include <algorithm>
#include <vector>

namespace qx {

namespace {

/// The gate every job passes, and the jobs whose threads have not been joined yet.
struct JobRegistry {
    std::mutex lock;
    std::condition_variable turn;
    std::uint64_t nextTicket = 0; ///< the ticket of the next job started
    std::uint64_t serving = 0;    ///< the ticket whose operation may run now
    /// At exit the jobs go with the registry, and each joins its thread: a job still running is
    /// waited for rather than cut off inside the library.
    std::vector<std::shared_ptr<CDeviceJob>> jobs;
};

JobRegistry& registry() {
    static JobRegistry instance;
    return instance;
}

} // namespace

std::shared_ptr<CDeviceJob> CDeviceJob::start(Operation operation, Finished finished, Kind kind) {
    JobRegistry& gate = registry();
    std::vector<std::shared_ptr<CDeviceJob>> ended; // joined outside the lock, when this goes
    std::shared_ptr<CDeviceJob> job;
    {
        std::lock_guard guard(gate.lock);
        const auto firstRunning = std::stable_partition(gate.jobs.begin(), gate.jobs.end(),
                                                        [](const auto& j) { return j->isFinished(); });
        ended.assign(std::make_move_iterator(gate.jobs.begin()), std::make_move_iterator(firstRunning));
        gate.jobs.erase(gate.jobs.begin(), firstRunning);
        job.reset(new CDeviceJob(std::move(operation), std::move(finished), gate.nextTicket++, kind));
        gate.jobs.push_back(job);
    }
    job->m_thread = std::thread(&CDeviceJob::run, job.get());
    return job;
}

void CDeviceJob::waitForAll() {
    JobRegistry& gate = registry();
    std::vector<std::shared_ptr<CDeviceJob>> jobs;
    {
        std::lock_guard guard(gate.lock);
        jobs.swap(gate.jobs);
    }
    for (const auto& job : jobs) {
        if (job->m_thread.joinable()) {
            job->m_thread.join();
        }
    }
}

CDeviceJob::CDeviceJob(Operation operation, Finished finished, std::uint64_t ticket, Kind kind)
    : m_operation(std::move(operation)), m_finished(std::move(finished)), m_ticket(ticket), m_kind(kind) {}

CDeviceJob::~CDeviceJob() {
    if (!m_thread.joinable()) {
        return;
    }
    if (m_thread.get_id() == std::this_thread::get_id()) {
        m_thread.detach(); // the last owner let go from inside the job; its thread is ending
    } else {
        m_thread.join();
    }
}

void CDeviceJob::run() {
    const DeviceResult result = runOrHandOn();
    std::lock_guard guard(m_lock);
    m_result = result;
    m_isFinished = true;
    if (m_finished) {
        m_finished(result);
    }
    m_done.notify_all();
}

DeviceResult CDeviceJob::runOrHandOn() {
    JobRegistry& gate = registry();
    std::shared_ptr<CDeviceJob> later;
    {
        std::unique_lock guard(gate.lock);
        gate.turn.wait(guard, [&] { return gate.serving == m_ticket; });
        if (m_kind == Kind::Upload) {
            // The newest upload waiting, if any: it stands in for this one and for those between.
            for (const auto& job : gate.jobs) {
                if (job->m_kind == Kind::Upload && job->m_ticket > m_ticket && !job->m_begun) {
                    later = job;
                }
            }
        }
        m_begun = later == nullptr;
    }
    DeviceResult result = kDeviceDone;
    if (later == nullptr) {
        result = m_operation(m_progress);
    }
    {
        std::lock_guard guard(gate.lock);
        ++gate.serving;
    }
    gate.turn.notify_all();
    if (later != nullptr) {
        std::unique_lock guard(later->m_lock);
        later->m_done.wait(guard, [&] { return later->m_isFinished; });
        result = later->m_result;
    }
    return result;
}

bool CDeviceJob::isFinished() const {
    std::lock_guard guard(m_lock);
    return m_isFinished;
}

DeviceResult CDeviceJob::result() const {
    std::lock_guard guard(m_lock);
    return m_result;
}

DeviceResult CDeviceJob::waitForResult() const {
    std::unique_lock guard(m_lock);
    m_done.wait(guard, [this] { return m_isFinished; });
    return m_result;
}

bool CDeviceJob::wait(std::chrono::milliseconds timeout) const {
    std::unique_lock guard(m_lock);
    return m_done.wait_for(guard, timeout, [this] { return m_isFinished; });
}

void CDeviceJob::detach() {
    std::lock_guard guard(m_lock);
    m_finished = nullptr;
}

} // namespace qx

#pragma once

// Processor time for the benchmarks that measure what an idle program costs.

#include <chrono>
#include <sys/resource.h>

namespace qx::test {

/// User and system time of the whole process so far (all its threads), in seconds.
inline double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

/// The process's processor time while `run` runs, in % of one core over the wall time it took.
template <typename Run> double cpuPercentWhile(Run run) {
    const auto start = std::chrono::steady_clock::now();
    const double before = processCpuSeconds();
    run();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return 100.0 * (processCpuSeconds() - before) / wall;
}

} // namespace qx::test

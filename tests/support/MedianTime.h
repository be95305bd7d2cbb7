#pragma once

// The median wall time of a piece of work, for benchmarks that check a time limit of their own.

#include <algorithm>
#include <chrono>
#include <vector>

namespace qx::test {

/// Median wall time in milliseconds of `runs` calls of `work` (an odd count gives a true middle).
template <typename Work> double medianMs(Work&& work, int runs = 21) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::nth_element(times.begin(), middle, times.end());
    return *middle;
}

} // namespace qx::test

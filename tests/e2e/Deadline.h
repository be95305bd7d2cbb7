#pragma once

#include <chrono>
#include <thread>

namespace qx::e2e {

/// Polls `done` until it returns true or `timeout` has passed; gives its last answer. Every wait
/// of the end-to-end tests goes through here, so none of them can hang.
template <typename Predicate>
bool waitUntil(std::chrono::milliseconds timeout, Predicate done,
               std::chrono::milliseconds interval = std::chrono::milliseconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return done();
        }
        std::this_thread::sleep_for(interval);
    }
    return true;
}

} // namespace qx::e2e

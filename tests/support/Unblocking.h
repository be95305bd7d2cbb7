#pragma once

// Runs a piece of work that must not block on a FIFO, and lets it go when it does, so that a
// test of a reader or writer that wrongly opens a FIFO fails instead of hanging.

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <unistd.h>

namespace qx::test {

/// Runs `work` on a thread of its own; true when it ended within five seconds. Otherwise a reader
/// or writer stuck at `fifo` is let go (a reader sees the end of the FIFO, a writer fills its
/// buffer), the work is waited for, and the answer is false.
inline bool finishesWithoutBlocking(const std::filesystem::path& fifo, const std::function<void()>& work) {
    std::future<void> done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) {
        done.get();
        return true;
    }
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    done.get();
    ::close(reader);
    return false;
}

} // namespace qx::test

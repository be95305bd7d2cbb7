#include "core/device/DeviceLock.h"

#include "core/device/KeyboardDiagnosis.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>

namespace qx {

namespace {

/// Opens a keyboard node for its lock: read only, close-on-exec, without blocking; -1 on failure.
int openNodeForLock(const std::filesystem::path& node) {
    return ::open(node.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
}

} // namespace

LockResult DeviceLock::acquire(const LockWait& wait, DeviceLock& lock,
                               const std::filesystem::path& sysClassHidraw,
                               const std::filesystem::path& devFolder) {
    lock.release();
    // The nodes are only listed here; nothing is opened for the diagnosis.
    KeyboardDiagnosis found = diagnoseKeyboard(sysClassHidraw, devFolder, [](const auto&) { return 0; });
    std::vector<std::filesystem::path> nodes;
    for (const KeyboardNode& node : found.nodes) {
        nodes.push_back(node.path);
    }
    // One order for every program, so that two holders of several nodes never wait for each other.
    std::sort(nodes.begin(), nodes.end());
    const auto deadline = std::chrono::steady_clock::now() + wait.timeout;
    LockWait left = wait;
    for (const std::filesystem::path& node : nodes) {
        const int fd = openNodeForLock(node);
        if (fd < 0) {
            continue;
        }
        left.timeout =
            std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                       deadline - std::chrono::steady_clock::now()));
        FileLock held;
        const LockResult result = FileLock::acquire(fd, left, held);
        if (result == LockResult::Busy) {
            lock.release();
            return result;
        }
        if (result == LockResult::Held) {
            lock.m_nodes.push_back(std::move(held));
            left.waiting = nullptr; // told once at most
        }
    }
    return LockResult::Held;
}

} // namespace qx

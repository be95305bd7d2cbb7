#pragma once

// The keyboard's device lock. Every sequence of reports to the keyboard (an upload, a reset, a
// key-count read) holds an exclusive flock on the keyboard's hidraw nodes themselves, so that this
// program, any qxkb, a copy run by root or another user's program never interleave their reports
// on the wire. The nodes are opened for reading only, close-on-exec, and locked in path order.

#include "FileLock.h"

#include <filesystem>
#include <vector>

namespace qx {

class DeviceLock {
public:
    DeviceLock() = default;

    /// Locks every hidraw node of the keyboard found under `sysClassHidraw` (as `devFolder`/<name>),
    /// waiting as `wait` says for all of them together. A node this user cannot open is passed over
    /// (the library cannot open it either); with no keyboard there is nothing to lock (Held).
    /// Busy when another holder kept a node for the whole wait: then nothing is held.
    static LockResult acquire(const LockWait& wait, DeviceLock& lock,
                              const std::filesystem::path& sysClassHidraw = "/sys/class/hidraw",
                              const std::filesystem::path& devFolder = "/dev");

    void release() { m_nodes.clear(); }

private:
    std::vector<FileLock> m_nodes;
};

} // namespace qx

#include "FileLock.h"

#include "RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace qx {

namespace {

/// The first pause between two tries; each later one doubles, up to kLongestPause.
constexpr std::chrono::milliseconds kFirstPause{1};
constexpr std::chrono::milliseconds kLongestPause{20};

/// One try; true when the lock is ours. `busy` tells a held lock from another failure.
bool tryLock(int fd, bool& busy) {
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    busy = result != 0 && errno == EWOULDBLOCK;
    return result == 0;
}

} // namespace

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

void FileLock::release() {
    if (m_fd >= 0) {
        ::close(m_fd); // the last descriptor of its open file description: the lock goes with it
        m_fd = -1;
    }
}

LockResult FileLock::acquire(int fd, const LockWait& wait, FileLock& lock) {
    if (fd < 0) {
        return LockResult::CannotOpen;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait.timeout;
    auto pause = kFirstPause;
    bool told = false;
    for (;;) {
        bool busy = false;
        if (tryLock(fd, busy)) {
            lock = FileLock(fd);
            return LockResult::Held;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!busy || now >= deadline) {
            ::close(fd);
            return busy ? LockResult::Busy : LockResult::CannotOpen;
        }
        if (!told && wait.waiting) {
            told = true;
            wait.waiting();
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, kLongestPause);
    }
}

std::filesystem::path dataLockIn(const std::filesystem::path& folder) {
    return folder / kDataLockFileName;
}

LockResult lockDataFolder(const std::filesystem::path& folder, const LockWait& wait, FileLock& lock) {
    return FileLock::acquireFile(dataLockIn(folder), wait, lock);
}

LockResult FileLock::acquireFile(const std::filesystem::path& file, const LockWait& wait, FileLock& lock) {
    const RegularFileOpen opened = openRegularFileForAppend(file);
    return acquire(opened.fd, wait, lock);
}

} // namespace qx

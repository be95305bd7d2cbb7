#pragma once

// Exclusive advisory locks (flock) between processes and between threads of one process: each
// holder opens the file itself, so two holders never share an open file description. flock has no
// timeout of its own; acquire() tries without blocking and tries again, with growing pauses, until
// the lock is free or the time to wait has run out.

#include <chrono>
#include <filesystem>
#include <functional>

namespace qx {

/// How long a lock is waited for, and who hears that it is being waited for.
struct LockWait {
    /// 0: one try.
    std::chrono::milliseconds timeout{0};
    /// Called once, on the waiting thread, when the first try finds the lock held by someone else.
    std::function<void()> waiting;
};

enum class LockResult {
    Held,       ///< the lock is ours
    Busy,       ///< someone else held it for the whole wait
    CannotOpen, ///< the lock file cannot be opened or is no regular file
};

/// A held lock; released when it goes (its descriptor is closed) or by release().
class FileLock {
public:
    FileLock() = default;
    /// Takes over `fd`, whose flock is held.
    explicit FileLock(int fd) : m_fd(fd) {}
    FileLock(FileLock&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock() { release(); }

    bool held() const { return m_fd >= 0; }
    void release();

    /// Takes an exclusive flock on the open descriptor `fd`, waiting as `wait` says. On Held `lock`
    /// owns `fd`; otherwise `fd` is closed.
    static LockResult acquire(int fd, const LockWait& wait, FileLock& lock);

    /// Opens (creating it when missing, mode 0666 less the umask) the regular file `file` and locks
    /// it. A FIFO, a folder or a device in its place is not locked (CannotOpen).
    static LockResult acquireFile(const std::filesystem::path& file, const LockWait& wait, FileLock& lock);

private:
    int m_fd = -1;
};

/// The lock that every read-modify-write of the program's files in its data folder holds (the
/// profile store, the macro library, config.ini): `folder`/QXKeyboard_Config.lock, a file of its own
/// (those files are replaced by a rename, so none of them can carry a lock). It is created when
/// missing and never removed.
inline constexpr const char* kDataLockFileName = "QXKeyboard_Config.lock";
std::filesystem::path dataLockIn(const std::filesystem::path& folder);
/// How long a change waits for another program's change of the same files, by default.
inline constexpr std::chrono::milliseconds kDefaultDataWait{10000};
/// Takes the lock of `folder`, waiting as `wait` says.
LockResult lockDataFolder(const std::filesystem::path& folder, const LockWait& wait, FileLock& lock);

} // namespace qx

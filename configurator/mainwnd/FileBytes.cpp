/*
 * Provides whole-file binary reads into a caller's buffer, and writes that replace a file through
 * a temporary placed beside it. FileDescriptor owns one descriptor and closes it on scope exit
 * unless close was called first. readFileBytes fills the buffer and then probes one more byte.
 * writeFileAtomically resolves links, checks write access, writes a temporary through
 * createTemporary and writeAll, and renames it over the target.
 */
#include "mainwnd/FileBytes.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace qx {

namespace fs = std::filesystem;

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    int get() const { return m_fd; }
    /// Closes now and reports whether the close succeeded (it can report a late write error).
    bool close() {
        const int fd = m_fd;
        // Cleared before closing, so the destructor never closes the same number again.
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool writeAll(int fd, const unsigned char* data, std::size_t size) {
    // write may accept fewer bytes than asked; the loop carries on from where it stopped and
    // retries after a signal interruption.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

fs::path resolveLink(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_symlink(file, ec)) {
        return file;
    }
    // weakly_canonical follows the link chain; on error the link path itself is used.
    fs::path target = fs::weakly_canonical(file, ec);
    return ec ? file : target;
}

/// Creates a new, empty temporary file beside `file`; -1 when none can be made.
int createTemporary(const fs::path& file, fs::path& temporary) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = file;
        // Names look like file.tmp4321.0, from the process id and a shared atomic counter, so
        // threads and processes each pick different names.
        temporary += ".tmp" + std::to_string(::getpid()) + "." + std::to_string(counter++);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name clash tries again; any other open error returns -1 at once, with errno set.
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

} // namespace

FileReadOutcome readFileBytes(const fs::path& file, void* buffer, std::size_t capacity) {
    FileReadOutcome outcome;
    // O_NONBLOCK keeps the open of a FIFO with no writer from blocking; directories are rejected
    // after fstat.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || S_ISDIR(info.st_mode)) {
        return outcome;
    }
    outcome.opened = true;
    auto* out = static_cast<unsigned char*>(buffer);
    while (outcome.bytesRead < capacity) {
        const ssize_t n = ::read(fd.get(), out + outcome.bytesRead, capacity - outcome.bytesRead);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // End of file or a read error stops early; opened stays true and bytesRead counts what
        // arrived.
        if (n <= 0) {
            return outcome;
        }
        outcome.bytesRead += static_cast<std::size_t>(n);
    }
    unsigned char extra = 0;
    ssize_t n = 0;
    // The extra byte is probed only once the buffer is full, and it sets moreInFile.
    do {
        n = ::read(fd.get(), &extra, 1);
    } while (n < 0 && errno == EINTR);
    outcome.moreInFile = n > 0;
    return outcome;
}

bool writeFileAtomically(const fs::path& target, const void* data, std::size_t size) {
    const fs::path file = resolveLink(target);
    struct stat existing {};
    // A missing file is created with the temporary's mode, 0666 less the umask.
    const bool keepMode = ::stat(file.c_str(), &existing) == 0;
    // The rename needs only the folder's permission: a file the user may not write stays as it is.
    if (keepMode && ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
        return false;
    }

    fs::path temporary;
    FileDescriptor fd(createTemporary(file, temporary));
    if (fd.get() < 0) {
        return false;
    }
    bool ok = writeAll(fd.get(), static_cast<const unsigned char*>(data), size);
    if (ok && keepMode) {
        // 07777 keeps the permission bits plus the setuid, setgid and sticky bits.
        ok = ::fchmod(fd.get(), existing.st_mode & 07777) == 0;
    }
    // close runs even after a failed write, and a failed close also fails the write.
    ok = fd.close() && ok;
    ok = ok && ::rename(temporary.c_str(), file.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
    }
    return ok;
}

} // namespace qx

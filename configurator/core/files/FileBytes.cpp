#include "core/files/FileBytes.h"

#include "core/logger/CLogger.h"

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
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool writeAll(int fd, const unsigned char* data, std::size_t size) {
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
    fs::path target = fs::weakly_canonical(file, ec);
    return ec ? file : target;
}

/// Creates a new, empty temporary file beside `file`; -1 when none can be made.
int createTemporary(const fs::path& file, fs::path& temporary) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = file;
        temporary += ".tmp" + std::to_string(::getpid()) + "." + std::to_string(counter++);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

/// Flushes the folder that holds `file`, so that a rename into it survives a power cut. Some file
/// systems cannot flush a folder; the file is in place either way, so that is not a failure.
void syncFolderOf(const fs::path& file) {
    const fs::path parent = file.parent_path();
    FileDescriptor folder(::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) {
        ::fsync(folder.get());
    }
}

} // namespace

FileReadOutcome readFileBytes(const fs::path& file, void* buffer, std::size_t capacity) {
    const FileReadOutcome outcome = readRegularFile(file, buffer, capacity);
    logFileProblem(file, outcome);
    return outcome;
}

void logFileProblem(const fs::path& file, const FileReadOutcome& outcome) {
    if (outcome.kind == FileKind::Missing) {
        return;
    }
    const std::string problem = outcome.problem(file);
    if (!problem.empty()) {
        LOGGER::CLogger::program().debug(" : %s\n\r\n", problem.c_str());
    }
}

bool writeFileAtomically(const fs::path& target, const void* data, std::size_t size) {
    const fs::path file = resolveLink(target);
    struct stat existing {};
    const bool keepMode = ::stat(file.c_str(), &existing) == 0;
    if (keepMode && !S_ISREG(existing.st_mode)) {
        return false;
    }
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
        ok = ::fchmod(fd.get(), existing.st_mode & 07777) == 0;
    }
    // The data must be on the disk before the rename makes it the file, or a power cut can leave
    // the new name with no content.
    ok = ok && ::fsync(fd.get()) == 0;
    ok = fd.close() && ok;
    ok = ok && ::rename(temporary.c_str(), file.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolderOf(file);
    return true;
}

} // namespace qx

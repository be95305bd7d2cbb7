#include "RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qx {

namespace {

FileKind kindOfMode(mode_t mode) {
    if (S_ISREG(mode)) {
        return FileKind::Regular;
    }
    if (S_ISDIR(mode)) {
        return FileKind::Directory;
    }
    if (S_ISFIFO(mode)) {
        return FileKind::Fifo;
    }
    if (S_ISCHR(mode)) {
        return FileKind::CharDevice;
    }
    if (S_ISBLK(mode)) {
        return FileKind::BlockDevice;
    }
    return FileKind::Socket;
}

/// What an open descriptor is, checked once open: a file swapped for a FIFO between a check of
/// the path and the open is seen here. Closes the descriptor unless it is a regular file; a
/// failed fstat gives Unreachable with its errno in `error`.
FileKind kindOfOpenFile(int fd, int& error) {
    struct stat info {};
    FileKind kind = FileKind::Unreachable;
    if (::fstat(fd, &info) != 0) {
        error = errno;
    } else {
        kind = kindOfMode(info.st_mode);
    }
    if (kind != FileKind::Regular) {
        ::close(fd);
    }
    return kind;
}

ssize_t readSome(int fd, unsigned char* out, std::size_t size) {
    ssize_t n = 0;
    do {
        n = ::read(fd, out, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

} // namespace

FileKind fileKindAt(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? FileKind::Missing : FileKind::Unreachable;
    }
    return kindOfMode(info.st_mode);
}

const char* describeFileKind(FileKind kind) {
    switch (kind) {
    case FileKind::Regular:
        return "";
    case FileKind::Missing:
        return "missing";
    case FileKind::Directory:
        return "a folder";
    case FileKind::Fifo:
        return "a FIFO";
    case FileKind::CharDevice:
        return "a character device";
    case FileKind::BlockDevice:
        return "a block device";
    case FileKind::Socket:
        return "a socket";
    case FileKind::Unreachable:
        return "unreachable";
    }
    return "unknown";
}

namespace {

/// Why `path` was not read or written ("read"/"written" in `done`), "" when nothing went wrong.
std::string problemOf(const std::filesystem::path& path, FileKind kind, int error, const char* done) {
    const std::string name = path.string();
    if (kind != FileKind::Regular) {
        if (kind == FileKind::Missing || kind == FileKind::Unreachable) {
            return name + " is " + describeFileKind(kind) +
                   (error != 0 ? std::string(": ") + std::strerror(error) : "");
        }
        return name + " is " + describeFileKind(kind) + ", not a regular file; it is not " + done;
    }
    if (error != 0) {
        return name + " cannot be " + done + ": " + std::strerror(error);
    }
    return "";
}

} // namespace

std::string RegularFileRead::problem(const std::filesystem::path& path) const {
    return problemOf(path, kind, error, "read");
}

RegularFileOpen openRegularFileForAppend(const std::filesystem::path& path) {
    RegularFileOpen outcome;
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) {
        outcome.error = errno;
        // ENXIO: a FIFO without a reader; EISDIR: a folder. Name what is there.
        outcome.kind = fileKindAt(path);
        return outcome;
    }
    outcome.kind = kindOfOpenFile(fd, outcome.error);
    if (outcome.kind == FileKind::Regular) {
        outcome.fd = fd;
    }
    return outcome;
}

std::string RegularFileOpen::problem(const std::filesystem::path& path) const {
    return fd >= 0 ? "" : problemOf(path, kind, error, "written");
}

int openRegularFileForReading(const std::filesystem::path& path, RegularFileRead& outcome) {
    outcome = {};
    outcome.kind = fileKindAt(path);
    if (outcome.kind != FileKind::Regular) {
        return -1;
    }
    // O_NONBLOCK: a FIFO put in the file's place after the check must not block the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        outcome.error = errno;
        return -1;
    }
    outcome.kind = kindOfOpenFile(fd, outcome.error);
    if (outcome.kind != FileKind::Regular) {
        return -1;
    }
    outcome.opened = true;
    return fd;
}

RegularFileRead readRegularFile(const std::filesystem::path& path, void* buffer, std::size_t capacity) {
    RegularFileRead outcome;
    const int fd = openRegularFileForReading(path, outcome);
    if (fd < 0) {
        return outcome;
    }
    auto* out = static_cast<unsigned char*>(buffer);
    while (outcome.bytesRead < capacity) {
        const ssize_t n = readSome(fd, out + outcome.bytesRead, capacity - outcome.bytesRead);
        if (n < 0) {
            outcome.error = errno;
        }
        if (n <= 0) {
            ::close(fd);
            return outcome;
        }
        outcome.bytesRead += static_cast<std::size_t>(n);
    }
    unsigned char extra = 0;
    outcome.moreInFile = readSome(fd, &extra, 1) > 0;
    ::close(fd);
    return outcome;
}

RegularFileRead readRegularFileText(const std::filesystem::path& path, std::string& content,
                                    std::size_t maxBytes) {
    content.clear();
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // The size is a hint for the buffer only; the read below decides.
    content.resize(ec ? 4096 : std::min<std::size_t>(static_cast<std::size_t>(size), maxBytes));
    RegularFileRead outcome = readRegularFile(path, content.data(), content.size());
    while (outcome.opened && outcome.error == 0 && outcome.moreInFile && content.size() < maxBytes) {
        // The file grew since its size was taken: read it again with room for all of it.
        content.resize(std::min(maxBytes, content.size() * 2 + 4096));
        outcome = readRegularFile(path, content.data(), content.size());
    }
    if (outcome.moreInFile) {
        outcome.error = EFBIG;
    }
    if (outcome.error != 0) {
        content.clear();
        return outcome;
    }
    content.resize(outcome.bytesRead);
    return outcome;
}

} // namespace qx

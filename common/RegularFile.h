#pragma once

// Reading files that come from outside the program (settings, language files, the profile store,
// macro files, skin images). Only regular files are read: a FIFO, a device node, a socket or a
// folder in a file's place is named and refused instead of being opened for reading, so nothing
// blocks on a FIFO, nothing reads a device, and no reader is asked to take a folder's "size".

#include <cstddef>
#include <filesystem>
#include <string>

namespace qx {

/// What is found at a path.
enum class FileKind {
    Regular,
    Missing, ///< nothing there (or a dangling symbolic link)
    Directory,
    Fifo,
    CharDevice,
    BlockDevice,
    Socket,
    Unreachable, ///< stat failed for another reason (permission on a folder, name too long, ...)
};

/// What is at `path`, symbolic links followed.
FileKind fileKindAt(const std::filesystem::path& path);

/// "a folder", "a FIFO", "a character device", ... for messages; "" for Regular.
const char* describeFileKind(FileKind kind);

/// Outcome of reading a file through readRegularFile.
struct RegularFileRead {
    FileKind kind = FileKind::Missing;
    bool opened = false;       ///< a regular file was opened (kind is Regular)
    int error = 0;             ///< errno of a failed open or read, else 0
    std::size_t bytesRead = 0; ///< bytes placed at the start of the buffer
    bool moreInFile = false;   ///< the file holds more than the buffer took

    /// One line for a log or a message: why nothing (or not everything) was read; "" when the
    /// file was read without trouble.
    std::string problem(const std::filesystem::path& path) const;
};

/// Reads up to `capacity` bytes from the start of `path` into `buffer` when it is a regular file
/// (symbolic links followed). The file is opened without blocking and checked again once open,
/// so a file swapped for a FIFO between the check and the open is refused as well.
RegularFileRead readRegularFile(const std::filesystem::path& path, void* buffer, std::size_t capacity);

/// Opens `path` for reading when it is a regular file, with readRegularFile's checks; -1 when it is
/// not or cannot be opened (`outcome` tells why; its `opened` is set on success). The caller closes
/// the descriptor.
int openRegularFileForReading(const std::filesystem::path& path, RegularFileRead& outcome);

/// Reads the whole of a regular file of at most `maxBytes` into `content`. A bigger file is
/// refused (error EFBIG, `content` empty).
RegularFileRead readRegularFileText(const std::filesystem::path& path, std::string& content,
                                    std::size_t maxBytes);

/// Outcome of openRegularFileForAppend.
struct RegularFileOpen {
    int fd = -1; ///< open for appending, or -1
    FileKind kind = FileKind::Missing;
    int error = 0; ///< errno of a failed open, else 0

    /// One line for a message: why the file was not opened; "" when it was.
    std::string problem(const std::filesystem::path& path) const;
};

/// Opens `path` for appending (a log), creating it with mode 0666 less the umask when nothing is
/// there. Only a regular file is opened: the open does not block (a FIFO without a reader fails,
/// one with a reader is refused once open) and the file is checked once open, so a FIFO, a device
/// or a folder in the file's place is never written to. The caller closes the descriptor.
RegularFileOpen openRegularFileForAppend(const std::filesystem::path& path);

} // namespace qx

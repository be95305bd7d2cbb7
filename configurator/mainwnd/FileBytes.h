#pragma once

// Whole-file reads and writes for the program's binary files (profile store, macro files, settings).

#include <cstddef>
#include <filesystem>

namespace qx {

struct FileReadOutcome {
    bool opened = false;       ///< false: missing or unreadable, nothing was read
    std::size_t bytesRead = 0; ///< bytes placed at the start of the buffer
    bool moreInFile = false;   ///< the file holds more than the buffer took
};

/// Reads up to `capacity` bytes from the start of `file` into `buffer`. Never blocks on a FIFO and
/// never reads past `capacity`.
FileReadOutcome readFileBytes(const std::filesystem::path& file, void* buffer, std::size_t capacity);

/// Replaces `file` with exactly `size` bytes: they go to a temporary file beside it, which is then
/// renamed over it, so the old content stays whole when the write fails (full disk, no permission,
/// crash). A symbolic link is followed and its target replaced; an existing file keeps its mode,
/// and one this process may not write is not replaced (false).
bool writeFileAtomically(const std::filesystem::path& file, const void* data, std::size_t size);

} // namespace qx

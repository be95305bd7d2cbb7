#pragma once

// Whole-file reads and writes for the program's files (profile store, macro files, settings).

#include "RegularFile.h"

#include <cstddef>
#include <filesystem>

namespace qx {

using FileReadOutcome = RegularFileRead;

/// Reads up to `capacity` bytes from the start of `file` into `buffer` when it is a regular file
/// (see readRegularFile). Anything else in its place (a folder, a FIFO, a device) is not opened
/// for reading, and the program log says what was found; a missing file is not logged.
FileReadOutcome readFileBytes(const std::filesystem::path& file, void* buffer, std::size_t capacity);

/// Writes a line to the program log when `outcome` tells of a problem other than a missing file.
void logFileProblem(const std::filesystem::path& file, const FileReadOutcome& outcome);

/// Replaces `file` with exactly `size` bytes, atomically and durably: they go to a temporary file
/// beside it, which is flushed to the disk before it is renamed over the old file, and the folder
/// is flushed after the rename, so after a crash or a power cut the file holds either its old or
/// its new content. A symbolic link is followed and its target replaced; an existing file keeps
/// its mode. One this process may not write, or anything but a regular file in its place, is not
/// replaced (false).
bool writeFileAtomically(const std::filesystem::path& file, const void* data, std::size_t size);

} // namespace qx

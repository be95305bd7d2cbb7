#pragma once

// Byte-for-byte copies of macro files for import and export.

#include <filesystem>

namespace qx {

/// Larger files are not copied (a macro file holds at most a few hundred bytes).
inline constexpr std::size_t kMaxCopiedFileSize = 16u << 20;

/// Copies a plain file (not a FIFO, device or folder; at most kMaxCopiedFileSize bytes) over
/// `target`, which is replaced atomically. With `replaceLink`, a symbolic link at `target` is
/// replaced itself instead of the file it points to. False when nothing was copied.
bool copyMacroFile(const std::filesystem::path& source, const std::filesystem::path& target,
                   bool replaceLink);

} // namespace qx

#pragma once

// Profile-string files (sections of key=value lines, UTF-8) read and written the way the settings
// and language files need: section and key names ignore case, the first of repeated keys counts,
// a value in double quotes loses them, and a write replaces the file atomically. Only a regular
// file of at most kMaxProfileFileSize bytes is read; anything else reads as a missing file, and
// the program log says what was found.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qx {

/// Largest settings or language file read (the real ones are a few kilobytes).
inline constexpr std::size_t kMaxProfileFileSize = 1 << 20;

/// The value of `key` in `section`; nothing when the file, the section or the key is missing.
std::optional<std::string> readProfileString(const std::filesystem::path& file, std::string_view section,
                                             std::string_view key);

/// Sets `key` in `section` to `value`, creating the file and the section when missing and keeping
/// everything else. False when the existing file cannot be read or the new one cannot be written;
/// the old file is then unchanged. A file whose text would stay the same is not written again.
bool writeProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                        std::string_view value);

/// readProfileString on a file's content held in memory.
std::optional<std::string> profileStringIn(std::string_view content, std::string_view section,
                                           std::string_view key);

/// writeProfileString on a file's content held in memory: `content` becomes the new file's text.
bool setProfileStringIn(std::string& content, std::string_view section, std::string_view key,
                        std::string_view value);

} // namespace qx

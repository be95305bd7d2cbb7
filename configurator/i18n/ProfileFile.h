#pragma once

// Profile-string files (sections of key=value lines, UTF-8) read and written the way the settings
// and language files need: section and key names ignore case, the first of repeated keys counts,
// a value in double quotes loses them, and a write replaces the file atomically.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qx {

/// The value of `key` in `section`; nothing when the file, the section or the key is missing.
std::optional<std::string> readProfileString(const std::filesystem::path& file, std::string_view section,
                                             std::string_view key);

/// Sets `key` in `section` to `value`, creating the file and the section when missing and keeping
/// everything else. False when the existing file cannot be read or the new one cannot be written;
/// the old file is then unchanged.
bool writeProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                        std::string_view value);

} // namespace qx

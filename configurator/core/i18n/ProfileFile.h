#pragma once

// Profile-string files (sections of key=value lines, UTF-8) read and written the way the settings
// and language files need: section and key names ignore case, the first of repeated keys counts,
// a value in double quotes loses them, and a write replaces the file atomically. Only a regular
// file of at most kMaxProfileFileSize bytes is read; anything else reads as a missing file, and
// the program log says what was found.

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qx {

/// Largest settings or language file read (the real ones are a few kilobytes).
inline constexpr std::size_t kMaxProfileFileSize = 1 << 20;

/// The value of `key` in `section`; nothing when the file, the section or the key is missing.
std::optional<std::string> readProfileString(const std::filesystem::path& file, std::string_view section,
                                             std::string_view key);

/// Sets `key` in `section` to `value`, creating the file and the section when missing and keeping
/// everything else. False when the existing file cannot be read, the new one cannot be written or
/// its text would not read back as written; the old file is then unchanged. A file whose text would stay the
/// same is not written again.
bool writeProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                        std::string_view value);

/// writeProfileString for several keys of one section, in one write.
bool writeProfileStrings(const std::filesystem::path& file, std::string_view section,
                         const std::vector<std::pair<std::string_view, std::string_view>>& values);

/// One section of a profile-string file, parsed once: every key with the value readProfileString
/// gives for it. A lookup is a map read.
class ProfileSection {
public:
    ProfileSection() = default;

    /// The section of a file's content held in memory; empty when the content has no such section.
    static ProfileSection fromContent(std::string_view content, std::string_view section);

    /// The section of `file`, read once; empty when the file cannot be read (the log says why).
    static ProfileSection fromFile(const std::filesystem::path& file, std::string_view section);

    /// The value of `key` (names ignore case); nullptr when the key is missing.
    const std::string* value(std::string_view key) const;

    bool empty() const { return m_values.empty(); }

    /// Every key, in the order of names without case.
    std::vector<std::string> names() const;

    /// Every value replaced by what `change` makes of it (a reader that shows values cut, say).
    template <typename Change> void transformValues(Change change) {
        for (auto& entry : m_values) {
            entry.second = change(std::move(entry.second));
        }
    }

private:
    /// Orders names as the file's reader compares them: ASCII letters without case.
    struct NameLess {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };

    std::map<std::string, std::string, NameLess> m_values;
};

/// readProfileString on a file's content held in memory.
std::optional<std::string> profileStringIn(std::string_view content, std::string_view section,
                                           std::string_view key);

/// writeProfileString on a file's content held in memory: `content` becomes the new file's text.
bool setProfileStringIn(std::string& content, std::string_view section, std::string_view key,
                        std::string_view value);

} // namespace qx

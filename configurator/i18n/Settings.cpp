/*
 * Reads and writes integer settings in a folder's settings file, parsing values leniently, the way
 * the platform's profile reader does.
 */
#include "i18n/Settings.h"

#include "i18n/ProfileFile.h"

#include <cstdint>
#include <string>

namespace qx {

std::filesystem::path settingsFile(const std::filesystem::path& folder) {
    return folder / kSettingsFileName;
}

int profileInt(std::string_view text) {
    std::size_t i = 0;
    // Leading spaces and tabs, at most one sign, then digits up to the first other character: "
    // -12x" gives -12, and "abc" gives 0.
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // Digits beyond the 32-bit range wrap, as the platform's reader does.
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    }
    // Negation wraps as well: "4294967295" stays 0xFFFFFFFF and casts to -1, and "4294967297"
    // wraps to 1.
    return static_cast<int>(negative ? 0u - value : value);
}

namespace {

int settingOf(const std::optional<std::string>& text, int defaultValue) {
    // An empty or missing value gives the default, but a non-numeric one gives 0.
    return !text || text->empty() ? defaultValue : profileInt(*text);
}

} // namespace

int readSetting(const std::filesystem::path& folder, std::string_view key, int defaultValue) {
    return settingOf(readProfileString(settingsFile(folder), kSettingsSection, key), defaultValue);
}

int settingInContent(std::string_view content, std::string_view key, int defaultValue) {
    return settingOf(profileStringIn(content, kSettingsSection, key), defaultValue);
}

bool writeSetting(const std::filesystem::path& folder, std::string_view key, int value) {
    return writeProfileString(settingsFile(folder), kSettingsSection, key, std::to_string(value));
}

} // namespace qx

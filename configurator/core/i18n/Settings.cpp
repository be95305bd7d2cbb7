#include "core/i18n/Settings.h"

#include "FileLock.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace qx {

std::filesystem::path settingsFile(const std::filesystem::path& folder) {
    return folder / kSettingsFileName;
}

int profileInt(std::string_view text) {
    std::size_t i = 0;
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
    return static_cast<int>(negative ? 0u - value : value);
}

ProfileSection readSettings(const std::filesystem::path& folder) {
    return ProfileSection::fromFile(settingsFile(folder), kSettingsSection);
}

int settingIn(const ProfileSection& settings, std::string_view key, int defaultValue) {
    const std::string* text = settings.value(key);
    return text == nullptr || text->empty() ? defaultValue : profileInt(*text);
}

int readSetting(const std::filesystem::path& folder, std::string_view key, int defaultValue) {
    return settingIn(readSettings(folder), key, defaultValue);
}

int settingInContent(std::string_view content, std::string_view key, int defaultValue) {
    return settingIn(ProfileSection::fromContent(content, kSettingsSection), key, defaultValue);
}

bool writeSetting(const std::filesystem::path& folder, std::string_view key, int value) {
    return writeSettings(folder, {{key, value}});
}

bool writeSettings(const std::filesystem::path& folder,
                   std::initializer_list<std::pair<std::string_view, int>> values) {
    // A read-modify-write of config.ini: the window's threads and other programs write it too.
    FileLock locked;
    if (lockDataFolder(folder, {kDefaultDataWait, {}}, locked) != LockResult::Held) {
        return false;
    }
    std::vector<std::string> texts;
    texts.reserve(values.size()); // no reallocation: the views below stay valid
    std::vector<std::pair<std::string_view, std::string_view>> pairs;
    for (const auto& [key, value] : values) {
        pairs.emplace_back(key, texts.emplace_back(std::to_string(value)));
    }
    return writeProfileStrings(settingsFile(folder), kSettingsSection, pairs);
}

SettingSaver::SettingSaver(std::filesystem::path folder) : m_folder(std::move(folder)) {}

SettingSaver::~SettingSaver() {
    flush();
    // The thread's wait ends at the stop request; the jthread joins it.
}

void SettingSaver::write(std::string_view key, int value) {
    {
        const std::lock_guard lock(m_lock);
        const auto same = std::find_if(m_pending.begin(), m_pending.end(),
                                       [key](const auto& pending) { return pending.first == key; });
        if (same != m_pending.end()) {
            same->second = value;
        } else {
            m_pending.emplace_back(key, value);
        }
        if (!m_thread.joinable()) {
            m_thread = std::jthread([this](const std::stop_token& stop) { run(stop); });
        }
    }
    m_changed.notify_all();
}

void SettingSaver::flush() {
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return m_pending.empty() && !m_writing; });
}

void SettingSaver::run(const std::stop_token& stop) {
    std::unique_lock lock(m_lock);
    while (m_changed.wait(lock, stop, [this] { return !m_pending.empty(); })) {
        const std::vector<std::pair<std::string, int>> batch = std::exchange(m_pending, {});
        m_writing = true;
        lock.unlock();
        for (const auto& [key, value] : batch) {
            writeSetting(m_folder, key, value);
        }
        lock.lock();
        m_writing = false;
        m_changed.notify_all();
    }
}

int languageOfLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    constexpr int kChinese = 0;
    constexpr int kEnglish = 1;
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value != nullptr && *value != '\0') {
            return std::string_view(value).starts_with("zh") ? kChinese : kEnglish;
        }
    }
    return kEnglish;
}

int startupLanguage(const std::filesystem::path& folder) {
    constexpr int kNotStored = INT_MIN;
    const int stored = readSetting(folder, "Language", kNotStored);
    if (stored != kNotStored) {
        return stored;
    }
    const int language =
        languageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    writeSetting(folder, "Language", language);
    return language;
}

} // namespace qx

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

namespace {

/// Stores each key's text in one read-modify-write of config.ini under the data folder's lock: the
/// window's threads and other programs write it too.
bool writeTexts(const std::filesystem::path& folder,
                const std::vector<std::pair<std::string_view, std::string_view>>& texts) {
    FileLock locked;
    if (lockDataFolder(folder, {kDefaultDataWait, {}}, locked) != LockResult::Held) {
        return false;
    }
    return writeProfileStrings(settingsFile(folder), kSettingsSection, texts);
}

} // namespace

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

int readSetting(const std::filesystem::path& folder, const IntSetting& setting) {
    return settingIn(readSettings(folder), setting);
}

std::string readSetting(const std::filesystem::path& folder, const TextSetting& setting) {
    return settingIn(readSettings(folder), setting);
}

int settingIn(const ProfileSection& settings, const IntSetting& setting) {
    return settingIn(settings, setting.name, setting.defaultValue);
}

std::string settingIn(const ProfileSection& settings, const TextSetting& setting) {
    const std::string* text = settings.value(setting.name);
    return text == nullptr || text->empty() ? std::string(setting.defaultValue) : *text;
}

SettingValue::SettingValue(const IntSetting& setting, int value)
    : name(setting.name), text(std::to_string(value)) {}

SettingValue::SettingValue(const TextSetting& setting, std::string_view value)
    : name(setting.name), text(value) {}

bool writeSetting(const std::filesystem::path& folder, const SettingValue& value) {
    return writeSettings(folder, {value});
}

bool writeSettings(const std::filesystem::path& folder, std::initializer_list<SettingValue> values) {
    std::vector<std::pair<std::string_view, std::string_view>> pairs;
    for (const SettingValue& value : values) {
        pairs.emplace_back(value.name, value.text);
    }
    return writeTexts(folder, pairs);
}

bool writeSetting(const std::filesystem::path& folder, std::string_view key, int value) {
    return writeSetting(folder, SettingValue(IntSetting{key, 0}, value));
}

SettingSaver::SettingSaver(std::filesystem::path folder) : m_folder(std::move(folder)) {}

SettingSaver::~SettingSaver() {
    flush();
    // The thread's wait ends at the stop request; the jthread joins it.
}

void SettingSaver::write(std::string_view key, int value) {
    write(SettingValue(IntSetting{key, 0}, value));
}

void SettingSaver::write(const SettingValue& value) {
    {
        const std::lock_guard lock(m_lock);
        const auto same = std::find_if(m_pending.begin(), m_pending.end(),
                                       [&value](const auto& pending) { return pending.first == value.name; });
        if (same != m_pending.end()) {
            same->second = value.text;
        } else {
            m_pending.emplace_back(value.name, value.text);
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
        const std::vector<std::pair<std::string, std::string>> batch = std::exchange(m_pending, {});
        m_writing = true;
        lock.unlock();
        for (const auto& [key, text] : batch) {
            writeTexts(m_folder, {{key, text}});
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
    const int stored = readSetting(folder, IntSetting{settings::kLanguage.name, kNotStored});
    if (stored != kNotStored) {
        return stored;
    }
    const int language =
        languageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    writeSetting(folder, {settings::kLanguage, language});
    return language;
}

} // namespace qx

/*
 * Reads and writes the config section of config.ini. Reads parse the section once into a
 * ProfileSection and look keys up in it. Every write goes through writeTexts, which holds the data
 * folder's lock over writeProfileStrings' read-modify-write. SettingSaver queues texts in
 * m_pending under m_lock for a thread started at the first write, and flush waits on m_changed
 * until that queue is empty and no batch is being written. startupLanguage combines
 * storedLanguage, the locale and languageSettings.
 */
#include "core/i18n/Settings.h"

#include "FileLock.h"
#include "core/i18n/LanguageFiles.h"
#include "core/i18n/LocaleLanguage.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace qx {

std::filesystem::path settingsFile(const std::filesystem::path& folder) {
    return folder / kSettingsFileName;
}

// Leading blanks and one sign are skipped, and reading stops at the first non-digit: " -12abc"
// reads -12, while "abc" or "+" read 0.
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
    // Negation is done in unsigned arithmetic, so "4294967297" reads 1 and "-5" is 0u-5 cast back
    // to -5.
    return static_cast<int>(negative ? 0u - value : value);
}

namespace {

/// Stores each key's text in one read-modify-write of config.ini under the data folder's lock: the
/// window's threads and other programs write it too.
bool writeTexts(const std::filesystem::path& folder,
                const std::vector<std::pair<std::string_view, std::string_view>>& texts) {
    FileLock locked;
    // Without the lock nothing is read or written and the caller gets false.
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
    // An empty value reads as the default: "Type=" gives defaultValue, not 0.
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
    // The IntSetting only carries the key; its default plays no part in a write.
    return writeSetting(folder, SettingValue(IntSetting{key, 0}, value));
}

SettingSaver::SettingSaver(std::filesystem::path folder) : m_folder(std::move(folder)) {}

// Flushing first stores everything queued before m_thread is destroyed. As the last member it is
// destroyed first, gets its stop request and is joined.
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
        // A key already queued keeps its place and takes the new text, so it is written once with
        // the last value.
        const auto same = std::find_if(m_pending.begin(), m_pending.end(),
                                       [&value](const auto& pending) { return pending.first == value.name; });
        if (same != m_pending.end()) {
            same->second = value.text;
        } else {
            m_pending.emplace_back(value.name, value.text);
        }
        // The thread is started under m_lock, so two first writes cannot both start one.
        if (!m_thread.joinable()) {
            m_thread = std::jthread([this](const std::stop_token& stop) { run(stop); });
        }
    }
    m_changed.notify_all();
}

void SettingSaver::flush() {
    std::unique_lock lock(m_lock);
    // m_writing keeps flush waiting while run holds a batch it has taken out of m_pending but not
    // yet stored.
    m_changed.wait(lock, [this] { return m_pending.empty() && !m_writing; });
}

void SettingSaver::run(const std::stop_token& stop) {
    std::unique_lock lock(m_lock);
    // The wait returns false once stop is requested with nothing pending, which ends the thread.
    while (m_changed.wait(lock, stop, [this] { return !m_pending.empty(); })) {
        // The whole queue is taken at once, so writers can add to a fresh one while this batch is
        // written unlocked.
        const std::vector<std::pair<std::string, std::string>> batch = std::exchange(m_pending, {});
        m_writing = true;
        lock.unlock();
        for (const auto& [key, text] : batch) {
            // Each key is its own locked read-modify-write; its result is not kept.
            writeTexts(m_folder, {{key, text}});
        }
        lock.lock();
        m_writing = false;
        m_changed.notify_all();
    }
}

std::optional<std::string> storedLanguage(const ProfileSection& settings,
                                          const std::vector<std::string>& codes) {
    // LanguageCode counts only while its file is among `codes`; once that file is removed,
    // Language decides.
    const std::string code = settingIn(settings, settings::kLanguageCode);
    if (!code.empty() && std::find(codes.begin(), codes.end(), code) != codes.end()) {
        return code;
    }
    // A default of INT_MIN tells a missing or empty Language apart from any number read.
    constexpr int kNotStored = INT_MIN;
    const int number = settingIn(settings, IntSetting{settings::kLanguage.name, kNotStored});
    if (number == kNotStored) {
        return std::nullopt;
    }
    // Language=0 gives zh-CHS; 1, 7 or -3 give en.
    return std::string(number == 0 ? kChineseLanguage : kEnglishLanguage);
}

std::array<SettingValue, 2> languageSettings(std::string_view code) {
    // "de" gives Language 1 and LanguageCode "de"; "en" gives 1 and ""; "zh-CHS" gives 0 and "".
    const bool chinese = code == kChineseLanguage;
    const bool numbered = chinese || code == kEnglishLanguage;
    return {SettingValue(settings::kLanguage, chinese ? 0 : 1),
            SettingValue(settings::kLanguageCode, numbered ? std::string_view{} : code)};
}

std::string startupLanguage(const std::filesystem::path& folder, const std::vector<std::string>& codes) {
    if (std::optional<std::string> stored = storedLanguage(readSettings(folder), codes)) {
        return *stored;
    }
    const std::string language = languageOfLocale(processLocale(), codes);
    const auto values = languageSettings(language);
    // Nothing stored yet: an empty LanguageCode need not be written.
    if (values[1].text.empty()) {
        writeSetting(folder, values[0]);
    } else {
        writeSettings(folder, {values[0], values[1]});
    }
    // The language is returned whether or not storing it succeeded.
    return language;
}

} // namespace qx

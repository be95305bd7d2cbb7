#pragma once

// The program's settings file config.ini, section "config". Each setting the program keeps is a
// row of the table below: its key as stored, its type (an integer written as decimal text, or a
// text) and the value it has while the file has none. The folder comes in as an argument; the
// program passes qx::dataFolder().

#include "core/i18n/ProfileFile.h"

#include <array>
#include <condition_variable>
#include <filesystem>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace qx {

inline constexpr const char* kSettingsFileName = "config.ini";
inline constexpr const char* kSettingsSection = "config";

/// A setting of config.ini: its key as stored and its value while the file has none.
template <typename Value> struct Setting {
    std::string_view name;
    Value defaultValue;
};
using IntSetting = Setting<int>;
using TextSetting = Setting<std::string_view>;

/// The settings the program keeps. The keys are a stored format: existing files keep working.
namespace settings {
/// The interface language, 0 Chinese or 1 English; without one the locale's (startupLanguage).
inline constexpr IntSetting kLanguage{"Language", 1};
/// Any other interface language, by its code ("de"); it wins over Language while its file is
/// there. Kept apart because older programs read Language=de as 0, Chinese.
inline constexpr TextSetting kLanguageCode{"LanguageCode", ""};
/// Not 0: the window checks at start that the keyboard answers (its device library starts).
inline constexpr IntSetting kStartupCheck{"check", 1};
/// The keyboard type the window was last started for.
inline constexpr IntSetting kKeyboardType{"Type", 0};
/// The profiles whose upload did not end well, a bit per profile (UnsentProfiles).
inline constexpr IntSetting kUnsentProfiles{"NotSent", 0};
/// The profile an apply still owes the keyboard, 0 for none (UnsentProfiles).
inline constexpr IntSetting kUnsentLast{"NotSentLast", 0};
} // namespace settings

enum class SettingType { Integer, Text };

/// One row of the settings table, for a reader that goes through all of them.
struct SettingRow {
    std::string_view name;
    SettingType type;
};

/// Every setting of the settings namespace.
inline constexpr std::array<SettingRow, 6> kSettingTable{{
    {settings::kLanguage.name, SettingType::Integer},
    {settings::kLanguageCode.name, SettingType::Text},
    {settings::kStartupCheck.name, SettingType::Integer},
    {settings::kKeyboardType.name, SettingType::Integer},
    {settings::kUnsentProfiles.name, SettingType::Integer},
    {settings::kUnsentLast.name, SettingType::Integer},
}};

/// `folder`/config.ini.
std::filesystem::path settingsFile(const std::filesystem::path& folder);

/// The integer stored under `key`: its leading decimal digits (after an optional sign); text that
/// does not start with a number reads 0. `defaultValue` when the file, section or key is missing or
/// the value is empty.
int readSetting(const std::filesystem::path& folder, std::string_view key, int defaultValue);

/// readSetting on a settings file's content in memory.
int settingInContent(std::string_view content, std::string_view key, int defaultValue);

/// The settings section of config.ini, parsed once (ProfileSection::fromFile(settingsFile(folder),
/// kSettingsSection)): a reader of several settings looks each up in it.
ProfileSection readSettings(const std::filesystem::path& folder);

/// readSetting on a parsed settings section: a map read.
int settingIn(const ProfileSection& settings, std::string_view key, int defaultValue);

/// The value of a setting in `folder`'s settings file, or in a parsed settings section: an integer
/// read as readSetting reads it, a text as stored (blanks around it dropped); the setting's default
/// when the file, section or key is missing or the value is empty.
int readSetting(const std::filesystem::path& folder, const IntSetting& setting);
std::string readSetting(const std::filesystem::path& folder, const TextSetting& setting);
int settingIn(const ProfileSection& settings, const IntSetting& setting);
std::string settingIn(const ProfileSection& settings, const TextSetting& setting);

/// A setting and the value to store for it, as the text the file holds.
struct SettingValue {
    SettingValue(const IntSetting& setting, int value);
    SettingValue(const TextSetting& setting, std::string_view value);

    std::string_view name;
    std::string text;
};

/// Stores settings in one write, creating the file and section when missing, under the data
/// folder's lock (as writeSetting below).
bool writeSetting(const std::filesystem::path& folder, const SettingValue& value);
bool writeSettings(const std::filesystem::path& folder, std::initializer_list<SettingValue> values);

/// Stores `value` as decimal text under `key`, creating the file and section when missing. Holds the
/// data folder's lock (lockDataFolder) for the read-modify-write: the caller must not hold it.
bool writeSetting(const std::filesystem::path& folder, std::string_view key, int value);

/// Stores settings on a thread of its own, in the order asked for, so that the caller does not wait
/// for the disk: a durable save takes a couple of milliseconds as a rule, but now and then waits
/// for a journal commit of a tenth of a second or more. A key asked for again before its earlier
/// value was written is written once, with the last value. The thread starts at the first write.
/// flush() returns once everything asked for so far is stored; the destructor flushes.
class SettingSaver {
public:
    explicit SettingSaver(std::filesystem::path folder);
    ~SettingSaver();
    SettingSaver(const SettingSaver&) = delete;
    SettingSaver& operator=(const SettingSaver&) = delete;

    void write(std::string_view key, int value);
    void write(const SettingValue& value);
    void flush();

private:
    void run(const std::stop_token& stop);

    std::filesystem::path m_folder;
    std::mutex m_lock;
    std::condition_variable_any m_changed;
    std::vector<std::pair<std::string, std::string>> m_pending; ///< key and text to store
    bool m_writing = false;
    std::jthread m_thread;
};

/// The profile-file integer reading of a stored text (what readSetting does with a present value).
int profileInt(std::string_view text);

/// The interface language stored in a settings section: its LanguageCode when that is one of
/// `codes` (the language files found), else its Language, 0 Chinese and any other number English;
/// nothing when it stores neither.
std::optional<std::string> storedLanguage(const ProfileSection& settings,
                                          const std::vector<std::string>& codes);

/// The settings that store language `code`: Language 0 for Chinese and 1 for English with an empty
/// LanguageCode; for any other language Language 1 (what an older program then shows) and the code.
std::array<SettingValue, 2> languageSettings(std::string_view code);

/// The interface language stored in `folder`'s settings (storedLanguage). Without one it is the
/// language of this process's locale (languageOfLocale), which is then stored, so the choice stays
/// when the locale changes. A stored language always wins.
std::string startupLanguage(const std::filesystem::path& folder, const std::vector<std::string>& codes);

} // namespace qx

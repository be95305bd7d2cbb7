#pragma once

// Interface texts by language key, from Language/<file> (section "Language", UTF-8), with "?" for
// anything missing and values cut to 259 characters.
//
// A language file is parsed once, into a table, the first time a text of that language is asked
// for; every later lookup reads the table. A language switch (setLanguage) or a new folder looks at
// the file again and parses it anew only when it changed on disk (size, time or file), so an edited
// file shows at the next switch and in every new process.

#include "core/i18n/ProfileFile.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace qx {

inline constexpr int kLanguageCount = 2;
/// The number of English in languageList(), whatever language is current.
inline constexpr int kEnglishLanguage = 1;
inline constexpr const char* kLanguageSection = "Language";
inline constexpr const char* kMissingText = "?";
inline constexpr std::size_t kMaxTextLength = 259;

struct LanguageInfo {
    const char* name; ///< shown in the language menu
    const char* file; ///< file in the language folder
};

/// 0 "简体中文" zh-CHS.ini, 1 "english" english.ini.
const std::array<LanguageInfo, kLanguageCount>& languageList();

/// The texts of one language file, each as a control shows it (cut to 259 characters).
class LanguageTable {
public:
    LanguageTable() = default;
    static LanguageTable fromContent(std::string_view content);
    /// Empty when the file cannot be read (the log says why).
    static LanguageTable fromFile(const std::filesystem::path& languageFile);

    /// Text of `key` (names ignore case); "?" when missing.
    std::string text(std::string_view key) const;

private:
    explicit LanguageTable(ProfileSection texts);

    ProfileSection m_texts;
};

/// The folder of the language files; executableFolder()/Language until set otherwise.
std::filesystem::path languageFolder();
void setLanguageFolder(const std::filesystem::path& folder);

/// Language n becomes current when n is 0 or 1; any other number changes nothing.
void setLanguage(int language);
int currentLanguage();

/// Text of `key` in the current language; "?" when the file, section or key is missing.
std::string lookupText(std::string_view key);

/// Text of `key` in language `language` (0 or 1) whichever is current, from the same parsed table
/// lookupText reads; "?" when missing or for another number.
std::string lookupTextOf(int language, std::string_view key);

/// Text of `key` in one language file, read for this lookup: "?" when missing, otherwise at most
/// 259 characters.
std::string lookupTextIn(const std::filesystem::path& languageFile, std::string_view key);

/// lookupTextIn on a language file's content in memory.
std::string lookupTextInContent(std::string_view content, std::string_view key);

} // namespace qx

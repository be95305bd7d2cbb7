#pragma once

// Interface texts by language key, from the language files (LanguageFiles.h), with "?" for
// anything missing and values cut to 259 characters. A language other than English that lacks a
// key shows the English text of it, and the program log names the keys it lacks.
//
// A language file is parsed once, into a table, the first time a text of that language is asked
// for; every later lookup reads the table. A language switch (setLanguage) or a new folder looks at
// the file again and parses it anew only when it changed on disk (size, time or file), so an edited
// file shows at the next switch and in every new process.

#include "core/i18n/LanguageFiles.h"
#include "core/i18n/ProfileFile.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

inline constexpr const char* kMissingText = "?";
inline constexpr std::size_t kMaxTextLength = 259;

/// The texts of one language file, each as a control shows it (cut to 259 characters).
class LanguageTable {
public:
    LanguageTable() = default;
    static LanguageTable fromContent(std::string_view content);
    /// Empty when the file cannot be read (the log says why).
    static LanguageTable fromFile(const std::filesystem::path& languageFile);

    /// Text of `key` (names ignore case); "?" when missing.
    std::string text(std::string_view key) const;
    bool has(std::string_view key) const { return m_texts.value(key) != nullptr; }
    bool empty() const { return m_texts.empty(); }
    /// The keys of `other` this table lacks.
    std::vector<std::string> missingOf(const LanguageTable& other) const;

private:
    explicit LanguageTable(ProfileSection texts);

    ProfileSection m_texts;
};

/// The folder of the program's language files; executableFolder()/Language until set otherwise.
std::filesystem::path languageFolder();
void setLanguageFolder(const std::filesystem::path& folder);

/// The folder of the user's language files; userDataFolder()/Language until set otherwise. Its
/// file of a code replaces the program's.
std::filesystem::path userLanguageFolder();
void setUserLanguageFolder(const std::filesystem::path& folder);

/// Every language file of both folders (findLanguagesIn), read now.
std::vector<LanguageInfo> findLanguages();
/// The codes of both folders' language files by their names (languageCodesIn), none read.
std::vector<std::string> languageCodes();

/// The file language `code` is read from: the user's when there is one, else the program's.
std::filesystem::path languageFileOf(std::string_view code);

/// Language `code` becomes current when it is a language code; anything else changes nothing.
void setLanguage(std::string_view code);
/// The language stored as a number (config.ini's Language): 0 Chinese, 1 English; any other
/// number changes nothing.
void setLanguage(int storedNumber);
std::string currentLanguage();

/// Text of `key` in the current language; "?" when the file, section or key is missing.
std::string lookupText(std::string_view key);

/// Text of `key` in language `code` whichever is current, from the same parsed table lookupText
/// reads.
std::string lookupTextOf(std::string_view code, std::string_view key);

/// Text of `key` in one language file, read for this lookup: "?" when missing, otherwise at most
/// 259 characters.
std::string lookupTextIn(const std::filesystem::path& languageFile, std::string_view key);

/// lookupTextIn on a language file's content in memory.
std::string lookupTextInContent(std::string_view content, std::string_view key);

} // namespace qx

#pragma once

// Language files: Language/<code>.ini (english.ini for English), in the program's folder and in the
// user's data folder, so that a user adds a language to an installed copy by dropping a file in.
// Each file has the texts in section [Language] and a header in section [Header]: the language's
// name in itself (Name=Deutsch) and whether a fluent speaker has reviewed it (Reviewed=1).
//
// A language file is read only when it is a regular file of at most kMaxProfileFileSize bytes in
// UTF-8; anything else reads as a missing file, and the program log says what was found.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

inline constexpr const char* kEnglishLanguage = "en";
inline constexpr const char* kChineseLanguage = "zh-CHS";
inline constexpr const char* kLanguageSection = "Language";
inline constexpr const char* kHeaderSection = "Header";

/// One language file found.
struct LanguageInfo {
    std::string code;      ///< "de", "pt-BR": the file's name without ".ini" ("en" for english.ini)
    std::string name;      ///< the header's Name, the language in itself; the code when it has none
    bool reviewed = false; ///< the header's Reviewed is 1
    std::filesystem::path file;

    bool operator==(const LanguageInfo&) const = default;
};

/// A code a language file can have: 1 to 16 ASCII letters, digits, '-' and '_'.
bool isLanguageCode(std::string_view code);

/// The face of the CJK font family that draws language `code`: "JP" for Japanese, "KR" for
/// Korean, "TC" for Traditional Chinese (zh-TW), "HK" for zh-HK; "SC" (Simplified Chinese) for any
/// other language, whose CJK characters are at most the odd symbol.
const char* cjkRegionOf(std::string_view code);

/// The file name of `code`: english.ini for "en", otherwise "<code>.ini".
std::string languageFileName(std::string_view code);

/// The code of a language file's name; nothing for a name that is no language file's.
std::optional<std::string> languageCodeOfFile(const std::filesystem::path& file);

/// The text of a language file; nothing when it is missing or refused (not a regular file, too
/// large, not UTF-8; the log says why).
std::optional<std::string> readLanguageFile(const std::filesystem::path& file);

/// True when `text` is well-formed UTF-8.
bool isUtf8(std::string_view text);

/// The codes of the files in `folders` named as language files, sorted, each once; the files are
/// not read.
std::vector<std::string> languageCodesIn(const std::vector<std::filesystem::path>& folders);

/// The language files of `folders`, one per code, sorted by code: a later folder's file of a code
/// replaces an earlier one's (the user's folder comes after the program's). Only files that read
/// and have a [Language] section are listed.
std::vector<LanguageInfo> findLanguagesIn(const std::vector<std::filesystem::path>& folders);

} // namespace qx

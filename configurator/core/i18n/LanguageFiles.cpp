/*
 * Maps language codes to file names and back, checks that a file's content is valid UTF-8 before
 * it is used, and scans folders for language files. languageCodesIn lists codes from file names
 * alone, while findLanguagesIn reads each candidate through readLanguageFile, keeps only files
 * with a language section, and takes display name and review flag from the header section. When a
 * code appears in several folders, both give it once, and findLanguagesIn keeps the file of the
 * folder listed last.
 */
#include "core/i18n/LanguageFiles.h"

#include "RegularFile.h"
#include "core/files/FileBytes.h"
#include "core/i18n/ProfileFile.h"
#include "core/logger/CLogger.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

namespace qx {

namespace {

// The files every copy of the program holds: English, which every other language falls back to,
// and Chinese, what config.ini's Language=0 names. packaging/CheckTree.cmake reads these lines.
constexpr std::array<std::string_view, 2> kBuiltInFiles = {
    "english.ini",
    "zh-CHS.ini",
};
// The English code maps to this name rather than to its code plus the extension.
constexpr std::string_view kEnglishFile = kBuiltInFiles[0];
constexpr std::string_view kExtension = ".ini";
// Longer names are not taken as codes.
constexpr std::size_t kMaxCodeLength = 16;

/// Length of the UTF-8 sequence that starts with `lead`, 0 for a byte no sequence starts with.
std::size_t sequenceLength(unsigned char lead) {
    // 0xC0, 0xC1 and 0xF5..0xFF return 0: they start only overlong or out-of-range forms. 0xE4,
    // for example, gives 3.
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

/// Whether the second byte of a sequence is allowed after `lead`: no overlong forms, no UTF-16
/// surrogates, nothing above U+10FFFF.
bool secondByteFits(unsigned char lead, unsigned char second) {
    switch (lead) {
    // E0 80 80 would be an overlong encoding of a character that fits in fewer bytes.
    case 0xE0:
        return second >= 0xA0;
    case 0xED:
        return second <= 0x9F;
    case 0xF0:
        return second >= 0x90;
    case 0xF4:
        return second <= 0x8F;
    default:
        return true;
    }
}

} // namespace

bool isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = sequenceLength(lead);
        // Text ending with a lone 0xC3 fails here, before any continuation byte is read.
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            // Every later byte must be 10xxxxxx; only the second is range-checked against the
            // lead.
            if ((next & 0xC0) != 0x80 || (k == 1 && !secondByteFits(lead, next))) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

bool isLanguageCode(std::string_view code) {
    // Letters, digits, '-' and '_' only, so a code holds no '/' or '.' and names a file inside its
    // folder.
    return !code.empty() && code.size() <= kMaxCodeLength &&
           std::all_of(code.begin(), code.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_';
           });
}

const char* cjkRegionOf(std::string_view code) {
    static constexpr std::array<std::pair<std::string_view, const char*>, 4> kRegions{{
        {"ja", "JP"},
        {"ko", "KR"},
        {"zh-TW", "TC"},
        {"zh-HK", "HK"},
    }};
    for (const auto& [language, region] : kRegions) {
        if (code == language) {
            return region;
        }
    }
    // Every other code, including ones not known here, gives "SC".
    return "SC";
}

std::string languageFileName(std::string_view code) {
    // "fr" becomes "fr.ini".
    return code == kEnglishLanguage ? std::string(kEnglishFile) : std::string(code) + std::string(kExtension);
}

std::optional<std::string> languageCodeOfFile(const std::filesystem::path& file) {
    // Only the name counts; the folder the file sits in plays no part.
    const std::string name = file.filename().string();
    if (name == kEnglishFile) {
        return std::string(kEnglishLanguage);
    }
    // Case-sensitive: "FR.INI" is not taken.
    if (!name.ends_with(kExtension)) {
        return std::nullopt;
    }
    std::string code = name.substr(0, name.size() - kExtension.size());
    // "en.ini" would be a second English beside english.ini.
    if (!isLanguageCode(code) || code == kEnglishLanguage) {
        return std::nullopt;
    }
    return code;
}

std::optional<std::string> readLanguageFile(const std::filesystem::path& file) {
    std::string content;
    // Reading stops at kMaxProfileFileSize bytes.
    const RegularFileRead outcome = readRegularFileText(file, content, kMaxProfileFileSize);
    logFileProblem(file, outcome);
    // Unopened or failed reads give nothing; logFileProblem has logged them unless the file was
    // missing.
    if (!outcome.opened || outcome.error != 0) {
        return std::nullopt;
    }
    if (!isUtf8(content)) {
        LOGGER::CLogger::program().debug(" : %s is not UTF-8 text, not read as a language file\n\r\n",
                                         file.c_str());
        return std::nullopt;
    }
    return content;
}

std::vector<std::string> languageCodesIn(const std::vector<std::filesystem::path>& folders) {
    std::vector<std::string> codes;
    for (const std::filesystem::path& folder : folders) {
        std::error_code error;
        // The error_code overload means a folder that cannot be opened adds nothing rather than
        // throwing.
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (std::optional<std::string> code = languageCodeOfFile(entry.path())) {
                codes.push_back(std::move(*code));
            }
        }
    }
    // A code found in both folders appears once, in sorted order.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

std::vector<LanguageInfo> findLanguagesIn(const std::vector<std::filesystem::path>& folders) {
    std::map<std::string, LanguageInfo> found;
    for (const std::filesystem::path& folder : folders) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::optional<std::string> code = languageCodeOfFile(entry.path());
            if (!code) {
                continue;
            }
            const std::optional<std::string> content = readLanguageFile(entry.path());
            // A file without a language section is skipped, so it is never listed as a language.
            if (!content || ProfileSection::fromContent(*content, kLanguageSection).empty()) {
                continue;
            }
            const ProfileSection header = ProfileSection::fromContent(*content, kHeaderSection);
            const std::string* name = header.value("Name");
            const std::string* reviewed = header.value("Reviewed");
            // Keyed by code, so a later folder's file replaces an earlier one's; an empty or
            // absent Name falls back to the code.
            found[*code] = LanguageInfo{*code, name != nullptr && !name->empty() ? *name : *code,
                                        reviewed != nullptr && *reviewed == "1", entry.path()};
        }
    }
    std::vector<LanguageInfo> languages;
    // Map order makes the result sorted by code.
    for (auto& [code, info] : found) {
        languages.push_back(std::move(info));
    }
    return languages;
}

} // namespace qx

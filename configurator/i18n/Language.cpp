/*
 * Keeps the program's language choice and language folder, and looks up display text by key in the
 * current language's file. The choice is an index into the two-entry kLanguages table, held in an
 * atomic. The folder is a path guarded by a mutex, so both can be read from any thread. Each
 * lookup reads the file again and cuts the value to a shown length, giving a placeholder when the
 * key is missing.
 */
#include "i18n/Language.h"

#include "AppFolder.h"
#include "i18n/ProfileFile.h"

#include <atomic>
#include <mutex>

namespace qx {

namespace {

constexpr std::array<LanguageInfo, kLanguageCount> kLanguages = {{
    {"简体中文", "zh-CHS.ini"},
    {"english", "english.ini"},
}};

std::atomic<int> gCurrentLanguage{0};
std::mutex gFolderMutex;

std::filesystem::path& folderSetting() {
    // Built on the first call, next to the executable; later calls, setLanguageFolder included,
    // share this one object.
    static std::filesystem::path folder = executableFolder() / "Language";
    return folder;
}

/// `text` cut after `maxChars` UTF-8 characters, never inside one.
std::string cutToCharacters(std::string text, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Only lead bytes (those not of the form 10xxxxxx) are counted, so the cut lands before a
        // character's first byte. With maxChars 2, "abc" counts a and b and cuts at c, giving
        // "ab".
        if ((byte & 0xC0) != 0x80 && chars++ == maxChars) {
            text.resize(i);
            break;
        }
    }
    return text;
}

/// What a control shows for a looked-up value: "?" when there is none, else at most 259 characters.
std::string shownText(std::optional<std::string> text) {
    return text ? cutToCharacters(std::move(*text), kMaxTextLength) : std::string(kMissingText);
}

} // namespace

const std::array<LanguageInfo, kLanguageCount>& languageList() {
    return kLanguages;
}

std::filesystem::path languageFolder() {
    std::lock_guard lock(gFolderMutex);
    return folderSetting();
}

void setLanguageFolder(const std::filesystem::path& folder) {
    std::lock_guard lock(gFolderMutex);
    folderSetting() = folder;
}

void setLanguage(int language) {
    // Out-of-range values are ignored, so the index that lookupText uses stays inside kLanguages.
    if (language >= 0 && language < kLanguageCount) {
        gCurrentLanguage = language;
    }
}

int currentLanguage() {
    return gCurrentLanguage;
}

std::string lookupText(std::string_view key) {
    // Read once, so the file name comes from one language even if another thread changes the
    // choice meanwhile.
    const int language = gCurrentLanguage;
    return lookupTextIn(languageFolder() / kLanguages[static_cast<std::size_t>(language)].file, key);
}

std::string lookupTextIn(const std::filesystem::path& languageFile, std::string_view key) {
    return shownText(readProfileString(languageFile, kLanguageSection, key));
}

std::string lookupTextInContent(std::string_view content, std::string_view key) {
    return shownText(profileStringIn(content, kLanguageSection, key));
}

} // namespace qx

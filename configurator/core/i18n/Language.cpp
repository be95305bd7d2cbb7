/*
 * Serves interface texts from parsed language tables held in one process-wide state guarded by a
 * single mutex. Every lookup goes through tableOf, which resolves and stats a language's file only
 * when that language has not been checked since the last language or folder change, and parses it
 * again only when the file's stamp differs. textOf adds the fallback to English for keys a
 * language lacks, and logMissingKeys reports those keys once per parse. The folder setters and
 * setLanguage clear the checked flags, so the next lookup of each language looks at the disk
 * again.
 */
#include "core/i18n/Language.h"

#include "AppFolder.h"
#include "core/logger/CLogger.h"

#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>

namespace qx {

namespace {

/// What tells a changed file from the one that was parsed: which file it is, its size and time.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    // stampOf returns these defaults when stat fails, so a file missing on two checks compares
    // equal and is not parsed again.
    off_t size = -1;
    std::int64_t modifiedNs = -1;

    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        return {};
    }
    // Seconds and nanoseconds join into one count: 2 s and 5 ns give 2000000005.
    return {info.st_dev, info.st_ino, info.st_size,
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

/// A parsed language file and what it was parsed from.
struct LoadedLanguage {
    std::filesystem::path file;
    FileStamp stamp;
    LanguageTable table;
    // False forces the next lookup to resolve the file's path again and stat it.
    bool checkedSinceSwitch = false;
};

struct LanguageState {
    std::mutex mutex;
    // Built on the first call to state(), so both folders are computed then.
    std::filesystem::path folder = executableFolder() / "Language";
    std::filesystem::path userFolder = userDataFolder() / "Language";
    std::string current = kChineseLanguage;
    // std::less<> allows find with a string_view key without building a string.
    std::map<std::string, LoadedLanguage, std::less<>> loaded;
};

LanguageState& state() {
    static LanguageState s;
    return s;
}

/// The next lookup of each language looks at its file again.
void recheckFiles(LanguageState& s) {
    for (auto& [code, language] : s.loaded) {
        language.checkedSinceSwitch = false;
    }
}

std::filesystem::path fileOf(const LanguageState& s, std::string_view code) {
    const std::string name = languageFileName(code);
    const std::filesystem::path user = s.userFolder / name;
    struct stat info {};
    // Any entry the user folder holds under that name wins, whatever kind of file it is.
    return ::stat(user.c_str(), &info) == 0 ? user : s.folder / name;
}

// Declared ahead because logMissingKeys and tableOf call each other.
const LanguageTable& tableOf(LanguageState& s, std::string_view code);

/// Names the keys of English a newly parsed language lacks, once for each version of its file.
void logMissingKeys(LanguageState& s, const LoadedLanguage& language) {
    // An unreadable file gives an empty table; it would lack every key, so it is not listed.
    if (language.table.empty()) {
        return;
    }
    // May parse English first; std::map insertion leaves the caller's iterator valid.
    const std::vector<std::string> missing = language.table.missingOf(tableOf(s, kEnglishLanguage));
    if (missing.empty()) {
        return;
    }
    std::string keys;
    for (const std::string& key : missing) {
        keys += (keys.empty() ? "" : ", ") + key;
    }
    LOGGER::CLogger::program().info(" : %s has no text for %s; the English texts are shown instead\n\r\n",
                                    language.file.c_str(), keys.c_str());
}

/// The table of `code`, parsed when it was not yet or its file changed since. Called locked.
const LanguageTable& tableOf(LanguageState& s, std::string_view code) {
    auto found = s.loaded.find(code);
    // Once checked, the stored path is reused and the user folder is not stat'ed again.
    const std::filesystem::path file =
        found != s.loaded.end() && found->second.checkedSinceSwitch ? found->second.file : fileOf(s, code);
    if (found == s.loaded.end() || found->second.file != file || !found->second.checkedSinceSwitch) {
        const FileStamp stamp = stampOf(file);
        // Reparsed when new, when the path moved between folders, or when the stamp changed;
        // otherwise the old table stays.
        if (found == s.loaded.end() || found->second.file != file || found->second.stamp != stamp) {
            LoadedLanguage parsed{file, stamp, LanguageTable::fromFile(file), true};
            found = s.loaded.insert_or_assign(std::string(code), std::move(parsed)).first;
            // English is never compared with itself, which would also recurse through
            // logMissingKeys.
            if (code != kEnglishLanguage) {
                logMissingKeys(s, found->second);
            }
        }
        // Set even when nothing was parsed, so lookups until the next switch skip the disk.
        found->second.checkedSinceSwitch = true;
    }
    return found->second.table;
}

/// The text of `key` in `code`, the English one when that language lacks it. Called locked.
std::string textOf(LanguageState& s, std::string_view code, std::string_view key) {
    const LanguageTable& table = tableOf(s, code);
    // English lacking a key returns "?" directly instead of falling back to itself.
    if (table.has(key) || code == kEnglishLanguage) {
        return table.text(key);
    }
    return tableOf(s, kEnglishLanguage).text(key);
}

/// `text` cut after `maxChars` UTF-8 characters, never inside one.
std::string cutToCharacters(std::string text, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Counts only bytes that are not continuation bytes; with maxChars 2, "aéb" (61 C3 A9 62)
        // is cut at byte 3, giving "aé".
        if ((byte & 0xC0) != 0x80 && chars++ == maxChars) {
            text.resize(i);
            break;
        }
    }
    return text;
}

} // namespace

LanguageTable::LanguageTable(ProfileSection texts) : m_texts(std::move(texts)) {
    // Every value is cut once here, so text() returns it as stored.
    m_texts.transformValues(
        [](std::string text) { return cutToCharacters(std::move(text), kMaxTextLength); });
}

LanguageTable LanguageTable::fromContent(std::string_view content) {
    return LanguageTable(ProfileSection::fromContent(content, kLanguageSection));
}

LanguageTable LanguageTable::fromFile(const std::filesystem::path& languageFile) {
    const std::optional<std::string> content = readLanguageFile(languageFile);
    // An unreadable file yields an empty table, whose every lookup gives "?".
    return content ? fromContent(*content) : LanguageTable{};
}

std::string LanguageTable::text(std::string_view key) const {
    const std::string* text = m_texts.value(key);
    return text != nullptr ? *text : std::string(kMissingText);
}

std::vector<std::string> LanguageTable::missingOf(const LanguageTable& other) const {
    std::vector<std::string> missing;
    // Keys come in the other table's order; has() matches names case-insensitively.
    for (std::string& key : other.m_texts.names()) {
        if (!has(key)) {
            missing.push_back(std::move(key));
        }
    }
    return missing;
}

namespace {

using FolderOfState = std::filesystem::path LanguageState::*;

// The member pointer picks the folder so both getters share one locked path.
std::filesystem::path folderIn(FolderOfState which) {
    LanguageState& s = state();
    std::lock_guard lock(s.mutex);
    return s.*which;
}

void setFolderIn(FolderOfState which, const std::filesystem::path& folder) {
    LanguageState& s = state();
    std::lock_guard lock(s.mutex);
    s.*which = folder;
    // A new folder may hold different files, so every language is checked again.
    recheckFiles(s);
}

} // namespace

std::filesystem::path languageFolder() {
    return folderIn(&LanguageState::folder);
}

void setLanguageFolder(const std::filesystem::path& folder) {
    setFolderIn(&LanguageState::folder, folder);
}

std::filesystem::path userLanguageFolder() {
    return folderIn(&LanguageState::userFolder);
}

void setUserLanguageFolder(const std::filesystem::path& folder) {
    setFolderIn(&LanguageState::userFolder, folder);
}

namespace {

std::vector<std::filesystem::path> bothFolders() {
    LanguageState& s = state();
    std::lock_guard lock(s.mutex);
    // Program folder first, user folder second.
    return {s.folder, s.userFolder};
}

} // namespace

std::vector<LanguageInfo> findLanguages() {
    return findLanguagesIn(bothFolders());
}

std::vector<std::string> languageCodes() {
    return languageCodesIn(bothFolders());
}

std::filesystem::path languageFileOf(std::string_view code) {
    LanguageState& s = state();
    std::lock_guard lock(s.mutex);
    return fileOf(s, code);
}

void setLanguage(std::string_view code) {
    // An invalid code returns before locking and clears no checks.
    if (isLanguageCode(code)) {
        LanguageState& s = state();
        std::lock_guard lock(s.mutex);
        s.current = code;
        // Setting the same language again still makes the next lookup look at its file.
        recheckFiles(s);
    }
}

void setLanguage(int storedNumber) {
    if (storedNumber == 0 || storedNumber == 1) {
        setLanguage(std::string_view(storedNumber == 0 ? kChineseLanguage : kEnglishLanguage));
    }
}

std::string currentLanguage() {
    LanguageState& s = state();
    std::lock_guard lock(s.mutex);
    return s.current;
}

std::string lookupText(std::string_view key) {
    LanguageState& s = state();
    std::lock_guard lock(s.mutex);
    return textOf(s, s.current, key);
}

std::string lookupTextOf(std::string_view code, std::string_view key) {
    if (!isLanguageCode(code)) {
        // An invalid code never reaches file naming or the cache.
        return kMissingText;
    }
    LanguageState& s = state();
    std::lock_guard lock(s.mutex);
    return textOf(s, code, key);
}

std::string lookupTextIn(const std::filesystem::path& languageFile, std::string_view key) {
    // Bypasses the cache and the English fallback, parsing the file on each call.
    return LanguageTable::fromFile(languageFile).text(key);
}

std::string lookupTextInContent(std::string_view content, std::string_view key) {
    return LanguageTable::fromContent(content).text(key);
}

} // namespace qx

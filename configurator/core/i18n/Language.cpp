#include "core/i18n/Language.h"

#include "AppFolder.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <sys/stat.h>

namespace qx {

namespace {

constexpr std::array<LanguageInfo, kLanguageCount> kLanguages = {{
    {"简体中文", "zh-CHS.ini"},
    {"english", "english.ini"},
}};

/// What tells a changed file from the one that was parsed: which file it is, its size and time.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    std::int64_t modifiedNs = -1;

    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        return {};
    }
    return {info.st_dev, info.st_ino, info.st_size,
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

/// A parsed language file and what it was parsed from.
struct LoadedLanguage {
    std::filesystem::path file;
    FileStamp stamp;
    LanguageTable table;
    bool checkedSinceSwitch = false;
};

struct LanguageState {
    std::mutex mutex;
    std::filesystem::path folder = executableFolder() / "Language";
    std::array<std::optional<LoadedLanguage>, kLanguageCount> loaded;
};

std::atomic<int> gCurrentLanguage{0};

LanguageState& state() {
    static LanguageState s;
    return s;
}

/// The next lookup of each language looks at its file again.
void recheckFiles(LanguageState& s) {
    for (std::optional<LoadedLanguage>& language : s.loaded) {
        if (language) {
            language->checkedSinceSwitch = false;
        }
    }
}

/// The table of `language`, parsed when it was not yet or its file changed since. Called locked.
const LanguageTable& tableOf(LanguageState& s, int language) {
    std::optional<LoadedLanguage>& loaded = s.loaded[static_cast<std::size_t>(language)];
    const std::filesystem::path file = s.folder / kLanguages[static_cast<std::size_t>(language)].file;
    if (!loaded || loaded->file != file || !loaded->checkedSinceSwitch) {
        const FileStamp stamp = stampOf(file);
        if (!loaded || loaded->file != file || loaded->stamp != stamp) {
            loaded = LoadedLanguage{file, stamp, LanguageTable::fromFile(file), false};
        }
        loaded->checkedSinceSwitch = true;
    }
    return loaded->table;
}

/// `text` cut after `maxChars` UTF-8 characters, never inside one.
std::string cutToCharacters(std::string text, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80 && chars++ == maxChars) {
            text.resize(i);
            break;
        }
    }
    return text;
}

} // namespace

LanguageTable::LanguageTable(ProfileSection texts) : m_texts(std::move(texts)) {
    m_texts.transformValues(
        [](std::string text) { return cutToCharacters(std::move(text), kMaxTextLength); });
}

LanguageTable LanguageTable::fromContent(std::string_view content) {
    return LanguageTable(ProfileSection::fromContent(content, kLanguageSection));
}

LanguageTable LanguageTable::fromFile(const std::filesystem::path& languageFile) {
    return LanguageTable(ProfileSection::fromFile(languageFile, kLanguageSection));
}

std::string LanguageTable::text(std::string_view key) const {
    const std::string* text = m_texts.value(key);
    return text != nullptr ? *text : std::string(kMissingText);
}

const std::array<LanguageInfo, kLanguageCount>& languageList() {
    return kLanguages;
}

std::filesystem::path languageFolder() {
    LanguageState& s = state();
    std::lock_guard lock(s.mutex);
    return s.folder;
}

void setLanguageFolder(const std::filesystem::path& folder) {
    LanguageState& s = state();
    std::lock_guard lock(s.mutex);
    s.folder = folder;
    recheckFiles(s);
}

void setLanguage(int language) {
    if (language >= 0 && language < kLanguageCount) {
        LanguageState& s = state();
        std::lock_guard lock(s.mutex);
        gCurrentLanguage = language;
        recheckFiles(s);
    }
}

int currentLanguage() {
    return gCurrentLanguage;
}

std::string lookupText(std::string_view key) {
    LanguageState& s = state();
    std::lock_guard lock(s.mutex);
    return tableOf(s, gCurrentLanguage).text(key);
}

std::string lookupTextOf(int language, std::string_view key) {
    if (language < 0 || language >= kLanguageCount) {
        return kMissingText;
    }
    LanguageState& s = state();
    std::lock_guard lock(s.mutex);
    return tableOf(s, language).text(key);
}

std::string lookupTextIn(const std::filesystem::path& languageFile, std::string_view key) {
    return LanguageTable::fromFile(languageFile).text(key);
}

std::string lookupTextInContent(std::string_view content, std::string_view key) {
    return LanguageTable::fromContent(content).text(key);
}

} // namespace qx

#include "core/i18n/ProfileFile.h"

#include "core/files/FileBytes.h"

#include <SimpleIni.h>
#include <algorithm>

namespace qx {

namespace {

void configure(CSimpleIniA& ini) {
    ini.SetUnicode(true);
    ini.SetMultiKey(true);
    ini.SetSpaces(false);
}

/// Reads the file's text; a missing file gives an empty text. False when something is there but
/// cannot be read as a settings file (it is logged).
bool readContent(const std::filesystem::path& file, std::string& content) {
    const RegularFileRead outcome = readRegularFileText(file, content, kMaxProfileFileSize);
    logFileProblem(file, outcome);
    return outcome.kind == FileKind::Missing || (outcome.opened && outcome.error == 0);
}

std::optional<std::string> copyOf(const std::string* value) {
    return value != nullptr ? std::optional<std::string>(*value) : std::nullopt;
}

std::string unquoted(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

} // namespace

bool ProfileSection::NameLess::operator()(std::string_view a, std::string_view b) const {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [&lower](char x, char y) {
        return static_cast<unsigned char>(lower(x)) < static_cast<unsigned char>(lower(y));
    });
}

ProfileSection ProfileSection::fromContent(std::string_view content, std::string_view section) {
    ProfileSection parsed;
    CSimpleIniA ini;
    configure(ini);
    if (ini.LoadData(content.data(), content.size()) < 0) {
        return parsed;
    }
    const std::string sectionName(section);
    CSimpleIniA::TNamesDepend keys;
    ini.GetAllKeys(sectionName.c_str(), keys);
    for (const CSimpleIniA::Entry& key : keys) {
        // The first of repeated keys counts.
        const char* value = ini.GetValue(sectionName.c_str(), key.pItem, nullptr);
        if (value != nullptr) {
            parsed.m_values.emplace(key.pItem, unquoted(value));
        }
    }
    return parsed;
}

ProfileSection ProfileSection::fromFile(const std::filesystem::path& file, std::string_view section) {
    std::string content;
    return readContent(file, content) ? fromContent(content, section) : ProfileSection{};
}

const std::string* ProfileSection::value(std::string_view key) const {
    const auto it = m_values.find(key);
    return it != m_values.end() ? &it->second : nullptr;
}

std::vector<std::string> ProfileSection::names() const {
    std::vector<std::string> keys;
    keys.reserve(m_values.size());
    for (const auto& entry : m_values) {
        keys.push_back(entry.first);
    }
    return keys;
}

std::optional<std::string> profileStringIn(std::string_view content, std::string_view section,
                                           std::string_view key) {
    return copyOf(ProfileSection::fromContent(content, section).value(key));
}

bool setProfileStringIn(std::string& content, std::string_view section, std::string_view key,
                        std::string_view value) {
    CSimpleIniA ini;
    configure(ini);
    if (ini.LoadData(content.data(), content.size()) < 0) {
        return false;
    }
    const std::string sectionName(section);
    const std::string keyName(key);
    const std::string text(value);
    if (ini.SetValue(sectionName.c_str(), keyName.c_str(), text.c_str(), nullptr, true) < 0) {
        return false;
    }
    std::string saved;
    if (ini.Save(saved) < 0) {
        return false;
    }
    // The reader skips a byte-order mark only at the very start. A line before any section that
    // begins with one ("\xEF\xBB\xBF[config]x=1") is a key where it stands, but once the save puts
    // it first it reads as a section header and the lines after it move into that section: the
    // value just written would then not be the one read. Such a text is refused, not written.
    if (profileStringIn(saved, section, key) != unquoted(value)) {
        return false;
    }
    content = std::move(saved);
    return true;
}

std::optional<std::string> readProfileString(const std::filesystem::path& file, std::string_view section,
                                             std::string_view key) {
    return copyOf(ProfileSection::fromFile(file, section).value(key));
}

bool writeProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                        std::string_view value) {
    return writeProfileStrings(file, section, {{key, value}});
}

bool writeProfileStrings(const std::filesystem::path& file, std::string_view section,
                         const std::vector<std::pair<std::string_view, std::string_view>>& values) {
    std::string content;
    if (!readContent(file, content)) {
        return false;
    }
    const std::string before = content;
    for (const auto& [key, value] : values) {
        if (!setProfileStringIn(content, section, key, value)) {
            return false;
        }
    }
    // A file that already says so is left as it is: replacing it durably (a flush to the disk of
    // the file and of its folder) would cost every start-up its time for the same bytes.
    return content == before || writeFileAtomically(file, content.data(), content.size());
}

} // namespace qx

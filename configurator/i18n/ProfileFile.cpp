/*
 * Reads and sets single values in INI-style text through SimpleIni, either on text held in memory
 * or on a file that is read whole and written back whole. Every parse goes through configure, so
 * the memory and file forms behave alike. The file functions only add reading through readContent
 * and an atomic write of the new text.
 */
#include "i18n/ProfileFile.h"

#include "profile/FileBytes.h"

#include <SimpleIni.h>

namespace qx {

namespace {

void configure(CSimpleIniA& ini) {
    // UTF-8 data. Multi-key keeps repeated keys, of which GetValue returns the first. No spaces
    // are written around '='.
    ini.SetUnicode(true);
    ini.SetMultiKey(true);
    ini.SetSpaces(false);
}

/// Reads the file's text; a missing file gives an empty text. False when something is there but
/// cannot be read as a settings file (it is logged).
bool readContent(const std::filesystem::path& file, std::string& content) {
    const RegularFileRead outcome = readRegularFileText(file, content, kMaxProfileFileSize);
    logFileProblem(file, outcome);
    // A missing file counts as empty text, which lets a write create it.
    return outcome.kind == FileKind::Missing || (outcome.opened && outcome.error == 0);
}

std::string unquoted(std::string_view value) {
    // Only one enclosing pair of quotes is removed: '"a"' becomes a, while a lone '"' or '"a'
    // stays as it is.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

} // namespace

std::optional<std::string> profileStringIn(std::string_view content, std::string_view section,
                                           std::string_view key) {
    CSimpleIniA ini;
    configure(ini);
    if (ini.LoadData(content.data(), content.size()) < 0) {
        return std::nullopt;
    }
    // The nullptr default tells a missing section or key apart from an empty value.
    const char* value = ini.GetValue(std::string(section).c_str(), std::string(key).c_str(), nullptr);
    if (value == nullptr) {
        return std::nullopt;
    }
    return unquoted(value);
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
    // The last argument replaces an existing value instead of adding another key of the same name.
    if (ini.SetValue(sectionName.c_str(), keyName.c_str(), text.c_str(), nullptr, true) < 0) {
        return false;
    }
    std::string saved;
    if (ini.Save(saved) < 0) {
        return false;
    }
    // content changes only after a successful save, so any failure leaves it as it was.
    content = std::move(saved);
    return true;
}

std::optional<std::string> readProfileString(const std::filesystem::path& file, std::string_view section,
                                             std::string_view key) {
    std::string content;
    if (!readContent(file, content)) {
        return std::nullopt;
    }
    return profileStringIn(content, section, key);
}

bool writeProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                        std::string_view value) {
    std::string content;
    // A file that cannot be read is not overwritten, so its other keys are not lost.
    if (!readContent(file, content) || !setProfileStringIn(content, section, key, value)) {
        return false;
    }
    return writeFileAtomically(file, content.data(), content.size());
}

} // namespace qx

#include "i18n/ProfileFile.h"

#include "mainwnd/FileBytes.h"

#include <SimpleIni.h>

namespace qx {

namespace {

/// Loads the file into `ini`; a missing file gives an empty one. False when the file exists but
/// cannot be read.
bool load(const std::filesystem::path& file, CSimpleIniA& ini) {
    ini.SetUnicode(true);
    ini.SetMultiKey(true);
    ini.SetSpaces(false);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        return !ec;
    }
    return ini.LoadFile(file.c_str()) >= 0;
}

std::string unquoted(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

} // namespace

std::optional<std::string> readProfileString(const std::filesystem::path& file, std::string_view section,
                                             std::string_view key) {
    CSimpleIniA ini;
    if (!load(file, ini)) {
        return std::nullopt;
    }
    const char* value = ini.GetValue(std::string(section).c_str(), std::string(key).c_str(), nullptr);
    if (value == nullptr) {
        return std::nullopt;
    }
    return unquoted(value);
}

bool writeProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                        std::string_view value) {
    CSimpleIniA ini;
    if (!load(file, ini)) {
        return false;
    }
    const std::string sectionName(section);
    const std::string keyName(key);
    const std::string text(value);
    if (ini.SetValue(sectionName.c_str(), keyName.c_str(), text.c_str(), nullptr, true) < 0) {
        return false;
    }
    std::string content;
    if (ini.Save(content) < 0) {
        return false;
    }
    return writeFileAtomically(file, content.data(), content.size());
}

} // namespace qx

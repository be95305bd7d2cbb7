#include "CIniFile.h"

#include "AppFolder.h"
#include "RegularFile.h"

// d.ini holds ASCII numbers: the narrow parser without a Unicode converter is enough.
#define SI_NO_CONVERSION
// Debian ships the parser's template bodies behind SI_IMPLEMENTATION; instantiate them here so
// the library needs no libsimpleini (and its ICU dependencies) at run time.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>

std::unique_ptr<CIniFile> CIniFile::create() {
    try {
        return std::make_unique<CIniFile>(qx::dataFolder() / "d.ini");
    } catch (const std::exception&) {
        return nullptr;
    }
}

CIniFile::CIniFile(std::filesystem::path path) : m_path(std::move(path)) {}

bool CIniFile::load() {
    m_loaded = false;
    std::string content;
    const qx::RegularFileRead outcome = qx::readRegularFileText(m_path, content, kMaxFileSize);
    if (outcome.kind == qx::FileKind::Missing) {
        return false;
    }
    if (!outcome.opened || outcome.error != 0) {
        // The log switches are not known yet, so this goes to the console's error channel.
        std::fprintf(stderr, "tactlink: %s\n", outcome.problem(m_path).c_str());
        return false;
    }
    m_content = std::move(content);
    m_loaded = true;
    return true;
}

int32_t CIniFile::readInt(const char* section, const char* key, int32_t defaultValue) const {
    if (!m_loaded) {
        return defaultValue;
    }
    CSimpleIniA ini;
    ini.SetUnicode(true);
    if (ini.LoadData(m_content.data(), m_content.size()) < 0) {
        return defaultValue;
    }
    const long value = ini.GetLongValue(section, key, defaultValue);
    return static_cast<int32_t>(
        std::clamp<long>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

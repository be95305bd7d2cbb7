#include "CIniFile.h"

#include "AppFolder.h"

// d.ini holds ASCII numbers: the narrow parser without a Unicode converter is enough.
#define SI_NO_CONVERSION
// Debian ships the parser's template bodies behind SI_IMPLEMENTATION; instantiate them here so
// the library needs no libsimpleini (and its ICU dependencies) at run time.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
#include <algorithm>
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

int32_t CIniFile::readInt(const char* section, const char* key, int32_t defaultValue) const {
    CSimpleIniA ini;
    ini.SetUnicode(true);
    if (ini.LoadFile(m_path.c_str()) < 0) {
        return defaultValue;
    }
    const long value = ini.GetLongValue(section, key, defaultValue);
    return static_cast<int32_t>(
        std::clamp<long>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

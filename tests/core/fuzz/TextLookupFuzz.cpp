// Any bytes as a language file or config.ini, parsed once into the tables the program looks up:
// every text comes back as "?" or at most 259 whole UTF-8 characters, every setting as a number,
// and a setting written into the file reads back as written.

#include "FuzzCheck.h"
#include "core/i18n/Language.h"
#include "core/i18n/ProfileFile.h"
#include "core/i18n/Settings.h"

#include <cstdint>
#include <string>
#include <string_view>

using namespace qx;

namespace {

const char* const kTextKeys[] = {"qx_protitle", "qx_ok",          "qx_emLamp_01",   "qx_emLamp_19",
                                 "qx_msg15",    "qx_macro_msg23", "qx_gamemode_04", "qx_adv_str37"};
const char* const kSettingKeys[] = {"Language", "check", "Type"};

std::size_t characters(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const LanguageTable texts = LanguageTable::fromContent(content);
    for (const char* key : kTextKeys) {
        fuzz::check(characters(texts.text(key)) <= kMaxTextLength);
    }
    const ProfileSection settings = ProfileSection::fromContent(content, kSettingsSection);
    for (const char* key : kSettingKeys) {
        (void)settingIn(settings, key, -7);
    }

    std::string changed(content);
    const int value = static_cast<int>(size) - 100;
    if (setProfileStringIn(changed, kSettingsSection, "Language", std::to_string(value))) {
        fuzz::check(settingInContent(changed, "Language", -7) == value);
    }
    return 0;
}

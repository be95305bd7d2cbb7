#pragma once

// The interface language a user's locale asks for, in the order gettext reads the environment:
// the list of LANGUAGE first (unless the locale is C or POSIX, where gettext ignores it), then
// the locale itself, the first non-empty of LC_ALL, LC_MESSAGES and LANG.

#include <string>
#include <string_view>
#include <vector>

namespace qx {

/// The environment variables the choice reads; null counts as unset.
struct LocaleEnvironment {
    const char* language = nullptr; ///< LANGUAGE, a colon-separated list such as "de_AT:de:en"
    const char* lcAll = nullptr;
    const char* lcMessages = nullptr;
    const char* lang = nullptr;
};

/// This process's locale variables.
LocaleEnvironment processLocale();

/// The code of `codes` (the language files found) the first locale name of the environment that
/// has one asks for; English ("en") when none does. A name "ll_RR.encoding@modifier" matches the
/// code "ll-RR", else "ll"; a name without a region matches "ll", else the first "ll-…". Chinese
/// goes by script: zh_TW, zh_HK and zh_MO read Traditional (zh-TW), any other zh Simplified
/// (zh-CHS).
std::string languageOfLocale(const LocaleEnvironment& environment, const std::vector<std::string>& codes);

} // namespace qx

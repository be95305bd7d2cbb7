/*
 * Maps the locale environment to one of the language codes found. processLocale captures the four
 * variables once. languageOfLocale takes the messages locale from messagesLocale and answers
 * English for a C locale. Otherwise it tries each LANGUAGE entry and then that locale through
 * codeOfLocaleName. codeOfLocaleName builds a short list of candidate codes from one name and
 * returns the first one present in `codes`.
 */
#include "core/i18n/LocaleLanguage.h"

#include "core/i18n/LanguageFiles.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace qx {

namespace {

bool isSet(const char* value) {
    return value != nullptr && *value != '\0';
}

/// The locale gettext takes for messages: the first set of LC_ALL, LC_MESSAGES and LANG.
std::string_view messagesLocale(const LocaleEnvironment& environment) {
    for (const char* value : {environment.lcAll, environment.lcMessages, environment.lang}) {
        if (isSet(value)) {
            return value;
        }
    }
    return {};
}

bool isCLocale(std::string_view locale) {
    // An empty locale means none of the three variables is set. It counts as C, so LANGUAGE is
    // ignored then too; "C.UTF-8" counts as C as well.
    return locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.");
}

bool hasCode(const std::vector<std::string>& codes, std::string_view code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

/// The code of `codes` one locale name asks for.
std::optional<std::string> codeOfLocaleName(std::string_view name, const std::vector<std::string>& codes) {
    // "pt_BR.UTF-8@euro" becomes "pt_BR": language "pt", region "BR", candidates "pt-BR" then
    // "pt".
    name = name.substr(0, name.find_first_of(".@"));
    const std::size_t underscore = name.find('_');
    const std::string language(name.substr(0, underscore));
    const std::string region(underscore == std::string_view::npos ? std::string_view{}
                                                                  : name.substr(underscore + 1));
    if (language.empty()) {
        return std::nullopt;
    }
    std::vector<std::string> wanted;
    if (language == "zh") {
        // Chinese has only one candidate: zh_SG asks for zh-CHS, and zh_TW without a zh-TW file
        // matches nothing rather than zh-CHS.
        const bool traditional = region == "TW" || region == "HK" || region == "MO";
        wanted.emplace_back(traditional ? "zh-TW" : kChineseLanguage);
    } else if (!region.empty()) {
        wanted = {language + "-" + region, language};
    } else {
        wanted = {language};
        // A bare "pt" first tries "pt" itself, then any "pt-…" code, in the order `codes` lists
        // them.
        for (const std::string& code : codes) {
            if (code.starts_with(language + "-")) {
                wanted.push_back(code);
            }
        }
    }
    for (const std::string& code : wanted) {
        if (hasCode(codes, code)) {
            return code;
        }
    }
    return std::nullopt;
}

} // namespace

LocaleEnvironment processLocale() {
    return {std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")};
}

std::string languageOfLocale(const LocaleEnvironment& environment, const std::vector<std::string>& codes) {
    const std::string_view locale = messagesLocale(environment);
    if (isCLocale(locale)) {
        return kEnglishLanguage;
    }
    std::vector<std::string_view> names;
    if (isSet(environment.language)) {
        std::string_view list = environment.language;
        // "de_AT:de:en" gives de_AT, de, en; an empty entry from "::" has no language and matches
        // nothing.
        while (!list.empty()) {
            const std::size_t colon = list.find(':');
            names.push_back(list.substr(0, colon));
            list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
        }
    }
    names.push_back(locale);
    for (const std::string_view name : names) {
        if (const std::optional<std::string> code = codeOfLocaleName(name, codes)) {
            return *code;
        }
    }
    return kEnglishLanguage;
}

} // namespace qx

#pragma once

// Points the language lookup at a folder of the test's own for one scope (the user's language
// folder at a missing folder in it), then puts back both folders and the current language, so a
// test that writes its own language files leaves the process as it found it. For tests that link
// qxcore.

#include "core/i18n/Language.h"

#include <filesystem>
#include <string>

namespace qx::test {

class ScopedLanguage {
public:
    explicit ScopedLanguage(const std::filesystem::path& folder)
        : m_folder(languageFolder()), m_userFolder(userLanguageFolder()), m_language(currentLanguage()) {
        setLanguageFolder(folder);
        setUserLanguageFolder(folder / "no-user-folder");
    }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;
    ~ScopedLanguage() {
        setLanguageFolder(m_folder);
        setUserLanguageFolder(m_userFolder);
        setLanguage(m_language);
    }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_userFolder;
    std::string m_language;
};

} // namespace qx::test

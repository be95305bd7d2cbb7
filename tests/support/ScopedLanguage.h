#pragma once

// Points the language lookup at a folder of the test's own for one scope, then puts back the
// folder and the current language, so a test that writes its own language files leaves the
// process as it found it. For tests that link qxcore.

#include "core/i18n/Language.h"

#include <filesystem>

namespace qx::test {

class ScopedLanguage {
public:
    explicit ScopedLanguage(const std::filesystem::path& folder)
        : m_folder(languageFolder()), m_language(currentLanguage()) {
        setLanguageFolder(folder);
    }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;
    ~ScopedLanguage() {
        setLanguageFolder(m_folder);
        setLanguage(m_language);
    }

private:
    std::filesystem::path m_folder;
    int m_language;
};

} // namespace qx::test

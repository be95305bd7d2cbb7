#include "core/i18n/Settings.h"

#include "FileLock.h"
#include "TempFolder.h"
#include "core/i18n/LocaleLanguage.h"
#include "core/i18n/ProfileFile.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace qx {
namespace {

using test::TempFolder;

/// Waits until this process holds two descriptors of `file`: the test's own and another thread's
/// (which has then begun the work that opens it). False after ten seconds.
bool waitUntilOpenedTwice(const std::filesystem::path& file) {
    struct stat wanted {};
    if (::stat(file.c_str(), &wanted) != 0) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        int open = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            struct stat seen {};
            open += ::stat(entry.path().c_str(), &seen) == 0 && seen.st_dev == wanted.st_dev &&
                    seen.st_ino == wanted.st_ino;
        }
        if (open >= 2) {
            return true;
        }
        std::this_thread::yield();
    }
    return false;
}

struct StoredCase {
    const char* name;
    const char* fileText; // nullptr: no config.ini
    int expected;         // readSetting("Language", 7)
};

class ReadSettingTest : public ::testing::TestWithParam<StoredCase> {
protected:
    TempFolder folder;
};

TEST_P(ReadSettingTest, ReadsLikeTheProfileIntegerReader) {
    const StoredCase& c = GetParam();
    if (c.fileText != nullptr) {
        test::writeText(settingsFile(folder.path()), c.fileText);
    }
    EXPECT_EQ(readSetting(folder.path(), "Language", 7), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadSettingTest,
    ::testing::Values(StoredCase{"NoFile", nullptr, 7},
                      StoredCase{"OtherSection", "[other]\nLanguage=1\n", 7},
                      StoredCase{"OtherKey", "[config]\ncheck=0\n", 7},
                      StoredCase{"Plain", "[config]\nLanguage=1\n", 1},
                      StoredCase{"Spaces", "[config]\nLanguage = 12 \n", 12},
                      StoredCase{"CaseOfNames", "[CONFIG]\nlanguage=5\n", 5},
                      StoredCase{"LeadingDigits", "[config]\nLanguage=42abc\n", 42},
                      StoredCase{"NotANumber", "[config]\nLanguage=abc\n", 0},
                      StoredCase{"Negative", "[config]\nLanguage=-3\n", -3},
                      StoredCase{"Quoted", "[config]\nLanguage=\"4\"\n", 4},
                      StoredCase{"EmptyValue", "[config]\nLanguage=\n", 7},
                      StoredCase{"FirstOfRepeatedKeys", "[config]\nLanguage=1\nLanguage=2\n", 1},
                      StoredCase{"CrLfAndBom", "\xEF\xBB\xBF[config]\r\nLanguage=1\r\n", 1},
                      StoredCase{"Wraps", "[config]\nLanguage=4294967297\n", 1}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Settings, WriteCreatesFileThenReplacesTheValue) {
    TempFolder folder;
    ASSERT_TRUE(writeSetting(folder.path(), "Type", 61));
    ASSERT_TRUE(writeSetting(folder.path(), "Language", 1));
    EXPECT_EQ(readSetting(folder.path(), "Type", 0), 61);
    EXPECT_EQ(readSetting(folder.path(), "Language", 0), 1);
    EXPECT_EQ(readSetting(folder.path(), "check", 1), 1);

    ASSERT_TRUE(writeSetting(folder.path(), "Language", 0));
    EXPECT_EQ(readSetting(folder.path(), "Language", 5), 0);
    const auto text = test::readAll(settingsFile(folder.path()));
    EXPECT_EQ(std::string(text.begin(), text.end()), "[config]\nType=61\nLanguage=0\n");
}

// The program stores "Type" = 61 at every start: a file that already holds the text is not
// replaced (a durable replacement flushes the disk), one that would change is.
TEST(Settings, WriteReplacesTheFileOnlyWhenItsTextChanges) {
    TempFolder folder;
    const std::filesystem::path file = settingsFile(folder.path());
    const auto inode = [&] {
        struct stat info {};
        return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
    };
    struct Step {
        const char* key;
        int value;
        bool replaces;
    };
    const Step steps[] = {{"Type", 61, true},     {"Type", 61, false}, {"Language", 1, true},
                          {"Language", 1, false}, {"Type", 61, false}, {"Type", 62, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.key) + "=" + std::to_string(step.value));
        const auto before = inode();
        ASSERT_TRUE(writeSetting(folder.path(), step.key, step.value));
        EXPECT_EQ(readSetting(folder.path(), step.key, 0), step.value);
        EXPECT_EQ(inode() != before, step.replaces);
    }
    // Repeated keys are dropped by a write even when the value the reader sees stays the same.
    test::writeText(file, "[config]\nType=62\nType=5\n");
    const auto before = inode();
    ASSERT_TRUE(writeSetting(folder.path(), "Type", 62));
    EXPECT_NE(inode(), before);
    const auto text = test::readAll(file);
    EXPECT_EQ(std::string(text.begin(), text.end()), "[config]\nType=62\n");
}

// The window stores its settings through a saver: what it was asked to store is on disk after
// flush() and after the saver goes, the last value of a key wins, and a store that fails does not
// keep flush() waiting.
TEST(SettingSaver, StoresWhatItWasAskedInTheEnd) {
    TempFolder folder;
    {
        SettingSaver saver(folder.path());
        saver.write("Language", 0);
        saver.write("check", 0);
        saver.write("Language", 1);
        saver.flush();
        EXPECT_EQ(readSetting(folder.path(), "Language", 7), 1);
        EXPECT_EQ(readSetting(folder.path(), "check", 7), 0);
        // flush() also waits for a store under way, which the thread has taken up already: here
        // it waits for the data folder's lock, held by this test, until flush() is called.
        {
            FileLock held;
            ASSERT_EQ(lockDataFolder(folder.path(), {}, held), LockResult::Held);
            saver.write("check", 39);
            ASSERT_TRUE(waitUntilOpenedTwice(dataLockIn(folder.path())))
                << "the saver's thread never began to store";
        }
        saver.flush();
        EXPECT_EQ(readSetting(folder.path(), "check", 0), 39);
        saver.write("Language", 0);
        saver.write("Type", 61);
    }
    EXPECT_EQ(readSetting(folder.path(), "Language", 7), 0);
    EXPECT_EQ(readSetting(folder.path(), "Type", 7), 61);

    SettingSaver nowhere(folder.path() / "missing");
    nowhere.write("Language", 0);
    nowhere.flush();
    EXPECT_FALSE(std::filesystem::exists(settingsFile(folder.path() / "missing")));
    // Nothing asked for: nothing to wait for, no thread started.
    SettingSaver idle(folder.path());
    idle.flush();
}

TEST(Settings, WriteKeepsOtherContentAndDropsRepeats) {
    TempFolder folder;
    test::writeText(settingsFile(folder.path()),
                    "; mine\n[config]\nLanguage=1\nLanguage=2\ncheck=0\n[extra]\nx=y\n");
    ASSERT_TRUE(writeSetting(folder.path(), "Language", -1));
    EXPECT_EQ(readSetting(folder.path(), "Language", 5), -1);
    EXPECT_EQ(readSetting(folder.path(), "check", 1), 0);
    EXPECT_EQ(readProfileString(settingsFile(folder.path()), "extra", "x"), "y");
}

TEST(Settings, WriteFailsWithoutTouchingAnUnreadableFile) {
    TempFolder folder;
    std::filesystem::create_directory(settingsFile(folder.path())); // a folder where the file should be
    EXPECT_FALSE(writeSetting(folder.path(), "Language", 1));
    EXPECT_TRUE(std::filesystem::is_directory(settingsFile(folder.path())));
    EXPECT_EQ(readSetting(folder.path(), "Language", 3), 3);
    EXPECT_FALSE(writeSetting(folder.path() / "missing", "Language", 1));
}

// Found by the text-lookup fuzzer: the reader skips a byte-order mark only at the start of the
// text, so a key line before any section that begins with one turns into a section header once the
// save writes it first, and the lines after it would hide the value just written.
TEST(Settings, WriteRefusesATextThatWouldNotReadBackAsWritten) {
    TempFolder folder;
    const std::string text = "x\n\xEF\xBB\xBF[config]a=1\nLanguage=5\n";
    test::writeText(settingsFile(folder.path()), text);
    EXPECT_FALSE(writeSetting(folder.path(), "Language", 1));
    const auto after = test::readAll(settingsFile(folder.path()));
    EXPECT_EQ(std::string(after.begin(), after.end()), text);
    EXPECT_EQ(readSetting(folder.path(), "Language", 3), 3);
}

// The locale's language in gettext's order: LANGUAGE's list first (unless the locale is C), then
// the first set of LC_ALL, LC_MESSAGES and LANG; a name matches its region's file, else its
// language's.
TEST(LocaleLanguage, PicksTheFirstLocaleNameThatHasALanguageFile) {
    const std::vector<std::string> codes = {"de", "en",    "es", "fr",     "ja",
                                            "ko", "pt-BR", "ru", "zh-CHS", "zh-TW"};
    struct Case {
        const char *language, *lcAll, *lcMessages, *lang;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, "en"},
        {nullptr, nullptr, nullptr, "C.UTF-8", "en"},
        {"de", nullptr, nullptr, "C.UTF-8", "en"}, // gettext ignores LANGUAGE under C
        {"de", nullptr, nullptr, "POSIX", "en"},
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", "de"},
        {nullptr, nullptr, nullptr, "de_AT.UTF-8@euro", "de"},
        {nullptr, nullptr, nullptr, "fr_CA", "fr"},
        {nullptr, nullptr, nullptr, "es_MX.UTF-8", "es"},
        {nullptr, nullptr, nullptr, "pt_BR.UTF-8", "pt-BR"},
        {nullptr, nullptr, nullptr, "pt_PT.UTF-8", "en"}, // European Portuguese has no file
        {nullptr, nullptr, nullptr, "pt", "pt-BR"},       // without a region, any Portuguese
        {nullptr, nullptr, nullptr, "ru_RU.UTF-8", "ru"},
        {nullptr, nullptr, nullptr, "ja_JP.UTF-8", "ja"},
        {nullptr, nullptr, nullptr, "ko_KR.EUC-KR", "ko"},
        {nullptr, nullptr, nullptr, "zh_CN.UTF-8", "zh-CHS"},
        {nullptr, nullptr, nullptr, "zh_SG", "zh-CHS"},
        {nullptr, nullptr, nullptr, "zh", "zh-CHS"},
        {nullptr, nullptr, nullptr, "zh_TW.UTF-8", "zh-TW"},
        {nullptr, nullptr, nullptr, "zh_HK.UTF-8", "zh-TW"},
        {nullptr, nullptr, nullptr, "nl_NL.UTF-8", "en"},
        {nullptr, nullptr, nullptr, "ZH_cn", "en"},
        {nullptr, nullptr, "zh_CN.UTF-8", "en_GB.UTF-8", "zh-CHS"},
        {nullptr, "en_US.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8", "en"},
        {nullptr, "", "", "zh_SG", "zh-CHS"},
        {nullptr, "", "en_US", "zh_CN", "en"},
        {"ja:de", nullptr, nullptr, "en_US.UTF-8", "ja"},
        {"nl:pt_PT:ko_KR", nullptr, nullptr, "de_DE.UTF-8", "ko"},
        {"nl", nullptr, nullptr, "fr_FR.UTF-8", "fr"}, // the locale after the list
        {"::", "ru_RU.UTF-8", nullptr, nullptr, "ru"},
        {"", nullptr, nullptr, "es_ES", "es"},
    };
    for (const Case& c : cases) {
        const auto show = [](const char* v) { return v != nullptr ? v : "-"; };
        EXPECT_EQ(languageOfLocale({c.language, c.lcAll, c.lcMessages, c.lang}, codes), c.expected)
            << show(c.language) << " " << show(c.lcAll) << " " << show(c.lcMessages) << " " << show(c.lang);
    }
    EXPECT_EQ(languageOfLocale({nullptr, nullptr, nullptr, "zh_TW"}, {"en", "zh-CHS"}), "en")
        << "only a language with a file";
}

/// Sets the three locale variables for one scope and puts back what was there.
class LocaleVariables {
public:
    LocaleVariables(const char* lcAll, const char* lcMessages, const char* lang) {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            const char* old = std::getenv(kNames[i]);
            m_saved[i] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        }
        set(0, lcAll);
        set(1, lcMessages);
        set(2, lang);
    }
    ~LocaleVariables() {
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            set(i, m_saved[i] ? m_saved[i]->c_str() : nullptr);
        }
    }

private:
    static constexpr std::array<const char*, 3> kNames = {"LC_ALL", "LC_MESSAGES", "LANG"};
    static void set(std::size_t i, const char* value) {
        if (value != nullptr) {
            setenv(kNames[i], value, 1);
        } else {
            unsetenv(kNames[i]);
        }
    }
    std::array<std::optional<std::string>, 3> m_saved;
};

TEST(Settings, StartupLanguageStoresTheLocalesOnceAndAStoredOneWins) {
    const std::vector<std::string> codes = {"de", "en", "ja", "zh-CHS"};
    struct Case {
        const char* what;
        const char* fileText; // nullptr: no config.ini
        const char* lang;
        const char* expected;
        const char* fileAfter;
    };
    const Case cases[] = {
        {"no file, Chinese locale", nullptr, "zh_CN.UTF-8", "zh-CHS", "[config]\nLanguage=0\n"},
        {"no file, English locale", nullptr, "en_GB.UTF-8", "en", "[config]\nLanguage=1\n"},
        {"no file, German locale", nullptr, "de_DE.UTF-8", "de", "[config]\nLanguage=1\nLanguageCode=de\n"},
        {"no key", "[config]\ncheck=0\n", "zh_CN.UTF-8", "zh-CHS", "[config]\ncheck=0\nLanguage=0\n"},
        {"empty value", "[config]\nLanguage=\n", "C", "en", "[config]\nLanguage=1\n"},
        {"stored English, Chinese locale", "[config]\nLanguage=1\n", "zh_CN.UTF-8", "en",
         "[config]\nLanguage=1\n"},
        {"stored Chinese, English locale", "[config]\nLanguage=0\n", "en_US.UTF-8", "zh-CHS",
         "[config]\nLanguage=0\n"},
        {"stored out of range", "[config]\nLanguage=5\n", "zh_CN.UTF-8", "en", "[config]\nLanguage=5\n"},
        {"stored code wins", "[config]\nLanguage=1\nLanguageCode=ja\n", "de_DE.UTF-8", "ja",
         "[config]\nLanguage=1\nLanguageCode=ja\n"},
        {"stored code without a file", "[config]\nLanguage=0\nLanguageCode=ko\n", "ja_JP.UTF-8", "zh-CHS",
         "[config]\nLanguage=0\nLanguageCode=ko\n"},
        {"code alone, no file", "[config]\nLanguageCode=ko\n", "ja_JP.UTF-8", "ja",
         "[config]\nLanguageCode=ja\nLanguage=1\n"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        if (c.fileText != nullptr) {
            test::writeText(settingsFile(folder.path()), c.fileText);
        }
        const LocaleVariables locale(nullptr, nullptr, c.lang);
        EXPECT_EQ(startupLanguage(folder.path(), codes), c.expected) << c.what;
        EXPECT_EQ(test::readText(settingsFile(folder.path())), c.fileAfter) << c.what;
    }
}

// Chinese and English keep the number older programs read; any other language is stored by code,
// with the number of English, which an older program then shows.
TEST(Settings, ALanguageIsStoredAsNumberAndCode) {
    struct Case {
        const char* code;
        const char* language;
        const char* languageCode;
    };
    const Case cases[] = {{"zh-CHS", "0", ""}, {"en", "1", ""}, {"de", "1", "de"}, {"pt-BR", "1", "pt-BR"}};
    for (const Case& c : cases) {
        const auto values = languageSettings(c.code);
        EXPECT_EQ(values[0].name, "Language");
        EXPECT_EQ(values[0].text, c.language) << c.code;
        EXPECT_EQ(values[1].name, "LanguageCode");
        EXPECT_EQ(values[1].text, c.languageCode) << c.code;
    }
}

// Each setting of the table under the key existing files have it, with its default while the file
// has none; one file as an older program wrote it reads unchanged.
TEST(SettingTable, ReadsAnExistingFileUnderItsKeysAndDefaultsWhatIsMissing) {
    struct Case {
        IntSetting setting;
        int stored;  // in the file below
        int missing; // without a file
    };
    const Case cases[] = {
        {settings::kLanguage, 0, 1},       {settings::kStartupCheck, 0, 1}, {settings::kKeyboardType, 61, 0},
        {settings::kUnsentProfiles, 6, 0}, {settings::kUnsentLast, 3, 0},
    };
    const std::string existing =
        "[config]\r\nLanguage=0\r\ncheck=0\r\nType=61\r\nNotSent=6\r\nNotSentLast=3\r\n";
    TempFolder folder;
    TempFolder empty;
    test::writeText(settingsFile(folder.path()), existing);
    const ProfileSection section = readSettings(folder.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting.name));
        EXPECT_EQ(readSetting(folder.path(), c.setting), c.stored);
        EXPECT_EQ(settingIn(section, c.setting), c.stored);
        EXPECT_EQ(readSetting(empty.path(), c.setting), c.missing);
    }
    EXPECT_EQ(test::readText(settingsFile(folder.path())), existing) << "reading writes nothing";
    std::set<std::string_view> names;
    for (const SettingRow& row : kSettingTable) {
        EXPECT_TRUE(names.insert(row.name).second) << row.name << " is in the table twice";
    }
}

// A text setting beside the integers: stored as it is, read back as it was written, its default
// for a missing or empty value; an integer written by the typed call reads as before.
TEST(SettingTable, StoresTextsAndIntegersTyped) {
    constexpr TextSetting kCode{"LanguageCode", "en"};
    constexpr IntSetting kCount{"Count", 4};
    TempFolder folder;
    EXPECT_EQ(readSetting(folder.path(), kCode), "en");
    EXPECT_EQ(readSetting(folder.path(), kCount), 4);
    ASSERT_TRUE(writeSettings(folder.path(), {{kCode, "zh-CHS"}, {kCount, -2}}));
    EXPECT_EQ(test::readText(settingsFile(folder.path())), "[config]\nLanguageCode=zh-CHS\nCount=-2\n");
    EXPECT_EQ(readSetting(folder.path(), kCode), "zh-CHS");
    EXPECT_EQ(readSetting(folder.path(), kCount), -2);
    EXPECT_EQ(readSetting(folder.path(), "Count", 0), -2) << "the same text as the untyped call";
    ASSERT_TRUE(writeSetting(folder.path(), {kCode, "app one; app two"}));
    EXPECT_EQ(readSetting(folder.path(), kCode), "app one; app two");
    ASSERT_TRUE(writeSetting(folder.path(), {kCode, ""}));
    EXPECT_EQ(readSetting(folder.path(), kCode), "en") << "an empty value reads as the default";

    SettingSaver saver(folder.path());
    saver.write({kCode, "fr"});
    saver.write({kCount, 9});
    saver.write({kCode, "de"});
    saver.flush();
    EXPECT_EQ(readSetting(folder.path(), kCode), "de");
    EXPECT_EQ(readSetting(folder.path(), kCount), 9);
}

} // namespace
} // namespace qx

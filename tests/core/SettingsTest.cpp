#include "i18n/Settings.h"

#include "TempFolder.h"
#include "i18n/ProfileFile.h"

#include <gtest/gtest.h>
#include <string>

namespace qx {
namespace {

using test::TempFolder;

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

} // namespace
} // namespace qx

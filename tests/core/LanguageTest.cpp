#include "core/i18n/Language.h"

#include "ScopedLanguage.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <string>

namespace qx {
namespace {

using test::TempFolder;

/// Language folder with both files; restores the process-wide language state afterwards.
class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLanguage(0);
        test::writeText(folder / "zh-CHS.ini", "[Language]\nqx_ok=确定\nqx_empty=\n");
        test::writeText(folder / "english.ini", "[Language]\r\nqx_ok=OK\r\nqx_cancel = Cancel \r\n");
    }

    TempFolder folder;

private:
    test::ScopedLanguage m_language{folder.path()};
};

TEST_F(LanguageTest, LooksUpInTheCurrentLanguage) {
    EXPECT_EQ(lookupText("qx_ok"), "确定");
    setLanguage(1);
    EXPECT_EQ(lookupText("qx_ok"), "OK");
    EXPECT_EQ(lookupText("QX_CANCEL"), "Cancel");
}

TEST_F(LanguageTest, MissingKeySectionOrFileGivesQuestionMark) {
    EXPECT_EQ(lookupText("qx_none"), "?");
    EXPECT_EQ(lookupText("qx_empty"), "") << "a present empty value is empty";
    test::writeText(folder / "english.ini", "[Other]\nqx_ok=OK\n");
    setLanguage(1);
    EXPECT_EQ(lookupText("qx_ok"), "?");
    setLanguageFolder(folder / "no-such-folder");
    EXPECT_EQ(lookupText("qx_ok"), "?");
}

// A text of one language while the other is current (the command line prints English whatever the
// window shows), from the table lookupText reads.
TEST_F(LanguageTest, LooksUpInAnotherLanguageWithoutSwitching) {
    EXPECT_EQ(lookupTextOf(kEnglishLanguage, "qx_cancel"), "Cancel");
    EXPECT_EQ(lookupTextOf(0, "qx_ok"), "确定");
    EXPECT_EQ(currentLanguage(), 0);
    EXPECT_EQ(lookupText("qx_ok"), "确定");
    EXPECT_EQ(lookupTextOf(kEnglishLanguage, "qx_none"), "?");
    EXPECT_EQ(lookupTextOf(2, "qx_ok"), "?") << "a number beyond the list";
    EXPECT_EQ(lookupTextOf(-1, "qx_ok"), "?");
    setLanguage(1);
    test::writeText(folder / "english.ini", "[Language]\nqx_ok=Fine\n");
    setLanguage(0);
    EXPECT_EQ(lookupTextOf(kEnglishLanguage, "qx_ok"), "Fine") << "an edit shows after a switch";
}

// The file is parsed once; an edit on disk shows at the next switch (to any language, or to
// the same one again), never halfway through relabelling a window.
TEST_F(LanguageTest, ReadsAnEditedFileAgainAtTheNextSwitch) {
    setLanguage(1);
    EXPECT_EQ(lookupText("qx_ok"), "OK");
    test::writeText(folder / "english.ini", "[Language]\nqx_ok=Fine\n");
    EXPECT_EQ(lookupText("qx_ok"), "OK") << "lookups between switches read the table";
    setLanguage(1);
    EXPECT_EQ(lookupText("qx_ok"), "Fine");
    setLanguage(0);
    EXPECT_EQ(lookupText("qx_ok"), "确定");
    test::writeText(folder / "english.ini", "[Language]\nqx_ok=Good\n");
    setLanguage(1);
    EXPECT_EQ(lookupText("qx_ok"), "Good");
}

TEST_F(LanguageTest, AnotherFolderIsReadAfresh) {
    setLanguage(1);
    EXPECT_EQ(lookupText("qx_ok"), "OK");
    TempFolder other;
    test::writeText(other / "english.ini", "[Language]\nqx_ok=Other\n");
    setLanguageFolder(other.path());
    EXPECT_EQ(lookupText("qx_ok"), "Other");
}

TEST_F(LanguageTest, OnlyKnownLanguagesBecomeCurrent) {
    setLanguage(1);
    for (int n : {2, 5, -1}) {
        setLanguage(n);
        EXPECT_EQ(currentLanguage(), 1) << n;
    }
    EXPECT_EQ(lookupText("qx_ok"), "OK");
}

struct CutCase {
    const char* name;
    std::string value;
    std::string expected;
};

class TextCutTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(TextCutTest, KeepsAtMost259Characters) {
    TempFolder folder;
    test::writeText(folder / "t.ini", "[Language]\nkey=" + GetParam().value + "\n");
    EXPECT_EQ(lookupTextIn(folder / "t.ini", "key"), GetParam().expected);
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += s;
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Lengths, TextCutTest,
                         ::testing::Values(CutCase{"Ascii259", repeat("a", 259), repeat("a", 259)},
                                           CutCase{"Ascii260", repeat("a", 259) + "b", repeat("a", 259)},
                                           CutCase{"Chinese260", repeat("中", 260), repeat("中", 259)},
                                           CutCase{"MixedKeepsWholeCharacters", "a" + repeat("字", 300),
                                                   "a" + repeat("字", 258)}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(LanguageList, NamesAndFiles) {
    EXPECT_STREQ(languageList()[0].name, "简体中文");
    EXPECT_STREQ(languageList()[0].file, "zh-CHS.ini");
    EXPECT_STREQ(languageList()[1].name, "english");
    EXPECT_STREQ(languageList()[1].file, "english.ini");
}

} // namespace
} // namespace qx

/*
 * Exercises the process-wide language state: which language is current, the parsed text table that
 * lookupText reads, and the folders the language files come from. setLanguage takes a stored
 * number or a language code, and each switch rereads the file, so an edit on disk shows only then.
 * lookupTextOf reads another language's table without switching. A missing key falls back to
 * English, then to "?", and a file the reader refuses counts as absent.
 */
#include "core/i18n/Language.h"

#include "ScopedLanguage.h"
#include "TempFolder.h"
#include "core/logger/CLogger.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace qx {
namespace {

using test::TempFolder;

/// Language folder with both files; restores the process-wide language state afterwards.
class LanguageTest : public ::testing::Test {
protected:
    // SetUp runs after the members are built, so setLanguage(0) already reads this folder; the
    // lookups show that number 0 is zh-CHS and 1 is English. The English file uses CRLF line ends
    // and spaces around a key and a value, which lookups must strip.
    void SetUp() override {
        setLanguage(0);
        test::writeText(folder / "zh-CHS.ini", "[Language]\nqx_ok=确定\nqx_empty=\n");
        test::writeText(folder / "english.ini", "[Language]\r\nqx_ok=OK\r\nqx_cancel = Cancel \r\n");
    }

    TempFolder folder;

private:
    // This member is declared after folder, so it is built with that folder's path and destroyed
    // before the folder is removed.
    test::ScopedLanguage m_language{folder.path()};
};

TEST_F(LanguageTest, LooksUpInTheCurrentLanguage) {
    EXPECT_EQ(lookupText("qx_ok"), "确定");
    setLanguage(1);
    EXPECT_EQ(lookupText("qx_ok"), "OK");
    // Keys match regardless of case, and the spaces and CR around " Cancel " are dropped.
    EXPECT_EQ(lookupText("QX_CANCEL"), "Cancel");
}

TEST_F(LanguageTest, MissingKeySectionOrFileGivesQuestionMark) {
    EXPECT_EQ(lookupText("qx_none"), "?");
    EXPECT_EQ(lookupText("qx_empty"), "") << "a present empty value is empty";
    // A file without a [Language] section gives "?" for every key, and so does a folder that does
    // not exist.
    test::writeText(folder / "english.ini", "[Other]\nqx_ok=OK\n");
    setLanguage(1);
    EXPECT_EQ(lookupText("qx_ok"), "?");
    setLanguageFolder(folder / "no-such-folder");
    EXPECT_EQ(lookupText("qx_ok"), "?");
}

// A text of one language while the other is current (the command line prints English whatever the
// window shows), from the table lookupText reads.
TEST_F(LanguageTest, LooksUpInAnotherLanguageWithoutSwitching) {
    // lookupTextOf reads a language's table without changing currentLanguage, which stays zh-CHS
    // from SetUp.
    EXPECT_EQ(lookupTextOf(kEnglishLanguage, "qx_cancel"), "Cancel");
    EXPECT_EQ(lookupTextOf("zh-CHS", "qx_ok"), "确定");
    EXPECT_EQ(currentLanguage(), "zh-CHS");
    EXPECT_EQ(lookupText("qx_ok"), "确定");
    EXPECT_EQ(lookupTextOf(kEnglishLanguage, "qx_none"), "?");
    EXPECT_EQ(lookupTextOf("xx", "qx_ok"), "OK") << "a language without a file reads as English";
    EXPECT_EQ(lookupTextOf("../english", "qx_ok"), "?") << "no language code";
    setLanguage(1);
    // This edit is written while English is current, so it reaches lookupTextOf for English only
    // after the next switch, here back to zh-CHS.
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
    // Switching to the language that is already current still rereads its file.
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
    // Changing the folder rereads the current language from the new folder without another
    // setLanguage call.
    setLanguageFolder(other.path());
    EXPECT_EQ(lookupText("qx_ok"), "Other");
}

TEST_F(LanguageTest, OnlyLanguageCodesAndStoredNumbersBecomeCurrent) {
    setLanguage(1);
    // After each of the numbers 2, 5 and -1, and each malformed code below (empty, with a path
    // part, with an extension, or 17 characters long), currentLanguage reads en. A well-formed
    // code such as pt-BR becomes current even though it has no file.
    for (int n : {2, 5, -1}) {
        setLanguage(n);
        EXPECT_EQ(currentLanguage(), "en") << n;
    }
    for (const char* code : {"", "../zh-CHS", "a/b", "de.ini", "abcdefghijklmnopq"}) {
        setLanguage(std::string_view(code));
        EXPECT_EQ(currentLanguage(), "en") << code;
    }
    EXPECT_EQ(lookupText("qx_ok"), "OK");
    setLanguage(std::string_view("pt-BR"));
    EXPECT_EQ(currentLanguage(), "pt-BR");
}

std::string programLog() {
    return test::readText(LOGGER::CLogger::program().path());
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // Restarting one past each hit also counts overlapping occurrences.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// A language that lacks texts shows the English ones in their place, and the log names the keys it
// lacks once, however often they are looked up.
TEST_F(LanguageTest, AMissingKeyFallsBackToEnglishAndIsLoggedOnce) {
    test::writeText(folder / "english.ini", "[Language]\nqx_ok=OK\nqx_cancel=Cancel\nqx_apply=Apply\n");
    // de.ini lacks qx_cancel and leaves qx_apply empty. The loop looks both up twice, rereading
    // de.ini in between, and the log must still name qx_cancel only once.
    test::writeText(folder / "de.ini", "[Header]\nName=Deutsch\n[Language]\nqx_ok=OK\nqx_apply=\n");
    setLanguage(std::string_view("de"));
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(lookupText("qx_cancel"), "Cancel");
        EXPECT_EQ(lookupText("qx_apply"), "") << "a present empty text stays";
        EXPECT_EQ(lookupText("qx_none"), "?");
        setLanguage(std::string_view("de"));
    }
    EXPECT_EQ(lookupTextOf("de", "qx_cancel"), "Cancel");
    const std::string line = (folder / "de.ini").string() + " has no text for qx_cancel;";
    EXPECT_EQ(occurrences(programLog(), line), 1u);
}

// What the reader refuses reads as a missing file: every text shows in English.
TEST_F(LanguageTest, ARefusedFileShowsEnglish) {
    struct Case {
        const char* what;
        std::string content;
    };
    // Each content is written over de.ini in turn. The last case adds a comment line of
    // kMaxProfileFileSize bytes, so the whole file exceeds that limit.
    const Case cases[] = {
        {"Latin-1", "[Language]\nqx_ok=D\xe9j\xe0\n"},
        {"an overlong encoding", "[Language]\nqx_ok=\xc0\xafOK\n"},
        {"a cut sequence", "[Language]\nqx_ok=\xe4\xb8"},
        {"a UTF-16 surrogate", "[Language]\nqx_ok=\xed\xa0\x80\n"},
        {"over 1 MiB", "[Language]\nqx_ok=Fein\n;" + std::string(kMaxProfileFileSize, 'x') + "\n"},
    };
    for (const Case& c : cases) {
        test::writeText(folder / "de.ini", c.content);
        setLanguage(std::string_view("de"));
        EXPECT_EQ(lookupText("qx_ok"), "OK") << c.what;
        // Only english.ini and zh-CHS.ini should be listed, so a refused de.ini must be left out.
        EXPECT_TRUE(findLanguagesIn({folder.path()}).size() == 2) << c.what << " is not listed";
    }
}

struct CutCase {
    const char* name;
    std::string value;
    std::string expected;
};

class TextCutTest : public ::testing::TestWithParam<CutCase> {};

// lookupTextIn reads a single file and needs no current language or folder.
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

// Lengths count characters, not bytes. 260 Chinese characters (780 bytes) keep 259, and the mixed
// case keeps "a" plus 258 characters, 259 in all, never cutting a character in half.
INSTANTIATE_TEST_SUITE_P(Lengths, TextCutTest,
                         ::testing::Values(CutCase{"Ascii259", repeat("a", 259), repeat("a", 259)},
                                           CutCase{"Ascii260", repeat("a", 259) + "b", repeat("a", 259)},
                                           CutCase{"Chinese260", repeat("中", 260), repeat("中", 259)},
                                           CutCase{"MixedKeepsWholeCharacters", "a" + repeat("字", 300),
                                                   "a" + repeat("字", 258)}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(LanguageFileNames, CodesAndFileNames) {
    struct Case {
        const char* file;
        const char* code; // nullptr: no language file
    };
    const Case cases[] = {
        {"english.ini", "en"},  {"zh-CHS.ini", "zh-CHS"},
        {"pt-BR.ini", "pt-BR"}, {"de.ini", "de"},
        {"en.ini", nullptr},    {"de.txt", nullptr},
        {".ini", nullptr},      {"a b.ini", nullptr},
        {"de.ini~", nullptr},   {"abcdefghijklmnopq.ini", nullptr},
    };
    // english.ini is the file of code en, while en.ini is not a language file. A file must end
    // exactly in .ini and have a name without spaces, and a 17-character name is refused.
    // languageFileName must map each accepted code back to its file.
    for (const Case& c : cases) {
        const std::optional<std::string> code = languageCodeOfFile(std::filesystem::path("/x") / c.file);
        EXPECT_EQ(code.value_or("-"), c.code != nullptr ? c.code : "-") << c.file;
        if (c.code != nullptr) {
            EXPECT_EQ(languageFileName(c.code), c.file);
        }
    }
}

// The program's folder and the user's: each file that reads is listed once, by code, with its
// header; the user's file of a code replaces the program's.
TEST(FindLanguages, ListsEveryReadableFileOfBothFoldersWithItsHeader) {
    // The expected list is sorted by code. eo has no header, so its name is its code and it counts
    // as unreviewed, as does fr, which lacks Reviewed. empty.ini (no [Language] section),
    // readme.txt and ru.ini are left out, and the missing third folder is skipped.
    TempFolder program;
    TempFolder user;
    test::writeText(program / "english.ini", "[Header]\nName=English\nReviewed=1\n[Language]\nqx_ok=OK\n");
    test::writeText(program / "de.ini", "[Header]\nName=Deutsch\nReviewed=0\n[Language]\nqx_ok=OK\n");
    test::writeText(program / "fr.ini", "[Header]\nName=Français\n[Language]\nqx_ok=OK\n");
    test::writeText(program / "readme.txt", "[Language]\nqx_ok=OK\n");
    test::writeText(program / "empty.ini", "[Header]\nName=Leer\n");
    test::writeText(user / "de.ini", "[Header]\nName=Deutsch (mine)\nReviewed=1\n[Language]\nqx_ok=Gut\n");
    test::writeText(user / "eo.ini", "[Language]\nqx_ok=Bone\n");
    // ru.ini is a FIFO named like a language file: languageCodesIn lists it by name, while
    // findLanguagesIn leaves it out.
    ASSERT_EQ(mkfifo((user / "ru.ini").c_str(), 0600), 0);
    const std::vector<LanguageInfo> expected = {
        {"de", "Deutsch (mine)", true, user / "de.ini"},
        {"en", "English", true, program / "english.ini"},
        {"eo", "eo", false, user / "eo.ini"},
        {"fr", "Français", false, program / "fr.ini"},
    };
    EXPECT_EQ(findLanguagesIn({program.path(), user.path(), program / "missing"}), expected);
    EXPECT_EQ(languageCodesIn({program.path(), user.path()}),
              (std::vector<std::string>{"de", "empty", "en", "eo", "fr", "ru"}))
        << "by name only, unread";

    // With the user folder set, the user's de.ini is read ahead of the program's, and fr, which
    // exists only in the program folder, resolves there.
    test::ScopedLanguage scoped(program.path());
    setUserLanguageFolder(user.path());
    setLanguage(std::string_view("de"));
    EXPECT_EQ(lookupText("qx_ok"), "Gut") << "the user's file wins";
    EXPECT_EQ(languageFileOf("fr"), program / "fr.ini");
}

} // namespace
} // namespace qx

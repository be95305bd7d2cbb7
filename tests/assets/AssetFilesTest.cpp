// The delivered language files and skin images: the files the program reads at run time must
// exist, parse, and hold what the program asks for.
#include "ProgramTextKeys.h"
#include "SkinImageTable.h"

#include <SimpleIni.h>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <regex>
#include <set>

namespace fs = std::filesystem;
using namespace qxtest;

namespace {

fs::path sourceAssets() {
    return fs::path(std::getenv("QX_TEST_SOURCE_DIR")) / "assets";
}
// The built program folder; the copy tests compare its files byte for byte with sourceAssets().
fs::path programFolder() {
    return fs::path(std::getenv("QX_TEST_PROGRAM_DIR"));
}

// A missing or unreadable file gives an empty string, which the tests treat as missing.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Code points of a well-formed UTF-8 text; nothing for overlong forms, surrogates, values
// above U+10FFFF or broken sequences.
std::optional<std::u32string> decodeUtf8(const std::string& text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        // The lead byte sets how many continuation bytes follow and keeps its payload bits:
        // 0xxxxxxx stands alone, 110xxxxx takes one, 1110xxxx two and 11110xxx three. A stray
        // continuation byte or a byte of 0xF8 and above fails.
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            return std::nullopt;
        }
        // The continuation bytes sit at i+1 to i+extra, so i + extra must be below the size;
        // otherwise the sequence is cut off.
        if (i + static_cast<std::size_t>(extra) >= text.size())
            return std::nullopt;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            // Each continuation byte adds six bits: E4 B8 AD gives 4, then 0x138, then 0x4E2D.
            cp = (cp << 6) | (next & 0x3F);
        }
        // Smallest code point each length may carry, so overlong forms such as C0 80 (a two-byte
        // zero) are refused.
        static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return std::nullopt;
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// The ranges are CJK Unified Ideographs, CJK Symbols and Punctuation, and Halfwidth and Fullwidth
// Forms. One such code point anywhere makes the text count as CJK.
bool hasCjk(const std::u32string& text) {
    for (char32_t cp : text)
        if ((cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3000 && cp <= 0x303F) ||
            (cp >= 0xFF00 && cp <= 0xFFEF))
            return true;
    return false;
}

struct LanguageFile {
    std::string name;
    std::string bytes;
    CSimpleIniCaseA ini{true, true, false}; // UTF-8, duplicate keys kept so they can be found
    SI_Error loaded = SI_FAIL;

    // Reads from the source assets; the program-folder copies are checked separately by byte
    // comparison.
    explicit LanguageFile(const std::string& file) : name(file) {
        bytes = readBytes(sourceAssets() / "Language" / file);
        loaded = ini.LoadData(bytes.data(), bytes.size());
    }
    // A missing key or section reads as an empty string, so tests comparing texts see "" instead
    // of a failed lookup.
    std::string text(const std::string& key) const { return ini.GetValue("Language", key.c_str(), ""); }
    std::string header(const char* key) const { return ini.GetValue("Header", key, ""); }
    // Being a set, this collapses duplicate keys, which the multi-key ini keeps, into one name;
    // duplicates are caught through GetAllValues in HoldEveryProgramKeyOnceWithAText.
    std::set<std::string> keys() const {
        CSimpleIniCaseA::TNamesDepend names;
        ini.GetAllKeys("Language", names);
        std::set<std::string> out;
        for (const auto& entry : names)
            out.insert(entry.pItem);
        return out;
    }
};

/// Every language file of the source tree, Chinese first: a language added as a file is held to the
/// same rules.
const std::vector<const LanguageFile*>& languageFiles() {
    // Read once for the whole test run, each in place (a deque never moves what it holds).
    static const std::deque<LanguageFile> read = [] {
        std::vector<std::string> names;
        // Every directory entry is taken whatever its extension, so any stray file is held to the
        // language-file checks.
        for (const auto& entry : fs::directory_iterator(sourceAssets() / "Language")) {
            names.push_back(entry.path().filename().string());
        }
        // When exactly one of a and b is zh-CHS.ini, that one comes first; otherwise names sort as
        // strings. ChineseFileIsTranslated relies on this order.
        std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
            return (a == "zh-CHS.ini") != (b == "zh-CHS.ini") ? a == "zh-CHS.ini" : a < b;
        });
        std::deque<LanguageFile> loaded;
        for (const std::string& name : names) {
            loaded.emplace_back(name);
        }
        return loaded;
    }();
    // A second static built after `read`, since its initialiser walks the finished deque and takes
    // each element's address.
    static const std::vector<const LanguageFile*> files = [] {
        std::vector<const LanguageFile*> each;
        for (const LanguageFile& file : read) {
            each.push_back(&file);
        }
        return each;
    }();
    return files;
}

/// The language files the program ships, each named in itself, with the texts in the scripts of
/// their languages.
struct ShippedLanguage {
    const char* file;
    const char* name;
    bool reviewed; ///< by a fluent speaker
};
// The rows must match the files found in number, and each file's Name and Reviewed header values
// must match its row.
const ShippedLanguage kShippedLanguages[] = {
    {"zh-CHS.ini", "简体中文", true}, {"english.ini", "English", true},
    {"de.ini", "Deutsch", false},     {"fr.ini", "Français", false},
    {"es.ini", "Español", false},     {"pt-BR.ini", "Português (Brasil)", false},
    {"ru.ini", "Русский", false},     {"ja.ini", "日本語", false},
    {"ko.ini", "한국어", false},      {"zh-TW.ini", "繁體中文", false},
};

/// The placeholders (%1, %2) of a text, in order.
std::string placeholdersOf(const std::string& text) {
    // Keeps each '%' followed by a digit, in order: "Level %1 of %2" gives "%1%2". A '%' in the
    // last position is ignored.
    std::string found;
    for (std::size_t at = text.find('%'); at != std::string::npos && at + 1 < text.size();
         at = text.find('%', at + 1)) {
        if (std::isdigit(static_cast<unsigned char>(text[at + 1]))) {
            found += text.substr(at, 2);
        }
    }
    return found;
}

} // namespace

TEST(LanguageFiles, AreUtf8IniFilesWithTheLanguageSection) {
    for (const LanguageFile* file : languageFiles()) {
        SCOPED_TRACE(file->name);
        // ASSERT returns from the whole test, so an empty or unparsable file also stops the checks
        // of every file after it.
        ASSERT_FALSE(file->bytes.empty());
        EXPECT_TRUE(decodeUtf8(file->bytes).has_value()) << "not well-formed UTF-8";
        // rfind starting at position 0 can only match at the very start, so this checks for a
        // leading byte-order mark only.
        EXPECT_NE(file->bytes.rfind("\xEF\xBB\xBF", 0), 0u) << "starts with a byte-order mark";
        ASSERT_EQ(file->loaded, SI_OK);
        EXPECT_NE(file->ini.GetSection("Language"), nullptr);
    }
}

TEST(LanguageFiles, HoldEveryProgramKeyOnceWithAText) {
    const std::vector<std::string> keys = allProgramKeys();
    for (const LanguageFile* file : languageFiles()) {
        SCOPED_TRACE(file->name);
        for (const std::string& key : keys) {
            CSimpleIniCaseA::TNamesDepend values;
            file->ini.GetAllValues("Language", key.c_str(), values);
            // The multi-key ini keeps every duplicate, so GetAllValues returning one value means
            // the key is present exactly once.
            EXPECT_EQ(values.size(), 1u) << key << " missing or given more than once";
            if (values.empty())
                continue;
            const auto text = decodeUtf8(values.front().pItem);
            ASSERT_TRUE(text.has_value()) << key;
            EXPECT_FALSE(text->empty()) << key;
            // The lookup keeps 259 characters; a longer text would be cut off on screen.
            EXPECT_LE(text->size(), 259u) << key;
            EXPECT_NE(*text, U"?") << key << ": '?' is what the program shows for a missing key";
        }
    }
}

TEST(LanguageFiles, HaveTheSameKeysAndNoneTheProgramDoesNotUse) {
    const auto program = allProgramKeys();
    const std::set<std::string> expected(program.begin(), program.end());
    // If allProgramKeys() named a key twice, the set would be smaller than the list.
    ASSERT_EQ(expected.size(), program.size()) << "the key list names a key twice";
    for (const LanguageFile* file : languageFiles()) {
        // Both directions, so a misspelt key shows up once as missing and once as unknown.
        for (const std::string& key : file->keys())
            EXPECT_TRUE(expected.count(key)) << file->name << ": unknown key " << key;
        const std::set<std::string> present = file->keys();
        for (const std::string& key : expected)
            EXPECT_TRUE(present.count(key)) << file->name << ": missing key " << key;
    }
}

// A key the program looks up that the language files lack shows as "?". Every key the sources
// name as a whole string literal ("qx_..."), in the windows and in qxkb, must be in the key list
// the tests above hold the files to.
TEST(LanguageFiles, HoldEveryKeyTheProgramSourcesName) {
    const auto program = allProgramKeys();
    const std::set<std::string> listed(program.begin(), program.end());
    // Matches only a whole quoted literal such as "qx_msg34"; a key assembled from pieces at run
    // time is not seen.
    const std::regex literalKey("\"(qx_[A-Za-z0-9_]+)\"");
    const fs::path sources = fs::path(std::getenv("QX_TEST_SOURCE_DIR"));
    std::size_t named = 0;
    // Only these three source folders are searched, and only their .cpp and .h files.
    for (const char* folder : {"configurator", "tools", "quillLib"}) {
        for (const auto& entry : fs::recursive_directory_iterator(sources / folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".cpp" && extension != ".h") {
                continue;
            }
            const std::string text = readBytes(entry.path());
            for (auto it = std::sregex_iterator(text.begin(), text.end(), literalKey);
                 it != std::sregex_iterator(); ++it) {
                ++named;
                EXPECT_TRUE(listed.count((*it)[1].str()))
                    << fs::relative(entry.path(), sources).string() << " looks up " << (*it)[1].str()
                    << ", which the language files need";
            }
        }
    }
    EXPECT_GT(named, 0u) << "no key found in the sources: the search is broken";
}

TEST(LanguageFiles, ListRowsAreDistinguishable) {
    // Within one file every row of a list must read differently. Missing keys read as "", so two
    // missing keys in the same list also fail here.
    for (const auto* list : {&kLightModeKeys, &kGamePresetKeys, &kMultimediaKeys, &kInsertStepKeys}) {
        for (const LanguageFile* file : languageFiles()) {
            std::set<std::string> texts;
            for (const auto& key : *list)
                texts.insert(file->text(key));
            EXPECT_EQ(texts.size(), list->size())
                << file->name << ": two rows of the list starting at " << list->front() << " read the same";
        }
    }
}

TEST(LanguageFiles, EachShippedLanguageIsThereWithItsOwnNameInTheHeader) {
    // The count check catches a file that has no row in the table; the find below catches a listed
    // file that is absent.
    ASSERT_EQ(languageFiles().size(), std::size(kShippedLanguages))
        << "a language file is not in the list above";
    for (const ShippedLanguage& shipped : kShippedLanguages) {
        const auto file = std::find_if(languageFiles().begin(), languageFiles().end(),
                                       [&](const LanguageFile* f) { return f->name == shipped.file; });
        ASSERT_NE(file, languageFiles().end()) << shipped.file << " is missing";
        EXPECT_EQ((*file)->header("Name"), shipped.name) << shipped.file;
        // Reviewed must read "1" or "0" to match the table's flag.
        EXPECT_EQ((*file)->header("Reviewed"), shipped.reviewed ? "1" : "0") << shipped.file;
    }
}

// A translation that drops or swaps %1 and %2 shows the wrong number or name, or none.
TEST(LanguageFiles, KeepThePlaceholdersOfTheEnglishTexts) {
    const LanguageFile* english =
        *std::find_if(languageFiles().begin(), languageFiles().end(),
                      [](const LanguageFile* f) { return f->name == "english.ini"; });
    for (const LanguageFile* file : languageFiles()) {
        for (const std::string& key : allProgramKeys()) {
            // The placeholders are compared in order, so "%2 of %1" against "%1 of %2" fails, and
            // so does a dropped placeholder.
            EXPECT_EQ(placeholdersOf(file->text(key)), placeholdersOf(english->text(key)))
                << file->name << ": " << key;
        }
    }
}

// The text the program puts a key's name right after ends in a no-break space (or a full-width
// colon), never an ordinary one, which the file reader would drop.
TEST(LanguageFiles, TheKeyFunctionPromptEndsReadyForTheKeyName) {
    for (const LanguageFile* file : languageFiles()) {
        const std::string text = file->text("qx_msg34");
        // ends_with compares the UTF-8 bytes, so the text must end in C2 A0 (no-break space) or EF
        // BC 9A (full-width colon).
        EXPECT_TRUE(text.ends_with("\u00a0") || text.ends_with("\uff1a"))
            << file->name << ": \"" << text << "\"";
    }
}

// The windows draw every language with a CJK family, whose curly quotes and apostrophes are full
// width: "d’abord" would show with a gap. Only languages written in CJK characters use them.
TEST(LanguageFiles, TextsInOtherScriptsUseStraightQuotes) {
    for (const LanguageFile* file : languageFiles()) {
        const auto keys = allProgramKeys();
        // One text with a CJK code point in any key is enough to skip the whole file. Invalid
        // UTF-8 reads as empty here, since the first test already reports it.
        if (std::any_of(keys.begin(), keys.end(), [&](const std::string& key) {
                return hasCjk(decodeUtf8(file->text(key)).value_or(U""));
            })) {
            continue;
        }
        for (const std::string& key : keys) {
            const std::u32string text = decodeUtf8(file->text(key)).value_or(U"");
            // These are U+2018, U+2019, U+201A, U+201C, U+201D and U+201E: curly and low single
            // quotes, and curly and low double quotes.
            EXPECT_EQ(text.find_first_of(U"\u2018\u2019\u201a\u201c\u201d\u201e"), std::u32string::npos)
                << file->name << ": " << key << " \"" << file->text(key) << "\"";
        }
    }
}

TEST(LanguageFiles, ChineseFileIsTranslated) {
    // Relies on languageFiles() putting zh-CHS.ini first; the ASSERT stops the test when it does
    // not.
    const LanguageFile& chinese = *languageFiles()[0];
    ASSERT_EQ(chinese.name, "zh-CHS.ini");
    for (const auto& key : allProgramKeys()) {
        const auto text = decodeUtf8(chinese.text(key));
        ASSERT_TRUE(text.has_value()) << key;
        // Every program key needs at least one CJK code point, so a text of Latin letters or
        // digits alone fails.
        EXPECT_TRUE(hasCjk(*text)) << key << " has no Chinese text";
    }
}

namespace {

// PNG fills in only the size, with one frame and no loop; GIF also fills in the frame count and
// the loop flag.
struct PictureInfo {
    int width = 0;
    int height = 0;
    int frames = 0;
    bool loops = false;
};

// Reads four bytes as a big-endian unsigned number, the form PNG uses for the IHDR width and
// height.
std::uint32_t bigEndian32(const std::string& b, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

// GIF stores its logical screen width and height little-endian, at bytes 6 and 8.
int littleEndian16(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}

std::optional<PictureInfo> pngInfo(const std::string& b) {
    // The eight-byte PNG signature must be followed by the IHDR chunk type at bytes 12 to 15, with
    // the width at 16 and the height at 20. 24 bytes are the least that hold them.
    if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || b.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    return PictureInfo{static_cast<int>(bigEndian32(b, 16)), static_cast<int>(bigEndian32(b, 20)), 1, false};
}

// Walks the blocks of a GIF: counts its images and finds the looping extension.
std::optional<PictureInfo> gifInfo(const std::string& b) {
    // Only the GIF89a header is accepted. The first 13 bytes are the header and the logical screen
    // descriptor.
    if (b.size() < 13 || b.compare(0, 6, "GIF89a") != 0)
        return std::nullopt;
    PictureInfo info{littleEndian16(b, 6), littleEndian16(b, 8), 0, false};
    const auto flags = static_cast<unsigned char>(b[10]);
    // A global colour table follows when flag bit 0x80 is set, with 2^(n+1) three-byte entries for
    // size bits n: n = 7 gives 3 * 256 = 768 bytes.
    std::size_t pos = 13 + ((flags & 0x80) ? 3u * (2u << (flags & 7)) : 0u);
    // Sub-blocks are length-prefixed and end at a zero byte, and pos lands just past that
    // terminator. A length running past the end leaves pos beyond the data, which ends the outer
    // loop without a result.
    auto skipSubBlocks = [&]() {
        while (pos < b.size() && b[pos] != 0)
            pos += static_cast<unsigned char>(b[pos]) + 1u;
        ++pos;
    };
    while (pos < b.size()) {
        const auto introducer = static_cast<unsigned char>(b[pos]);
        // 0x3B is the GIF trailer; reaching it is the only way this returns a result.
        if (introducer == 0x3B)
            return info;
        if (introducer == 0x21 && pos + 2 < b.size()) {
            // The looping block is an application extension named NETSCAPE2.0. Its name starts at
            // pos + 3, after the introducer, the label and the block-size byte.
            if (static_cast<unsigned char>(b[pos + 1]) == 0xFF && b.compare(pos + 3, 11, "NETSCAPE2.0") == 0)
                info.loops = true;
            // Steps past the introducer and label; the block-size byte that follows is skipped as
            // the first sub-block length.
            pos += 2;
            skipSubBlocks();
        } else if (introducer == 0x2C && pos + 10 < b.size()) {
            // The image descriptor is ten bytes with its packed flags at offset 9. A local colour
            // table follows when their 0x80 bit is set, sized like the global table.
            const auto imageFlags = static_cast<unsigned char>(b[pos + 9]);
            pos += 10 + ((imageFlags & 0x80) ? 3u * (2u << (imageFlags & 7)) : 0u);
            ++pos; // LZW minimum code size
            skipSubBlocks();
            ++info.frames;
        } else {
            // Any other introducer, or a block too short to read, makes the file unreadable.
            return std::nullopt;
        }
    }
    return std::nullopt; // no trailer
}

} // namespace

class SkinImages : public ::testing::TestWithParam<SkinImageRow> {};

TEST_P(SkinImages, ExistWithTheExpectedSize) {
    const SkinImageRow& expected = GetParam();
    const std::string bytes = readBytes(sourceAssets() / "skin" / expected.name);
    ASSERT_FALSE(bytes.empty()) << expected.name << " is missing";
    // Animations are parsed as GIF; every other kind is parsed as PNG.
    const auto info = expected.kind == SkinKind::Animation ? gifInfo(bytes) : pngInfo(bytes);
    ASSERT_TRUE(info.has_value()) << expected.name << " is not a readable "
                                  << (expected.kind == SkinKind::Animation ? "GIF" : "PNG");
    EXPECT_EQ(info->width, expected.width);
    EXPECT_EQ(info->height, expected.height);
    if (expected.kind == SkinKind::Strip) {
        EXPECT_EQ(info->width % 16, 0) << "image lists cut strips into 16-pixel cells";
    }
    if (expected.kind == SkinKind::Animation) {
        EXPECT_GT(info->frames, 1) << "not animated";
        EXPECT_TRUE(info->loops) << "plays only once";
    }
}

TEST_P(SkinImages, AreCopiedIntoTheProgramFolder) {
    const SkinImageRow& expected = GetParam();
    // A missing copy reads as empty and fails, because the other test requires the source file to
    // be non-empty.
    EXPECT_EQ(readBytes(programFolder() / "skin" / expected.name),
              readBytes(sourceAssets() / "skin" / expected.name));
}

INSTANTIATE_TEST_SUITE_P(Skin, SkinImages, ::testing::ValuesIn(kSkinImages),
                         [](const ::testing::TestParamInfo<SkinImageRow>& param) {
                             // gtest parameter names allow only letters, digits and underscores,
                             // so every other character becomes '_': "a-b.png" becomes a_b_png.
                             std::string name = param.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(ProgramFolder, HoldsTheLanguageFiles) {
    for (const ShippedLanguage& shipped : kShippedLanguages) {
        const char* file = shipped.file;
        // Each shipped file must be in the program folder and match the source byte for byte; an
        // empty copy is reported apart from a differing one.
        const std::string copy = readBytes(programFolder() / "Language" / file);
        EXPECT_FALSE(copy.empty()) << file;
        EXPECT_EQ(copy, readBytes(sourceAssets() / "Language" / file)) << file;
    }
}

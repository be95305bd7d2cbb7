/*
 * Tests how keys are named from key words. A KeyNamer built for the US or German XKB layout names
 * printable keys as that layout prints them, and the keymap-free namer gives fixed names. An
 * unknown scan code and the zero word get an empty name. Further tests check the fallback to US
 * for an unknown layout, that every scan-code-map row has a name, that the process-wide helpers
 * ignore flag bits and also name by usage, and that the system layout is read from the XKB
 * environment variables.
 */
#include "core/keyboard/KeyNamer.h"

#include "ScopedEnv.h"
#include "core/keyboard/ScanCodeMap.h"

#include <gtest/gtest.h>
#include <string>

namespace qx {
namespace {

// Each case gives a test name, the key word, and the expected name under US, German and
// keymap-free naming.
struct NameCase {
    const char* name;
    std::uint32_t keyWord;
    const char* us;
    const char* de;
    const char* fixed;
};

class KeyNameTest : public ::testing::TestWithParam<NameCase> {
protected:
    // Each namer is built on the first call and shared by every parameter case.
    static const KeyNamer& us() {
        static const KeyNamer namer({"us", ""});
        return namer;
    }
    static const KeyNamer& de() {
        static const KeyNamer namer({"de", ""});
        return namer;
    }
};

TEST_P(KeyNameTest, NamesTheKeyInTheLayout) {
    const NameCase& c = GetParam();
    // Without a loaded US keymap the case stops here, rather than reporting every layout name as a
    // mismatch.
    ASSERT_TRUE(us().hasKeymap()) << "XKB data (xkb-data) is missing";
    EXPECT_EQ(us().nameFromKeyWord(c.keyWord), c.us);
    EXPECT_EQ(de().nameFromKeyWord(c.keyWord), c.de);
    EXPECT_EQ(KeyNamer::withoutKeymap().nameFromKeyWord(c.keyWord), c.fixed);
}

// The German column differs only where that layout moves a key: scan code 0x15 prints Z and 0x27
// prints Ö. The last argument names each instantiated case by its name field.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyNameTest,
    ::testing::Values(NameCase{"LetterA", keyWordOf(0x1E), "A", "A", "A"},
                      NameCase{"LetterOnYPlace", keyWordOf(0x15), "Y", "Z", "Y"},
                      NameCase{"Semicolon", keyWordOf(0x27), ";", "Ö", ";"},
                      NameCase{"Digit", keyWordOf(0x02), "1", "1", "1"},
                      NameCase{"LeftCtrl", keyWordOf(0x1D), "Ctrl", "Ctrl", "Ctrl"},
                      NameCase{"RightCtrl", keyWordOf(0x1D, true), "Right Ctrl", "Right Ctrl", "Right Ctrl"},
                      NameCase{"Enter", keyWordOf(0x1C), "Enter", "Enter", "Enter"},
                      NameCase{"Space", keyWordOf(0x39), "Space", "Space", "Space"},
                      NameCase{"Keypad7", keyWordOf(0x47), "Num 7", "Num 7", "Num 7"},
                      NameCase{"KeypadDivide", keyWordOf(0x35, true), "Num /", "Num /", "Num /"},
                      NameCase{"NumLock", keyWordOf(0x45, true), "Num Lock", "Num Lock", "Num Lock"},
                      NameCase{"Pause", keyWordOf(0x45), "Pause", "Pause", "Pause"},
                      NameCase{"Up", keyWordOf(0x48, true), "Up", "Up", "Up"},
                      NameCase{"UnknownScanCode", keyWordOf(0x7F), "", "", ""},
                      NameCase{"ZeroWord", 0, "", "", ""}),
    [](const auto& param) { return std::string(param.param.name); });

// An unknown layout still gives a keymap, and 0x15 is named Y as on US, not Z as on German.
TEST(KeyNamer, UnknownLayoutFallsBackToUs) {
    const KeyNamer namer({"no-such-layout", ""});
    EXPECT_TRUE(namer.hasKeymap());
    EXPECT_EQ(namer.nameFromKeyWord(keyWordOf(0x15)), "Y");
}

TEST(KeyNamer, EveryMappedKeyHasAName) {
    const KeyNamer fixed = KeyNamer::withoutKeymap();
    const KeyNamer us({"us", ""});
    for (const ScanCodeRow& row : scanCodeMap()) {
        EXPECT_FALSE(fixed.nameFromKeyWord(row.keyWord).empty()) << std::hex << row.keyWord;
        EXPECT_FALSE(us.nameFromKeyWord(row.keyWord).empty()) << std::hex << row.keyWord;
    }
}

// The process-wide names follow the user's layout: the test fixes it to US before the first
// name is made.
const test::ScopedEnv kUsLayout("XKB_DEFAULT_LAYOUT", "us");
// A variant left in the environment would otherwise combine with the US layout.
const test::ScopedEnv kNoVariant("XKB_DEFAULT_VARIANT", nullptr);

// 0x001E0000 lacks bit 31, and OR-ing 0x6000FFFF sets bits 29 and 30 and the whole low half. The
// name is still A, the same name usage 0x04 gives.
TEST(KeyNames, SameKeySameNameWhateverTheFlagBits) {
    EXPECT_EQ(keyNameFromKeyWord(keyWordOf(0x1E)), "A");
    EXPECT_EQ(keyNameFromKeyWord(0x001E0000u), "A");
    EXPECT_EQ(keyNameFromKeyWord(keyWordOf(0x1E) | 0x6000FFFFu), "A");
    EXPECT_EQ(keyNameFromUsage(0x04), "A");
}

// Usages 0 and 0x80 have no scan-code row and so no name; 0x53 has one, Num Lock.
TEST(KeyNames, UsageWithoutRowHasNoName) {
    EXPECT_EQ(keyNameFromUsage(0), "");
    EXPECT_EQ(keyNameFromUsage(0x80), "");
    EXPECT_EQ(keyNameFromUsage(0x53), "Num Lock");
}

// Given the lists "fr,us" and "azerty,", only the first entry of each is taken. The inner block
// restores both variables before the second half unsets them.
TEST(KeyNamer, SystemLayoutFollowsTheEnvironment) {
    {
        const test::ScopedEnv layout("XKB_DEFAULT_LAYOUT", "fr,us");
        const test::ScopedEnv variant("XKB_DEFAULT_VARIANT", "azerty,");
        const KeyboardLayout system = KeyNamer::systemLayout();
        EXPECT_EQ(system.layout, "fr");
        EXPECT_EQ(system.variant, "azerty");
    }
    const test::ScopedEnv noLayout("XKB_DEFAULT_LAYOUT", nullptr);
    const test::ScopedEnv noVariant("XKB_DEFAULT_VARIANT", nullptr);
    EXPECT_FALSE(KeyNamer::systemLayout().layout.empty()) << "without the variables a layout is still found";
}

} // namespace
} // namespace qx

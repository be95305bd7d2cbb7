/*
 * Checks the table that maps the word of a key message to a HID usage and back. Lookups by word
 * ignore the bits the cases below vary, and each of the 103 rows must match a hand-kept list of
 * scan code, extended flag and usage. The reverse lookup rebuilds the full word, and
 * modifierPairCode gives one code for each unordered pair of modifiers. Both lookups answer 0
 * where no row matches.
 */
#include "core/keyboard/ScanCodeMap.h"

#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>

namespace qx {
namespace {

// One lookup case: a test name, the word passed to usageFromKeyWord, and the expected usage, where
// 0 means no row.
struct UsageCase {
    const char* name;
    std::uint32_t keyWord;
    std::uint8_t usage;
};

class UsageFromKeyWordTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageFromKeyWordTest, FindsTheFirstRowAgreeingInBits16To27) {
    EXPECT_EQ(usageFromKeyWord(GetParam().keyWord), GetParam().usage);
}

// Each case changes one part of the word. Extended bit 24 separates Num Lock from Pause and keypad
// Enter from Enter. Bit 31, bit 30, the low 16 bits and the Alt context bit 29 do not change the
// match. Bit 25 does change it, so that word finds no row, and neither does an extended 0x5C.
INSTANTIATE_TEST_SUITE_P(
    KeyWords, UsageFromKeyWordTest,
    ::testing::Values(UsageCase{"A", keyWordOf(0x1E), 0x04}, UsageCase{"Grave", keyWordOf(0x29), 0x35},
                      UsageCase{"NumLockIsExtended45", keyWordOf(0x45, true), 0x53},
                      UsageCase{"PauseIsPlain45", keyWordOf(0x45), 0x48},
                      UsageCase{"KeypadEnter", keyWordOf(0x1C, true), 0x58},
                      UsageCase{"Enter", keyWordOf(0x1C), 0x28},
                      UsageCase{"RightAltWithContextBit", 0xA1380000u, 0xE6},
                      UsageCase{"LeftAltWithoutContextBit", keyWordOf(0x38), 0xE2},
                      UsageCase{"RepeatCountAndTransitionIgnored", keyWordOf(0x1E) | 0x4000FFFFu, 0x04},
                      UsageCase{"Bit31Ignored", 0x001E0000u, 0x04},
                      UsageCase{"HookFlagBits25To27Count", keyWordOf(0x1E) | 0x02000000u, 0x00},
                      UsageCase{"RightWindowsHasNoRow", keyWordOf(0x5C, true), 0x00},
                      UsageCase{"ZeroWord", 0x00000000u, 0x00}),
    [](const auto& param) { return std::string(param.param.name); });

// Rows need a nonzero usage, bit 31 set and the low 16 bits clear. Neither usages nor words masked
// with kKeyWordLookupBits may repeat, so at most one row can match a lookup in either direction.
TEST(ScanCodeMap, RowsAreWellFormedAndUsagesAreUnique) {
    std::set<std::uint8_t> usages;
    std::set<std::uint32_t> words;
    for (const ScanCodeRow& row : scanCodeMap()) {
        EXPECT_NE(row.usage, 0);
        EXPECT_NE(row.keyWord & 0x80000000u, 0u);
        EXPECT_EQ(row.keyWord & 0xFFFFu, 0u);
        EXPECT_TRUE(usages.insert(row.usage).second) << int(row.usage);
        EXPECT_TRUE(words.insert(row.keyWord & kKeyWordLookupBits).second) << std::hex << row.keyWord;
    }
    // The map holds exactly the 103 entries of kKnownKeys below.
    EXPECT_EQ(scanCodeMap().size(), 103u);
}

/// The keyboard's keys in the map's order: scan code, extended flag, HID usage.
struct KnownKey {
    std::uint8_t scan;
    bool extended;
    std::uint8_t usage;
};
// The entries are in the map's row order. A scan code appears twice where only the extended flag
// tells two keys apart.
constexpr KnownKey kKnownKeys[] = {
    {0x29, false, 0x35}, {0x02, false, 0x1E}, {0x03, false, 0x1F}, {0x04, false, 0x20}, {0x05, false, 0x21},
    {0x06, false, 0x22}, {0x07, false, 0x23}, {0x08, false, 0x24}, {0x09, false, 0x25}, {0x0A, false, 0x26},
    {0x0B, false, 0x27}, {0x0C, false, 0x2D}, {0x0D, false, 0x2E}, {0x0E, false, 0x2A}, {0x0F, false, 0x2B},
    {0x10, false, 0x14}, {0x11, false, 0x1A}, {0x12, false, 0x08}, {0x13, false, 0x15}, {0x14, false, 0x17},
    {0x15, false, 0x1C}, {0x16, false, 0x18}, {0x17, false, 0x0C}, {0x18, false, 0x12}, {0x19, false, 0x13},
    {0x1A, false, 0x2F}, {0x1B, false, 0x30}, {0x2B, false, 0x31}, {0x3A, false, 0x39}, {0x1E, false, 0x04},
    {0x1F, false, 0x16}, {0x20, false, 0x07}, {0x21, false, 0x09}, {0x22, false, 0x0A}, {0x23, false, 0x0B},
    {0x24, false, 0x0D}, {0x25, false, 0x0E}, {0x26, false, 0x0F}, {0x27, false, 0x33}, {0x28, false, 0x34},
    {0x1C, false, 0x28}, {0x2A, false, 0xE1}, {0x2C, false, 0x1D}, {0x2D, false, 0x1B}, {0x2E, false, 0x06},
    {0x2F, false, 0x19}, {0x30, false, 0x05}, {0x31, false, 0x11}, {0x32, false, 0x10}, {0x33, false, 0x36},
    {0x34, false, 0x37}, {0x35, false, 0x38}, {0x36, false, 0xE5}, {0x52, true, 0x49},  {0x53, true, 0x4C},
    {0x4B, true, 0x50},  {0x47, true, 0x4A},  {0x4F, true, 0x4D},  {0x48, true, 0x52},  {0x50, true, 0x51},
    {0x49, true, 0x4B},  {0x51, true, 0x4E},  {0x4D, true, 0x4F},  {0x45, true, 0x53},  {0x47, false, 0x5F},
    {0x4B, false, 0x5C}, {0x4F, false, 0x59}, {0x35, true, 0x54},  {0x48, false, 0x60}, {0x4C, false, 0x5D},
    {0x50, false, 0x5A}, {0x52, false, 0x62}, {0x37, false, 0x55}, {0x49, false, 0x61}, {0x4D, false, 0x5E},
    {0x51, false, 0x5B}, {0x53, false, 0x63}, {0x4A, false, 0x56}, {0x4E, false, 0x57}, {0x1C, true, 0x58},
    {0x01, false, 0x29}, {0x3B, false, 0x3A}, {0x3C, false, 0x3B}, {0x3D, false, 0x3C}, {0x3E, false, 0x3D},
    {0x3F, false, 0x3E}, {0x40, false, 0x3F}, {0x41, false, 0x40}, {0x42, false, 0x41}, {0x43, false, 0x42},
    {0x44, false, 0x43}, {0x57, false, 0x44}, {0x58, false, 0x45}, {0x37, true, 0x46},  {0x46, false, 0x47},
    {0x45, false, 0x48}, {0x1D, false, 0xE0}, {0x5B, true, 0xE3},  {0x38, false, 0xE2}, {0x39, false, 0x2C},
    {0x38, true, 0xE6},  {0x5D, true, 0x65},  {0x1D, true, 0xE4}};

// Row i must equal entry i, and both lookups must go between the usage and the full word, bits 24
// and 29 included.
TEST(ScanCodeMap, EveryKeyOfTheKeyboardMapsToItsUsageAndBack) {
    ASSERT_EQ(scanCodeMap().size(), std::size(kKnownKeys));
    for (std::size_t i = 0; i < std::size(kKnownKeys); ++i) {
        const KnownKey& key = kKnownKeys[i];
        // The word of a key message: bit 31, the scan code in bits 16..23, the extended flag in
        // bit 24, and the Alt context bit 29 for the two Alt keys.
        const std::uint32_t word = 0x80000000u | std::uint32_t{key.scan} << 16 |
                                   (key.extended ? 1u << 24 : 0u) | (key.scan == 0x38 ? 1u << 29 : 0u);
        SCOPED_TRACE(::testing::Message() << "row " << i << ", word " << std::hex << word);
        // Scan 0x38 without the extended flag gives 0x80000000 | 0x00380000 | 0x20000000 =
        // 0xA0380000. Scan 0x53 with the flag gives 0x80000000 | 0x00530000 | 0x01000000 =
        // 0x81530000. These are the two words checked in the next test.
        EXPECT_EQ(scanCodeMap()[i].keyWord, word);
        EXPECT_EQ(scanCodeMap()[i].usage, key.usage);
        EXPECT_EQ(usageFromKeyWord(word), key.usage);
        EXPECT_EQ(keyWordFromUsage(key.usage), word);
    }
}

// Usages 0 and 0x80 have no row and give word 0.
TEST(ScanCodeMap, KeyWordFromUsageMatchesNoEndRow) {
    EXPECT_EQ(keyWordFromUsage(0), 0u);
    EXPECT_EQ(keyWordFromUsage(0x80), 0u);
    EXPECT_EQ(keyWordFromUsage(0xE2), 0xA0380000u) << "left Alt carries the Alt context bit";
    EXPECT_EQ(keyWordFromUsage(0x4C), 0x81530000u);
}

struct PairCase {
    std::uint32_t first;
    std::uint32_t second;
    std::uint8_t code;
};

class ModifierPairTest : public ::testing::TestWithParam<PairCase> {};

// Each pair is tried both ways round, so the code must not depend on which modifier comes first.
TEST_P(ModifierPairTest, IgnoresOrder) {
    const PairCase& c = GetParam();
    EXPECT_EQ(modifierPairCode(c.first, c.second), c.code);
    EXPECT_EQ(modifierPairCode(c.second, c.first), c.code);
}

// Each of the six pairs of the four modifier groups gets its own code from 211 to 216, and left
// and right Win give the same code. A repeated modifier, both Win keys together, a key that is not
// a modifier, or zeros give 0.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ModifierPairTest,
    ::testing::Values(PairCase{kVkControl, kVkAlt, 211}, PairCase{kVkControl, kVkShift, 212},
                      PairCase{kVkControl, kVkLeftWin, 213}, PairCase{kVkControl, kVkRightWin, 213},
                      PairCase{kVkLeftWin, kVkShift, 214}, PairCase{kVkRightWin, kVkShift, 214},
                      PairCase{kVkLeftWin, kVkAlt, 215}, PairCase{kVkShift, kVkAlt, 216},
                      PairCase{kVkControl, kVkControl, 0}, PairCase{kVkLeftWin, kVkRightWin, 0},
                      PairCase{kVkControl, 'A', 0}, PairCase{0, 0, 0}));

} // namespace
} // namespace qx

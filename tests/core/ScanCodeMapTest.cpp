#include "keyboard/ScanCodeMap.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace qx {
namespace {

struct UsageCase {
    const char* name;
    std::uint32_t keyWord;
    std::uint8_t usage;
};

class UsageFromKeyWordTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageFromKeyWordTest, FindsTheFirstRowAgreeingInBits16To27) {
    EXPECT_EQ(usageFromKeyWord(GetParam().keyWord), GetParam().usage);
}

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

TEST(ScanCodeMap, EveryRowRoundTripsAndUsagesAreUnique) {
    std::set<std::uint8_t> usages;
    std::set<std::uint32_t> words;
    for (const ScanCodeRow& row : scanCodeMap()) {
        EXPECT_NE(row.usage, 0);
        EXPECT_NE(row.keyWord & 0x80000000u, 0u);
        EXPECT_EQ(row.keyWord & 0xFFFFu, 0u);
        EXPECT_TRUE(usages.insert(row.usage).second) << int(row.usage);
        EXPECT_TRUE(words.insert(row.keyWord & kKeyWordMask).second) << std::hex << row.keyWord;
        EXPECT_EQ(usageFromKeyWord(row.keyWord), row.usage);
        EXPECT_EQ(keyWordFromUsage(row.usage), row.keyWord);
    }
    EXPECT_EQ(scanCodeMap().size(), 103u);
}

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

TEST_P(ModifierPairTest, IgnoresOrder) {
    const PairCase& c = GetParam();
    EXPECT_EQ(modifierPairCode(c.first, c.second), c.code);
    EXPECT_EQ(modifierPairCode(c.second, c.first), c.code);
}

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

/*
 * Tests the codec between a stored 16-bit key assignment word and a decoded KeyFunction. A
 * hand-written table of words, each with its kind, usages, modifier pair, macro slot and
 * multimedia row, is decoded and compared field by field. Every table word, and then every word
 * from 0 to 0xFFFF, must encode back to itself. A second table checks the words the encoder makes
 * from functions built by the KeyFunction factory methods.
 */
#include "core/profile/KeyFunctionCodec.h"

#include <gtest/gtest.h>
#include <ios>
#include <vector>

namespace qx {
namespace {

using Kind = KeyFunctionKind;

/// A stored word and what it means, written out by hand.
struct Meaning {
    KeyAssignment word;
    Kind kind;
    std::vector<std::uint8_t> usages; ///< Key and Combination, in pressed order
    // The 0 and the two -1 defaults are what decoding gives for a word with no modifier pair, no
    // macro slot or no multimedia row.
    std::uint8_t pair = 0;
    int slot = -1;
    int multimediaRow = -1;
    const char* what;
};

const Meaning kMeanings[] = {
    {0x0000, Kind::Own, {}, 0, -1, -1, "the key's own function"},
    {0x0004, Kind::Key, {0x04}, 0, -1, -1, "A"},
    {0x04E0, Kind::Combination, {0xE0, 0x04}, 0, -1, -1, "Ctrl + A"},
    {0x4CD3, Kind::Combination, {0xE0, 0xE2, 0x4C}, 211, -1, -1, "Ctrl+Alt + Delete: the first pair code"},
    {0x04D4, Kind::Combination, {0xE0, 0xE1, 0x04}, 212, -1, -1, "Ctrl+Shift + A"},
    {0x2BD6, Kind::Combination, {0xE3, 0xE1, 0x2B}, 214, -1, -1, "Win+Shift + Tab"},
    {0x04D8, Kind::Combination, {0xE1, 0xE2, 0x04}, 216, -1, -1, "Shift+Alt + A: the last pair code"},
    {0x00D3, Kind::Combination, {0xE0, 0xE2}, 211, -1, -1, "a pair code alone"},
    {0x00D2, Kind::Key, {0xD2}, 0, -1, -1, "210, below the pair codes"},
    {0x00D9, Kind::Key, {0xD9}, 0, -1, -1, "217, above the pair codes"},
    {0xD300, Kind::Combination, {0x00, 0xD3}, 0, -1, -1, "a pair code in the high byte is a usage"},
    {0x0081, Kind::Macro, {}, 0, 0, -1, "the first macro slot"},
    {0x0085, Kind::Macro, {}, 0, 4, -1, "the last macro slot"},
    {0x0080, Kind::MacroNoSlot, {}, 0, -1, -1, "a macro without a slot"},
    {0x0086, Kind::Key, {0x86}, 0, -1, -1, "one past the last slot"},
    {0x0181, Kind::Combination, {0x81, 0x01}, 0, -1, -1, "a slot code with a high byte"},
    {0x00FC, Kind::Multimedia, {}, 0, -1, 0, "media player, the dialog's first row"},
    {0x00F6, Kind::Multimedia, {}, 0, -1, 6, "volume up"},
    {0x00F3, Kind::Multimedia, {}, 0, -1, 11, "my computer, the lowest multimedia code"},
    {0x00FE, Kind::Multimedia, {}, 0, -1, 9, "calculator, the highest multimedia code"},
    {0x04F6, Kind::Combination, {0xF6, 0x04}, 0, -1, -1, "a multimedia code with a high byte"},
    {0x00F2, Kind::Key, {0xF2}, 0, -1, -1, "below the multimedia codes"},
    {0x00FF, Kind::Key, {0xFF}, 0, -1, -1, "above the multimedia codes"},
};

TEST(KeyFunctionCodec, DecodesEveryKindOfStoredWord) {
    for (const Meaning& m : kMeanings) {
        SCOPED_TRACE(m.what);
        const KeyFunction f = decodeKeyFunction(m.word);
        EXPECT_EQ(f.kind, m.kind);
        // Only the first usageCount entries of the fixed usages array are compared; entries past
        // the count are ignored.
        EXPECT_EQ(std::vector<std::uint8_t>(f.usages.begin(), f.usages.begin() + f.usageCount), m.usages);
        EXPECT_EQ(f.modifierPair, m.pair);
        EXPECT_EQ(f.macroSlot, m.slot);
        EXPECT_EQ(f.multimediaRow, m.multimediaRow);
    }
}

TEST(KeyFunctionCodec, EveryStoredWordGoesBackUnchanged) {
    for (const Meaning& m : kMeanings) {
        EXPECT_EQ(encodeKeyFunction(decodeKeyFunction(m.word)), m.word)
            << std::hex << m.word << ' ' << m.what;
    }
    // Every word, the ones no front end writes included: a foreign file keeps its bytes.
    for (unsigned word = 0; word <= 0xFFFF; ++word) {
        const auto stored = static_cast<KeyAssignment>(word);
        // ASSERT stops at the first word that fails, so a broken codec reports one word rather
        // than thousands.
        ASSERT_EQ(encodeKeyFunction(decodeKeyFunction(stored)), stored) << std::hex << word;
    }
}

TEST(KeyFunctionCodec, EncodesWhatTheFrontEndsAskFor) {
    struct Case {
        KeyFunction function;
        KeyAssignment word;
        const char* what;
    };
    // Rows outside the multimedia list (12 or -1) encode as 0x0000, the own-function word.
    // pairWithKey with pair 0 puts the key over a zero low byte, so key 0x04 gives 0x0400.
    const Case cases[] = {
        {KeyFunction{}, 0x0000, "own function"},
        {KeyFunction::key(0x29), 0x0029, "Escape"},
        {KeyFunction::combination(0xE0, 0x05), 0x05E0, "Ctrl + B"},
        {KeyFunction::pairWithKey(211, 0x4C), 0x4CD3, "Ctrl+Alt + Delete"},
        {KeyFunction::pairWithKey(216, 0x2B), 0x2BD8, "Shift+Alt + Tab"},
        {KeyFunction::pairWithKey(0, 0x04), 0x0400, "no pair: the key goes to the high byte alone"},
        {KeyFunction::macro(0), 0x0081, "slot 1"},
        {KeyFunction::macro(4), 0x0085, "slot 5"},
        {KeyFunction::multimedia(5), 0x00F5, "mute"},
        {KeyFunction::multimedia(12), 0x0000, "a row past the list"},
        {KeyFunction::multimedia(-1), 0x0000, "no row"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encodeKeyFunction(c.function), c.word) << c.what;
    }
}

} // namespace
} // namespace qx

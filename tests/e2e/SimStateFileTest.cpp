// The state file between the simulated keyboard's host and the tests: what is written is read
// back whole, and a file caught half-written or damaged reads as no state at all.

#include "SimStateFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

namespace qxsim {
namespace {

// Every field is nonzero and differs from its neighbours: slot 1 is all 0x11, slot 2 all 0x22,
// with length bytes 126, 125 and on, so swapped or shifted slots would not compare equal.
SimSnapshot busySnapshot() {
    SimSnapshot s;
    s.reports = 17;
    s.state.resetCount = 2;
    s.state.keyTable = {0x00, 0x04, 0xFF, 0x80};
    for (size_t slot = 0; slot < SimKeyboardState::kMacroSlots; ++slot) {
        s.state.macroSlots[slot].fill(static_cast<uint8_t>(0x11 * (slot + 1)));
        s.state.macroSlotLengthBytes[slot] = static_cast<uint8_t>(126 - slot);
    }
    s.state.lightBlock = {3, 2, 1, 255};
    s.state.lightLengthByte = 7;
    s.state.gameColours.assign(506, 0xA5);
    return s;
}

void expectSame(const SimSnapshot& a, const SimSnapshot& b) {
    EXPECT_EQ(a.reports, b.reports);
    EXPECT_EQ(a.state.resetCount, b.state.resetCount);
    EXPECT_EQ(a.state.keyTable, b.state.keyTable);
    EXPECT_EQ(a.state.macroSlots, b.state.macroSlots);
    EXPECT_EQ(a.state.macroSlotLengthBytes, b.state.macroSlotLengthBytes);
    EXPECT_EQ(a.state.lightBlock, b.state.lightBlock);
    EXPECT_EQ(a.state.lightLengthByte, b.state.lightLengthByte);
    EXPECT_EQ(a.state.gameColours, b.state.gameColours);
}

TEST(SimStateFile, WhatIsWrittenIsReadBack) {
    const qx::test::TempFolder folder("simstate");
    // The default snapshot checks that empty tables written as "-" come back empty.
    for (const SimSnapshot& written : {SimSnapshot{}, busySnapshot()}) {
        ASSERT_TRUE(writeSnapshot(folder / "state.txt", written));
        const auto read = readSnapshot(folder / "state.txt");
        ASSERT_TRUE(read);
        expectSame(*read, written);
    }
}

TEST(SimStateFile, DamagedTextIsNoState) {
    const std::string whole = formatSnapshot(busySnapshot());
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"cut after the key table", whole.substr(0, whole.find("slot1"))},
        {"cut inside the game colours", whole.substr(0, whole.size() - 5)},
        {"odd number of hex digits",
         [&] {
             std::string t = whole;
             // The key table's 8 digits become 9, which fromHex refuses for its odd length.
             t.insert(t.find("keys ") + 5, "0");
             return t;
         }()},
        {"not hex",
         [&] {
             std::string t = whole;
             // Past "light " come the length byte 7 and a space, so the eighth character is the
             // light block's first hex digit.
             t[t.find("light ") + 8] = 'g';
             return t;
         }()},
        {"another format", "qxsim-state 2" + whole.substr(whole.find('\n'))},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(parseSnapshot(c.text)) << c.what;
    }
    // A file that does not exist reads as no state rather than failing.
    EXPECT_FALSE(readSnapshot("/nonexistent/state.txt"));
}

} // namespace
} // namespace qxsim

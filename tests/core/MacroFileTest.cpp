/*
 * Checks the macro file format through readMacroFile and writeMacroFile, and the three-byte events
 * built by delayEvent and eventFromKey. Reads use files of patterned bytes, so each expected
 * header field and event follows from its offset. Writes are compared byte for byte or read back,
 * or must leave an existing file as it was when they fail or have no events.
 */
#include "core/macro/MacroFile.h"

#include "FileSizeLimit.h"
#include "TempFolder.h"
#include "core/keyboard/ScanCodeMap.h"

#include <gtest/gtest.h>
#include <string>

namespace qx {
namespace {

using test::TempFolder;
using Bytes = std::vector<std::uint8_t>;

// Joins the three bytes of every event in order, so the events can be compared with one slice of
// the file.
Bytes eventBytes(const Macro& macro) {
    Bytes out;
    for (const MacroEvent& e : macro.events) {
        const auto b = e.bytes();
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

// Byte i is the low byte of i * 7 + 3, so neighbouring bytes differ and a read from the wrong
// offset shows: byte 0 is 0x03, byte 1 is 0x0A, byte 4 is 0x1F.
Bytes patterned(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    return bytes;
}

/// A file of `fileSize` patterned bytes (03 0A 11 18 1F 26 2D 34 ...) and what its header reads as,
/// little-endian: the loop mode from bytes 0..3, the count from 4..5, the spare word from 6..7.
struct ReadCase {
    const char* name;
    std::size_t fileSize;
    std::size_t events;
    std::uint32_t loopMode;
    unsigned loopCount;
    unsigned reserved;
};

class MacroReadTest : public ::testing::TestWithParam<ReadCase> {
protected:
    TempFolder folder;
};

// Events are compared with the file from offset 8 on, three bytes each. 'Huge' is one MiB and
// still yields only 80.
TEST_P(MacroReadTest, ReadsHeaderBytesAndWholeRecordsUpToEighty) {
    const ReadCase& c = GetParam();
    const Bytes content = patterned(c.fileSize);
    test::writeAll(folder / "m.qx", content);

    Macro macro;
    // Events left over from before the read would make the count wrong.
    macro.events.assign(5, delayEvent(1)); // must not survive the read
    ASSERT_TRUE(readMacroFile(folder / "m.qx", macro));

    EXPECT_EQ(static_cast<std::uint32_t>(macro.loopMode), c.loopMode);
    EXPECT_EQ(macro.loopCount, c.loopCount);
    EXPECT_EQ(macro.reserved, c.reserved);
    ASSERT_EQ(macro.events.size(), c.events);
    if (c.events > 0) {
        EXPECT_EQ(eventBytes(macro),
                  Bytes(content.begin() + 8, content.begin() + 8 + 3 * static_cast<long>(c.events)));
    }
}

// PartOfHeader has 5 bytes: the loop mode comes whole from bytes 0..3, the count only from byte 4
// (0x1F), and the spare word stays 0. TrailingBytes has 16 bytes: 8 of header, two records, and 2
// bytes too few for a third, which are dropped.
INSTANTIATE_TEST_SUITE_P(
    Lengths, MacroReadTest,
    ::testing::Values(ReadCase{"Empty", 0, 0, 0, 0, 0}, ReadCase{"PartOfHeader", 5, 0, 0x18110A03, 0x1F, 0},
                      ReadCase{"HeaderOnly", 8, 0, 0x18110A03, 0x261F, 0x342D},
                      ReadCase{"TrailingBytes", 8 + 3 * 2 + 2, 2, 0x18110A03, 0x261F, 0x342D},
                      ReadCase{"Eighty", 8 + 3 * 80, 80, 0x18110A03, 0x261F, 0x342D},
                      ReadCase{"Hundred", 8 + 3 * 100, 80, 0x18110A03, 0x261F, 0x342D},
                      ReadCase{"Huge", 1 << 20, 80, 0x18110A03, 0x261F, 0x342D}),
    [](const auto& param) { return std::string(param.param.name); });

// A missing file gives false and resets the macro to its default, events included.
TEST(MacroFile, MissingFileReadsAsEmptyMacro) {
    TempFolder folder;
    Macro macro{MacroLoopMode::Count, 3, 0, {delayEvent(5)}};
    EXPECT_FALSE(readMacroFile(folder / "absent.qx", macro));
    EXPECT_EQ(macro, Macro{});
}

// The expected bytes are the loop mode as four little-endian bytes, the count 3 as 03 00 and a
// zero spare word. Then come press, delay 300 (00 01 2C) and release.
TEST(MacroFile, WritesTheDocumentedExampleByteForByte) {
    TempFolder folder;
    const Macro macro{
        MacroLoopMode::Count,
        3,
        0,
        {eventFromKey(keyWordOf(0x1E), true), delayEvent(300), eventFromKey(keyWordOf(0x1E), false)}};
    ASSERT_TRUE(writeMacroFile(macro, folder / "a.qx"));
    EXPECT_EQ(test::readAll(folder / "a.qx"),
              (Bytes{0x01, 0, 0, 0, 0x03, 0, 0, 0, 0x04, 0x80, 0x00, 0x00, 0x01, 0x2C, 0x04, 0x00, 0x00}));
}

// A loop mode outside the named values, and all 16 bits of the count and the spare word, must come
// back unchanged. 80 events give 8 + 240 = 248 bytes.
TEST(MacroFile, SaveThenReadGivesTheSameMacro) {
    TempFolder folder;
    Macro macro{static_cast<MacroLoopMode>(0xA1B2C3D4), 65535, 0x0102, {}};
    for (int i = 0; i < 80; ++i) {
        macro.events.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(0xFF - i), 0x55});
    }
    ASSERT_TRUE(writeMacroFile(macro, folder / "m.qx"));
    EXPECT_EQ(std::filesystem::file_size(folder / "m.qx"), 8u + 3 * 80);
    Macro back;
    ASSERT_TRUE(readMacroFile(folder / "m.qx", back));
    EXPECT_EQ(back, macro);
}

// With no events, writing fails without touching an existing file and without creating a new one.
TEST(MacroFile, SavingWithoutEventsLeavesTheFileAlone) {
    TempFolder folder;
    const Bytes old = {1, 0, 0, 0, 2, 0, 0, 0, 4, 0x80, 0};
    test::writeAll(folder / "m.qx", old);
    EXPECT_FALSE(writeMacroFile(Macro{MacroLoopMode::Count, 1, 0, {}}, folder / "m.qx"));
    EXPECT_EQ(test::readAll(folder / "m.qx"), old);

    EXPECT_FALSE(writeMacroFile(Macro{}, folder / "new.qx"));
    EXPECT_FALSE(std::filesystem::exists(folder / "new.qx"));
}

// 2000 events make 6008 bytes, past the 1024-byte limit, so the write fails and the old content
// must remain. The limit ends with its scope, before the file is read back.
TEST(MacroFile, FailedSaveKeepsTheOldFile) {
    TempFolder folder;
    const Bytes old = {1, 0, 0, 0, 2, 0, 0, 0, 4, 0x80, 0};
    test::writeAll(folder / "m.qx", old);
    Macro big{MacroLoopMode::Count, 1, 0, std::vector<MacroEvent>(2000, delayEvent(1))};
    {
        test::FileSizeLimit diskFull(1024);
        EXPECT_FALSE(writeMacroFile(big, folder / "m.qx"));
    }
    EXPECT_EQ(test::readAll(folder / "m.qx"), old);
    EXPECT_FALSE(writeMacroFile(big, folder / "missing-folder" / "m.qx"));
}

struct DelayCase {
    std::uint32_t ms;
    std::array<std::uint8_t, 3> bytes;
    std::uint16_t delay;
};

class DelayEventTest : public ::testing::TestWithParam<DelayCase> {};

// Only bits 0..14 survive: 32768 is 0x8000 and gives 0, and 65545 is 0x10009 and gives 9. The
// first byte is 0, and the other two hold the delay, high byte first.
TEST_P(DelayEventTest, KeepsTheLowFifteenBits) {
    const DelayCase& c = GetParam();
    const MacroEvent e = delayEvent(c.ms);
    EXPECT_EQ(e.bytes(), c.bytes);
    EXPECT_EQ(e.delay(), c.delay);
    EXPECT_TRUE(e.isDelay());
    EXPECT_FALSE(e.pressed());
}

INSTANTIATE_TEST_SUITE_P(Values, DelayEventTest,
                         ::testing::Values(DelayCase{300, {0x00, 0x01, 0x2C}, 300},
                                           DelayCase{32767, {0x00, 0x7F, 0xFF}, 32767},
                                           DelayCase{32768, {0x00, 0x00, 0x00}, 0},
                                           DelayCase{65535 + 10, {0x00, 0x00, 0x09}, 9}));

// A key event's first byte is the usage. Its second byte is 0x80 when pressed and 0x00 when
// released.
TEST(MacroEvents, KeyEventsCarryUsageAndDirection) {
    EXPECT_EQ(eventFromKey(keyWordOf(0x1E), true).bytes(), (std::array<std::uint8_t, 3>{0x04, 0x80, 0x00}));
    EXPECT_EQ(eventFromKey(keyWordOf(0x1E), false).bytes(), (std::array<std::uint8_t, 3>{0x04, 0x00, 0x00}));
    // bit 31 is set before the lookup, and the hook's other flag bits do not matter
    EXPECT_EQ(eventFromKey(0x001E0000u | 0x20000000u, true).usage, 0x04);
    EXPECT_EQ(eventFromKey(keyWordOf(0x5C, true), true).usage, 0) << "right Windows key has no row";
    EXPECT_TRUE(eventFromKey(keyWordOf(0x1E), true).pressed());
    EXPECT_FALSE(eventFromKey(keyWordOf(0x1E), true).isDelay());
}

} // namespace
} // namespace qx

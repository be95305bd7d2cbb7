/*
 * Tests for the profile store: where each field lands in the file, how reads of missing, short,
 * exact and long files fill memory, and how a failed write, a folder or a link in the file's place
 * are handled. They also cover profile selection, the light values in effect, macro slot binding,
 * key assignment through ProfileEditor, and game presets. Each fixture test gets a fresh temporary
 * folder and a store whose file lives in it. Tests change store.current() or store.record(n) in
 * memory, call writeStore() or an editor method, and then compare the raw bytes that test::readAll
 * returns.
 */
#include "core/profile/ProfileStore.h"

#include "FileSizeLimit.h"
#include "TempFolder.h"
#include "core/keyboard/KeyTable.h"
#include "core/keyboard/ScanCodeMap.h"
#include "core/profile/GamePresetList.h"
#include "core/profile/ProfileEditor.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace qx {
namespace {

/// A key's new function through the editor both front ends use: true when the store was written.
bool assignAndWrite(ProfileStore& store, int key, const KeyFunctionResult& result) {
    // A new editor is built on each call and only its written flag is returned. So a key the
    // editor rejects reads as false here, as AssignRejectsKeysOutsideTheRecord relies on.
    return ProfileEditor(store).assignKey(key, result).written;
}

using test::TempFolder;

// The offset checks take record r to start at r * kRecordSize. The file is therefore records laid
// back to back with nothing before them.
constexpr std::size_t kRecordSize = sizeof(ProfileConfig);

// Copies four bytes in host order. memcpy is used instead of a pointer cast because offsets such
// as base + 1580 need not be aligned for a uint32_t.
std::uint32_t word32At(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

class ProfileStoreTest : public ::testing::Test {
protected:
    // Declared before store on purpose: members are built in declaration order, so the folder
    // exists when store's initializer asks for its path.
    TempFolder folder;
    ProfileStore store{ProfileStore::fileIn(folder.path())};

    KeyFunctionResult macroResult(const std::string& path) {
        KeyFunctionResult result;
        result.mode = KeyFunctionMode::Macro;
        result.macroPath = path;
        return result;
    }
    /// A combination as the dialog captures it: (virtual-key code, key word) per key.
    static KeyFunctionResult comboResult(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& keys) {
        KeyFunctionResult result;
        result.mode = KeyFunctionMode::Combination;
        for (const auto& [virtualKey, keyWord] : keys) {
            result.virtualKeys[static_cast<std::size_t>(result.keyCount)] = virtualKey;
            result.keyData[static_cast<std::size_t>(result.keyCount)] = keyWord;
            ++result.keyCount;
        }
        return result;
    }
};

// Key 97's two-byte assignment sits at 97 * 2 = 194 with its low byte first. Macro slots start at
// 252 and are 264 bytes each, so slot 4's code is at 252 + 1056 = 1308 and its path starts four
// bytes later. Key colours start at 1652, so key 127 is at 1652 + 508 = 2160.
TEST_F(ProfileStoreTest, FieldsSitAtTheirFileOffsets) {
    ASSERT_TRUE(store.selectProfile(2));
    ProfileConfig& rec = store.current();
    rec.keys[97] = 0x1234;
    rec.macroSlots[4].code = 133;
    rec.macroSlots[4].path[0] = 'x';
    rec.light.gamePreset = 3;
    rec.light.speed = 3;
    rec.light.lightColor = 0x00112233;
    rec.light.brightness = 4;
    rec.light.colorIndex = 5;
    rec.keyColors[127] = 0x00ABCDEF;
    ASSERT_TRUE(store.writeStore());

    const auto bytes = test::readAll(store.file());
    // The whole file is always written, not just record 2, so its size is the full 26640 bytes.
    ASSERT_EQ(bytes.size(), 26640u);
    const std::size_t base = 2 * kRecordSize;
    EXPECT_EQ(bytes[base + 194], 0x34);
    EXPECT_EQ(bytes[base + 195], 0x12);
    EXPECT_EQ(word32At(bytes, base + 252 + 4 * 264), 133u);
    EXPECT_EQ(bytes[base + 252 + 4 * 264 + 4], 'x');
    EXPECT_EQ(word32At(bytes, base + 1604), 3u);
    EXPECT_EQ(word32At(bytes, base + 1652 + 127 * 4), 0x00ABCDEFu);
    EXPECT_EQ(word32At(bytes, base + 1576), 3u);
    EXPECT_EQ(word32At(bytes, base + 1580), 0x00112233u);
    EXPECT_EQ(word32At(bytes, base + 1584), 4u);
    EXPECT_EQ(word32At(bytes, base + 1600), 5u);
}

struct ReadCase {
    const char* name;
    long fileSize; // -1: no file
    StoreReadResult expected;
};

class StoreReadTest : public ProfileStoreTest, public ::testing::WithParamInterface<ReadCase> {};

// The fill i % 251 + 1 is never zero, so every byte taken from the file differs from the zeros
// that fill the rest. Its period of 251 does not divide the record size, so a record read at the
// wrong offset also shows. Record 3's key 0 is dirtied first to prove the read clears memory it
// does not overwrite.
TEST_P(StoreReadTest, TakesWhatTheFileHoldsAndZeroesTheRest) {
    const ReadCase& c = GetParam();
    std::vector<std::uint8_t> content;
    if (c.fileSize >= 0) {
        content.resize(static_cast<std::size_t>(c.fileSize));
        for (std::size_t i = 0; i < content.size(); ++i) {
            content[i] = static_cast<std::uint8_t>(i % 251 + 1);
        }
        test::writeAll(store.file(), content);
    }
    store.record(3).keys[0] = 0xFFFF; // must not survive the read

    EXPECT_EQ(store.readStore(), c.expected);
    for (int r = 0; r < ProfileStore::kRecordCount; ++r) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&store.record(r));
        for (std::size_t i = 0; i < kRecordSize; ++i) {
            const std::size_t offset = static_cast<std::size_t>(r) * kRecordSize + i;
            const std::uint8_t want = offset < content.size() ? content[offset] : 0;
            ASSERT_EQ(bytes[i], want) << "record " << r << " byte " << i;
        }
    }
    // After every kind of read, including the oversized one, a write gives a file of exactly 26640
    // bytes.
    ASSERT_TRUE(store.writeStore());
    EXPECT_EQ(std::filesystem::file_size(store.file()), 26640u);
}

// Both the empty file and the 3000-byte file count as Short. A 30000-byte file is Oversized, and
// only its first 26640 bytes reach memory.
INSTANTIATE_TEST_SUITE_P(Sizes, StoreReadTest,
                         ::testing::Values(ReadCase{"NoFile", -1, StoreReadResult::Missing},
                                           ReadCase{"Empty", 0, StoreReadResult::Short},
                                           ReadCase{"Short", 3000, StoreReadResult::Short},
                                           ReadCase{"Exact", 26640, StoreReadResult::Complete},
                                           ReadCase{"Longer", 30000, StoreReadResult::Oversized}),
                         [](const auto& param) { return std::string(param.param.name); });

// The 4096-byte limit lies below the full file size, so the write fails part-way. The old file
// must come back byte for byte. The folder must then hold only that file, so whatever the write
// made on the side is gone.
TEST_F(ProfileStoreTest, FailedWriteKeepsTheOldFileWhole) {
    store.current().keys[0] = 0x0004;
    ASSERT_TRUE(store.writeStore());
    const auto before = test::readAll(store.file());

    store.current().keys[0] = 0x0005;
    {
        test::FileSizeLimit diskFull(4096);
        EXPECT_FALSE(store.writeStore());
    }
    EXPECT_EQ(test::readAll(store.file()), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1)
        << "temporary left behind";
    EXPECT_EQ(store.current().keys[0], 0x0005) << "memory keeps the change";
}

// A folder standing where the file belongs gives NotAFile on read and a refused write. The folder
// itself is left in place.
TEST_F(ProfileStoreTest, FolderInPlaceOfTheFileIsNotReadAndIsNotReplaced) {
    std::filesystem::create_directory(store.file());
    EXPECT_EQ(store.readStore(), StoreReadResult::NotAFile);
    EXPECT_FALSE(store.writeStore());
    EXPECT_TRUE(std::filesystem::is_directory(store.file()));
}

TEST_F(ProfileStoreTest, WriteIntoMissingFolderFails) {
    // The parent folder is never created, so the write must fail rather than build the path.
    ProfileStore elsewhere(folder / "no-such-folder" / ProfileStore::kFileName);
    EXPECT_FALSE(elsewhere.writeStore());
}

// The link stays a link and its target receives the full 26640 bytes. The target's owner-only
// permissions survive the write.
TEST_F(ProfileStoreTest, WriteFollowsLinkAndKeepsMode) {
    const auto real = folder / "real.dll";
    test::writeAll(real, {1, 2, 3});
    std::filesystem::permissions(real,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::create_symlink(real, store.file());

    ASSERT_TRUE(store.writeStore());
    EXPECT_TRUE(std::filesystem::is_symlink(store.file()));
    EXPECT_EQ(std::filesystem::file_size(real), 26640u);
    EXPECT_EQ(std::filesystem::status(real).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// readStore on a missing file zeroes every record first, so the values set on record 3 afterwards
// are the only non-zero bytes in it.
TEST_F(ProfileStoreTest, SelectionKeepsTheRecordAsStoredAndRejectsOtherProfiles) {
    EXPECT_EQ(store.readStore(), StoreReadResult::Missing);
    LightSettings& stored = store.record(3).light;
    stored.lampMode = 3;
    stored.speed = 4;
    stored.lightColor = 0xFFFF00;
    stored.brightness = 1;
    stored.colorIndex = 3;
    const ProfileConfig before = store.record(3);
    ASSERT_TRUE(store.selectProfile(3));
    EXPECT_EQ(store.currentProfile(), 3);
    EXPECT_EQ(std::memcmp(&store.current(), &before, sizeof before), 0);
    ASSERT_TRUE(store.selectProfile(1));
    EXPECT_EQ(store.current().light.speed, 0) << "an untouched record stays zero";
    EXPECT_FALSE(std::filesystem::exists(store.file())) << "selection writes nothing";

    // Numbers 0, 4, -1 and 10 are all refused, and the profile chosen before stays current after
    // each refusal.
    for (int profile : {0, 4, -1, 10}) {
        EXPECT_FALSE(store.selectProfile(profile)) << profile;
        EXPECT_EQ(store.currentProfile(), 1);
    }
}

// The stored lamp mode, speed, brightness and colour number come first. After them come the row's
// mode and the speed, brightness and colour that should be shown.
struct InEffectCase {
    const char* what;
    std::int32_t lampMode, speed, brightness, colorIndex;
    int row, shownSpeed, shownBrightness, shownColour;
};

// Traces: "above the ranges" stores speed 5 and colour 7 under row 3, which shows speed 2 and
// colour 1, that row's defaults. Mode 4 has no speed, so 255 is shown whatever was stored. A lamp
// mode of 19 or INT32_MIN falls back to row 0, yet an in-range speed of 4 still stands.
TEST(LightInEffect, StoredValuesInRangeStandAndOthersTakeTheRowsDefault) {
    const InEffectCase cases[] = {
        {"untouched record", 0, 0, 0, 0, 0, 2, 2, 255},
        {"breathing, slowest, dimmest, cyan", 3, 1, 1, 3, 3, 1, 1, 3},
        {"breathing, fastest, brightest, white", 3, 4, 4, 6, 3, 4, 4, 6},
        {"red is colour number 0", 7, 2, 3, 0, 7, 2, 3, 0},
        {"above the ranges", 3, 5, 5, 7, 3, 2, 2, 1},
        {"below the ranges", 3, -1, -2, -1, 3, 2, 2, 1},
        {"mode without speed", 4, 3, 3, 2, 4, 255, 3, 2},
        {"mode without colour", 1, 1, 4, 3, 1, 1, 4, 255},
        {"lamp mode past the list", 19, 4, 4, 2, 0, 4, 4, 255},
        {"lamp mode negative", INT32_MIN, 0, 0, 0, 0, 2, 2, 255},
    };
    for (const InEffectCase& c : cases) {
        LightSettings stored{};
        stored.lampMode = c.lampMode;
        stored.speed = c.speed;
        stored.brightness = c.brightness;
        stored.colorIndex = c.colorIndex;
        const LightInEffect shown = lightInEffect(stored);
        ASSERT_NE(shown.row, nullptr) << c.what;
        EXPECT_EQ(shown.row->mode, c.row) << c.what;
        EXPECT_EQ(shown.speed, c.shownSpeed) << c.what;
        EXPECT_EQ(shown.brightness, c.shownBrightness) << c.what;
        EXPECT_EQ(shown.colorIndex, c.shownColour) << c.what;
    }
}

TEST(LightInEffect, ColourNumbersNameTheBoardsPresets) {
    const std::uint32_t expected[] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (int number = 0; number < 7; ++number) {
        EXPECT_EQ(lightColourOf(number), expected[number]) << number;
    }
    // Numbers past the seven presets, such as 7 and 255, give 0.
    EXPECT_EQ(lightColourOf(7), 0u);
    EXPECT_EQ(lightColourOf(255), 0u);
}

// Rows 19 and -1 return null and leave the stored lamp mode at 7. Row 8 has no speed or colour, so
// both are stored as 255 while lightColor keeps its last value. Row 3 then stores its defaults 2,
// 2 and 1, and sets lightColor to lightColourOf(1) = 0x00FF00.
TEST_F(ProfileStoreTest, ApplyLightModeTakesTheRowsValuesAndRejectsRowsOutsideTheList) {
    LightSettings& light = store.current().light;
    light.lampMode = 7;
    light.lightColor = 0xFFFF00;
    EXPECT_EQ(store.applyLightMode(19), nullptr);
    EXPECT_EQ(store.applyLightMode(-1), nullptr);
    EXPECT_EQ(light.lampMode, 7);
    const LightModeRow* row = store.applyLightMode(8);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->speed, kNoLightValue);
    EXPECT_EQ(light.speed, 255);
    EXPECT_EQ(light.colorIndex, 255);
    EXPECT_EQ(light.lightColor, 0xFFFF00u) << "a mode without colour keeps the colour picked last";
    ASSERT_NE(store.applyLightMode(3), nullptr);
    EXPECT_EQ(light.speed, 2);
    EXPECT_EQ(light.brightness, 2);
    EXPECT_EQ(light.colorIndex, 1);
    EXPECT_EQ(light.lightColor, 0x00FF00u) << "the colour follows the colour number sent";
}

// Every byte is set to 0x5A before the reset, so any byte the reset misses stands out. Only speed
// (1576) and brightness (1584) become 2. Offsets 250 and 251 lie between the keys and the first
// slot at 252. Everything from 2164 = 1652 + 128 * 4, just past the key colours, keeps 0x5A.
TEST_F(ProfileStoreTest, ResetLeavesOnlyDefaultsAndReservedBytes) {
    ProfileConfig& rec = store.current();
    std::memset(&rec, 0x5A, sizeof rec);
    store.resetProfile();

    ASSERT_TRUE(store.writeStore());
    const auto bytes = test::readAll(store.file());
    const std::size_t base = kRecordSize; // profile 1 is record 1
    for (std::size_t i = 0; i < kRecordSize; ++i) {
        std::uint8_t want = 0;
        if (i == 1576 || i == 1584) {
            want = 2;
        } else if (i == 250 || i == 251 || i >= 2164) {
            want = 0x5A; // padding and reserved are carried, not reset
        }
        ASSERT_EQ(bytes[base + i], want) << "offset " << i;
    }
}

// Both keys get code 129, which is slot 0's code. Releasing key 10 leaves the slot bound for key
// 20. Releasing key 20 as well must zero every byte of the slot, path included.
TEST_F(ProfileStoreTest, OneMacroOnTwoKeysHoldsOneSlotUntilBothAreReleased) {
    ASSERT_TRUE(assignAndWrite(store, 10, macroResult("/m/a.qx")));
    ASSERT_TRUE(assignAndWrite(store, 20, macroResult("/m/a.qx")));
    const ProfileConfig& rec = store.current();
    EXPECT_EQ(rec.keys[10], 129);
    EXPECT_EQ(rec.keys[20], 129);
    EXPECT_EQ(std::count_if(rec.macroSlots.begin(), rec.macroSlots.end(), [](auto& s) { return s.used(); }),
              1);

    store.releaseKey(10);
    EXPECT_EQ(rec.macroSlots[0].code, 129);
    store.releaseKey(20);
    const auto* slot = reinterpret_cast<const std::uint8_t*>(&rec.macroSlots[0]);
    EXPECT_TRUE(std::all_of(slot, slot + sizeof(MacroSlot), [](std::uint8_t b) { return b == 0; }));
}

// Slot i takes code 129 + i. With slot 2 cleared, "/m/3" is still found in slot 3 (code 132)
// before any free slot is searched. "/m/new" then takes slot 2 (code 131). Once every slot is full
// a new path is refused and the record stays unchanged byte for byte.
TEST_F(ProfileStoreTest, BindMacroTakesLowestFreeSlotAndRefusesASixth) {
    for (int i = 0; i < kMacroSlotCount; ++i) {
        EXPECT_EQ(store.bindMacro("/m/" + std::to_string(i)), 129 + i);
    }
    store.current().macroSlots[2] = {};
    EXPECT_EQ(store.bindMacro("/m/3"), 132) << "an existing binding is found before a free slot is taken";
    EXPECT_EQ(store.bindMacro("/m/new"), 131);

    const ProfileConfig before = store.current();
    EXPECT_EQ(store.bindMacro("/m/sixth"), kMacroNotBound);
    EXPECT_EQ(std::memcmp(&before, &store.current(), sizeof before), 0);
}

// The code answered is always 129 plus the slot index, 131 here, never the code the slot holds.
TEST_F(ProfileStoreTest, BindMacroAnswersAForeignSlotCodeWithTheSlotsOwnCode) {
    MacroSlot& slot = store.current().macroSlots[2];
    slot.code = 7; // a file this program did not write; 7 would make the key type D
    std::copy_n("/m/a.qx", 8, slot.path.begin());
    EXPECT_EQ(store.bindMacro("/m/a.qx"), 131);
}

// The path field is 260 chars. A 260-char path leaves no room for the terminator and is refused,
// while 259 chars fit with path[259] left at '\0'.
TEST_F(ProfileStoreTest, BindMacroRefusesPathsThatDoNotFitTheSlot) {
    const std::string longest(259, 'p');
    EXPECT_EQ(store.bindMacro(std::string(260, 'p')), kMacroNotBound);
    EXPECT_EQ(store.bindMacro(longest), 129);
    EXPECT_EQ(store.current().macroSlots[0].pathView(), longest);
    EXPECT_EQ(store.current().macroSlots[0].path[259], '\0');
}

// With no terminator, pathView reads all 260 chars and no further. A 259-char path then matches no
// slot, because a match needs the whole field to be equal.
TEST_F(ProfileStoreTest, SlotPathWithoutTerminatorStaysInsideTheField) {
    auto& slots = store.current().macroSlots;
    for (int i = 0; i < kMacroSlotCount; ++i) {
        slots[static_cast<std::size_t>(i)].code = 129 + i;
        slots[static_cast<std::size_t>(i)].path.fill(static_cast<char>('q' + i)); // no terminator anywhere
    }
    EXPECT_EQ(slots[0].pathView(), std::string(260, 'q'));
    EXPECT_EQ(slots[4].pathView(), std::string(260, 'u'));
    EXPECT_EQ(store.bindMacro(std::string(259, 'q')), kMacroNotBound) << "a shorter path matches no slot";
}

struct ComboCase {
    const char* name;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> keys; // virtual key, key word
    KeyAssignment expected;
};

class AssignComboTest : public ProfileStoreTest, public ::testing::WithParamInterface<ComboCase> {};

// Traces for two keys: the first key captured goes in the low byte and the second in the high
// byte. So Ctrl then A gives 0x04E0, and A then B gives 0x0504.
TEST_P(AssignComboTest, StoresUsagesOrModifierPair) {
    const ComboCase& c = GetParam();
    ASSERT_TRUE(assignAndWrite(store, 5, comboResult(c.keys)));
    EXPECT_EQ(store.current().keys[5], c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Combinations, AssignComboTest,
    ::testing::Values(
        ComboCase{"SingleA", {{'A', keyWordOf(0x1E)}}, 0x0004},
        ComboCase{"CtrlA", {{kVkControl, keyWordOf(0x1D)}, {'A', keyWordOf(0x1E)}}, 0x04E0},
        ComboCase{"AB", {{'A', keyWordOf(0x1E)}, {'B', keyWordOf(0x30)}}, 0x0504},
        ComboCase{"CtrlAltDelete",
                  {{kVkControl, keyWordOf(0x1D)}, {kVkAlt, keyWordOf(0x38)}, {0x2E, keyWordOf(0x53, true)}},
                  0x4CD3},
        ComboCase{"CtrlShiftA",
                  {{kVkControl, keyWordOf(0x1D)}, {kVkShift, keyWordOf(0x2A)}, {'A', keyWordOf(0x1E)}},
                  0x04D4}),
    [](const auto& param) { return std::string(param.param.name); });

// Only the first keyCount entries are read, so the filled second entry is ignored and the key gets
// 0x0004.
TEST_F(ProfileStoreTest, OneKeyIgnoresAnOlderCaptureInTheSecondEntry) {
    KeyFunctionResult result = comboResult({{'A', keyWordOf(0x1E)}, {'B', keyWordOf(0x30)}});
    result.keyCount = 1;
    ASSERT_TRUE(assignAndWrite(store, 5, result));
    EXPECT_EQ(store.current().keys[5], 0x0004);
}

// For multimedia the first key word is stored as it is.
TEST_F(ProfileStoreTest, MultimediaStoresItsCode) {
    KeyFunctionResult result;
    result.mode = KeyFunctionMode::Multimedia;
    result.keyCount = 1;
    result.keyData[0] = 0xF5;
    ASSERT_TRUE(assignAndWrite(store, 7, result));
    EXPECT_EQ(store.current().keys[7], 0x00F5);
}

// Replacing a macro with a combination frees nothing: slot 0 stays bound with code 129.
TEST_F(ProfileStoreTest, ComboOverAMacroKeepsTheSlotBound) {
    ASSERT_TRUE(assignAndWrite(store, 7, macroResult("/m/a.qx")));
    ASSERT_TRUE(assignAndWrite(store, 7, comboResult({{'A', keyWordOf(0x1E)}})));
    EXPECT_EQ(store.current().keys[7], 0x0004);
    EXPECT_EQ(store.current().macroSlots[0].code, 129);
}

// Slot 3 is bound by no key. Resetting key 7 frees only slot 0 while key 8 still has a function.
// Resetting key 8, the last key with a function, clears slot 3 and leaves every key zero.
TEST_F(ProfileStoreTest, ResetFreesTheSlotAndClearingTheLastMarkClearsEverything) {
    ASSERT_TRUE(assignAndWrite(store, 7, macroResult("/m/a.qx")));
    ASSERT_TRUE(assignAndWrite(store, 8, comboResult({{'A', keyWordOf(0x1E)}})));
    store.current().macroSlots[3] = {.code = 132, .path = {'/', 'z'}}; // bound by no key
    ASSERT_TRUE(store.writeStore()); // a change works on what the file holds

    KeyFunctionResult reset;
    reset.mode = KeyFunctionMode::Reset;
    ASSERT_TRUE(assignAndWrite(store, 7, reset));
    EXPECT_EQ(store.current().keys[7], 0);
    EXPECT_EQ(store.current().macroSlots[0].code, 0);
    EXPECT_EQ(store.current().macroSlots[3].code, 132) << "key 8 still has a function";

    ASSERT_TRUE(assignAndWrite(store, 8, reset));
    EXPECT_EQ(store.current().macroSlots[3].code, 0);
    const auto& keys = store.current().keys;
    EXPECT_TRUE(std::all_of(keys.begin(), keys.end(), [](KeyAssignment k) { return k == 0; }));
}

// Both an empty combination and a default result still report a write, yet change no byte of the
// record, so key 9 keeps B's 0x0005.
TEST_F(ProfileStoreTest, NothingCapturedLeavesTheRecordAsItIs) {
    ASSERT_TRUE(assignAndWrite(store, 8, comboResult({{'A', keyWordOf(0x1E)}})));
    ASSERT_TRUE(assignAndWrite(store, 9, comboResult({{'B', keyWordOf(0x30)}})));
    ASSERT_TRUE(assignAndWrite(store, 20, macroResult("/m/a.qx")));
    const ProfileConfig before = store.current();
    for (const KeyFunctionResult& none : {comboResult({}), KeyFunctionResult{}}) {
        ASSERT_TRUE(assignAndWrite(store, 9, none));
        EXPECT_EQ(std::memcmp(&before, &store.current(), sizeof before), 0);
    }
    EXPECT_EQ(store.current().keys[9], 0x0005);
}

// Key 0 is the first two bytes of record 3, so its low byte sits at 3 * kRecordSize.
TEST_F(ProfileStoreTest, AssignWritesTheStore) {
    ASSERT_TRUE(store.selectProfile(3));
    ASSERT_TRUE(assignAndWrite(store, 0, comboResult({{'A', keyWordOf(0x1E)}})));
    const auto bytes = test::readAll(store.file());
    ASSERT_EQ(bytes.size(), 26640u);
    EXPECT_EQ(bytes[3 * kRecordSize], 0x04);
}

// A key number outside the record is refused before anything is written, so no file is ever
// created.
TEST_F(ProfileStoreTest, AssignRejectsKeysOutsideTheRecord) {
    EXPECT_FALSE(assignAndWrite(store, 125, comboResult({{'A', keyWordOf(0x1E)}})));
    EXPECT_FALSE(assignAndWrite(store, -1, comboResult({{'A', keyWordOf(0x1E)}})));
    EXPECT_FALSE(std::filesystem::exists(store.file()));
}

struct PresetCase {
    int row;
    std::vector<std::pair<int, std::uint32_t>> samples; // key number, colour
    int litKeys;
};

class GamePresetTest : public ProfileStoreTest, public ::testing::WithParamInterface<PresetCase> {};

// Every key colour is set to 0x777777 first. The exact count of non-zero colours afterwards then
// proves the preset cleared every key before colouring its own.
TEST_P(GamePresetTest, ClearsAllThenColoursThePresetsKeys) {
    const PresetCase& c = GetParam();
    store.current().keyColors.fill(0x777777);
    ASSERT_TRUE(store.applyGamePreset(c.row));
    const auto& colors = store.current().keyColors;
    for (const auto& [key, color] : c.samples) {
        EXPECT_EQ(colors[static_cast<std::size_t>(key)], color) << "key " << key;
    }
    EXPECT_EQ(std::count_if(colors.begin(), colors.end(), [](std::uint32_t v) { return v != 0; }), c.litKeys);
    EXPECT_EQ(store.current().light.gamePreset, c.row);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GamePresetTest,
    ::testing::Values(PresetCase{0, {{0, 0x0000FF}, {35, 0x00FF00}, {54, 0x00FF00}, {95, 0xFF0000}}, 9},
                      PresetCase{1, {{22, 0x00FF00}, {38, 0xFF0000}, {75, 0xFF00FF}, {86, 0x00FFFF}}, 21},
                      PresetCase{2, {{20, 0xFFFF00}, {39, 0xFF00FF}, {71, 0}, {88, 0x00FF00}}, 22},
                      PresetCase{3, {{16, 0xFF00FF}, {57, 0x0000FF}, {73, 0}, {76, 0x00FF00}}, 19}));

// Each case zeroes all key colours and then sets only key 16, so key 16 alone decides whether the
// profile already has its own colours. setGameMode(true) always sets gameMode to 1, but it returns
// true only when it applied a preset. A stored preset of 9 lies past the list, so preset 0 is
// applied and shown.
TEST_F(ProfileStoreTest, GameModeOnWithoutColoursAppliesThePresetTheListShows) {
    struct Case {
        const char* what;
        std::int32_t gamePreset;
        std::uint32_t colourOfKey16; // 0: no colours before game mode is turned on
        bool applied;
        std::size_t key;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"fresh profile: the first preset, Esc red", 0, 0, true, 0, 0x0000FF},
        {"preset 1 chosen earlier: its 1 key green", 1, 0, true, 16, 0x00FF00},
        {"preset past the list: the first preset", 9, 0, true, 35, 0x00FF00},
        {"own colours stay", 0, 0x123456, false, 16, 0x123456},
    };
    for (const Case& c : cases) {
        ProfileConfig& rec = store.current();
        rec.keyColors = {};
        rec.keyColors[16] = c.colourOfKey16;
        rec.light.gameMode = 0;
        rec.light.gamePreset = c.gamePreset;
        EXPECT_EQ(store.setGameMode(true), c.applied) << c.what;
        EXPECT_EQ(rec.light.gameMode, 1) << c.what;
        EXPECT_EQ(rec.keyColors[c.key], c.expected) << c.what;
        EXPECT_EQ(store.shownGamePreset(), c.gamePreset == 9 ? 0 : c.gamePreset) << c.what;
    }
    // Turning game mode off applies nothing and leaves the last case's own colours in place.
    EXPECT_FALSE(store.setGameMode(false));
    EXPECT_EQ(store.current().light.gameMode, 0);
    EXPECT_EQ(store.current().keyColors[16], 0x123456u) << "turning it off keeps the colours";
}

// Rows 4 and -1 are refused, and the key colours set beforehand stay as they were.
TEST_F(ProfileStoreTest, GamePresetOutsideTheListChangesNothing) {
    store.current().keyColors.fill(0x777777);
    EXPECT_FALSE(store.applyGamePreset(4));
    EXPECT_FALSE(store.applyGamePreset(-1));
    EXPECT_EQ(store.current().keyColors[0], 0x777777u);
}

} // namespace
} // namespace qx

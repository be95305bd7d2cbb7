/*
 * Checks the upload from profile to keyboard: first the packing of macro slots and of the light
 * block as plain functions, then uploadConfig run against a fake device library that records each
 * call, the bytes handed over and the progress seen at each call. The UploadTest fixture loads the
 * fake library, points it at the fixture's progress counter and gives the profile a fixed light,
 * so every expected node list ends in {3, 2, 4, 1}. Tests bind slots to macro files in a temporary
 * folder, run one upload and compare calls, nodes, progress and the pinned log text.
 */
#include "FakeLibrary.h"
#include "PinnedLog.h"
#include "UploadInputs.h"
#include "core/device/CTactlinkLoader.h"
#include "core/device/ConfigUpload.h"
#include "core/device/DeviceCommands.h"
#include "core/device/UploadPacking.h"
#include "core/macro/MacroFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <tactlink/tactlink.h>

namespace {

namespace fs = std::filesystem;
using qx::Macro;
using qx::MacroEvent;
using qx::test::TempFolder;
using qxtest::block;
using qxtest::Bytes;
using qxtest::countMacro;
using qxtest::FakeLibrary;
using qxtest::keyDown;
using qxtest::keyUp;
using qxtest::pause;
using qxtest::PinnedLog;
using Calls = std::vector<std::string>;

// Each packed step is three bytes: the key usage, a byte whose top bit is the down flag, and a
// delay byte; the pauses before a key are summed into that key's step, so pause(300) after A down
// shows up as 04 01 2C on A up.
TEST(UploadPacking, FoldsDelaysIntoTheFollowingKeyStep) {
    struct Case {
        const char* what;
        Macro macro;
        int steps;
        Bytes expected;
    };
    std::vector<MacroEvent> sixtyKeys;
    for (int i = 0; i < 60; ++i) {
        sixtyKeys.push_back(keyDown(static_cast<uint8_t>(4 + i)));
    }
    // Forty three-byte steps after the three-byte header fill all 123 bytes, so this expectation
    // needs no padding from block().
    Bytes fortyKeys = {0x01, 0x00, 0x01};
    for (int i = 0; i < 40; ++i) {
        fortyKeys.insert(fortyKeys.end(), {static_cast<uint8_t>(4 + i), 0x80, 0x00});
    }
    Macro untilReleased;
    untilReleased.loopMode = qx::MacroLoopMode::UntilReleased;
    untilReleased.loopCount = 0x1234;
    untilReleased.events = {keyDown(0x1E)};
    Macro oddMode = untilReleased;
    oddMode.loopMode = static_cast<qx::MacroLoopMode>(0x0102);

    // The header is the loop mode's low byte, then the loop count high byte first; in the second
    // case 30000 + 10000 = 40000 = 0x9C40, whose low 15 bits 0x1C40 joined to key 5's down flag
    // 0x80 give 9C 40.
    const Case cases[] = {
        {"A down, 300 ms, A up, three times", countMacro(3, {keyDown(4), pause(300), keyUp(4)}), 2,
         block({0x01, 0x00, 0x03, 0x04, 0x80, 0x00, 0x04, 0x01, 0x2C})},
        {"30000 ms and 10000 ms keep the low 15 bits of 40000",
         countMacro(1, {pause(30000), pause(10000), keyDown(5)}), 1,
         block({0x01, 0x00, 0x01, 0x05, 0x9C, 0x40})},
        {"delays after the last key are dropped", countMacro(1, {keyUp(6), pause(500), pause(20)}), 1,
         block({0x01, 0x00, 0x01, 0x06, 0x00, 0x00})},
        {"a key record's own delay bits are not sent",
         countMacro(1, {{0x07, 0x85, 0x10}, {0x08, 0x05, 0x10}}), 2,
         block({0x01, 0x00, 0x01, 0x07, 0x80, 0x00, 0x08, 0x00, 0x00})},
        {"only the first 40 of 60 keys", countMacro(1, sixtyKeys), 40, fortyKeys},
        {"loop count goes high byte first", untilReleased, 1, block({0x00, 0x12, 0x34, 0x1E, 0x80, 0x00})},
        {"low byte of the loop mode", oddMode, 1, block({0x02, 0x12, 0x34, 0x1E, 0x80, 0x00})},
        {"empty macro", Macro{}, 0, block({})},
    };
    for (const Case& c : cases) {
        // Zero-initialised so bytes past the packed steps compare equal to the zeros block() pads
        // with.
        qx::SlotBlock slot{};
        EXPECT_EQ(qx::packSlotSteps(c.macro, slot), c.steps) << c.what;
        qx::packSlotHeader(c.macro, slot);
        EXPECT_EQ(Bytes(slot.begin(), slot.end()), c.expected) << c.what;
    }
}

// The block is mode, brightness, speed code, colour; for speeds 1 to 4 the code is 5 minus the
// speed, so speed 1 sends 4 and speed 3 sends 2, and game mode 1 replaces the whole block with
// 0x13 and three 0xFF.
TEST(UploadPacking, LightBlockCarriesTheSpeedCodeOrTheGameMarker) {
    struct Case {
        int32_t lampMode, brightness, speed, colorIndex, gameMode;
        qx::LightBlock expected;
    };
    // A value outside its range is sent as the light mode's default (speed 2, brightness 2, colour
    // number 1 or, for a mode without colour, 255), a lamp mode outside the list as mode 0.
    const Case cases[] = {
        {3, 2, 1, 1, 0, {3, 2, 4, 1}},
        {3, 1, 2, 3, 0, {3, 1, 3, 3}},
        {18, 4, 4, 255, 0, {18, 4, 1, 255}},
        {0, 2, 2, 0, 0, {0, 2, 3, 255}},
        {0, 2, 3, 0, 0, {0, 2, 2, 255}},
        {0, 0, 0, 0, 0, {0, 2, 3, 255}},
        {3, 0, 0, 0, 0, {3, 2, 3, 0}},
        {5, 1, 255, 6, 0, {5, 1, 1, 6}},
        {4, 4, 1, 7, 0, {4, 4, 1, 1}},
        {0x112, 0x104, -1, 0x1FF, 0, {0, 2, 3, 255}},
        {7, 3, 2, 4, 1, {0x13, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        qx::LightSettings light{};
        light.lampMode = c.lampMode;
        light.brightness = c.brightness;
        light.speed = c.speed;
        light.colorIndex = c.colorIndex;
        light.gameMode = c.gameMode;
        EXPECT_EQ(qx::packLightBlock(light), c.expected) << c.lampMode << " speed " << c.speed;
    }
}

/// An upload against the fake library, with macro files in a temporary folder.
class UploadTest : public ::testing::Test {
protected:
    void SetUp() override {
        loader.load(QX_FAKE_TACTLINK_DIR, nullptr);
        ASSERT_FALSE(loader.libraryMissing());
        // The fake reads this counter at every library call and records it in progressAtCall.
        fake.state().progress = &progress;
        // A fixed light that packs as node {3, 2, 4, 1}, speed 1 going out as code 4.
        profile.light.lampMode = 3;
        profile.light.brightness = 2;
        profile.light.speed = 1;
        profile.light.colorIndex = 1;
    }

    /// Writes `macro` to a file and binds it to `slot` of the profile.
    void bindSlot(int slot, const Macro& macro) {
        const fs::path file = macros.path() / ("slot" + std::to_string(slot) + ".qx");
        ASSERT_TRUE(qx::writeMacroFile(macro, file));
        bindSlotPath(slot, file.string());
    }
    void bindSlotPath(int slot, const std::string& path) { qxtest::bindSlotPath(profile, slot, path); }
    int32_t upload() { return qx::uploadConfig(loader, profile, progress, macros.path()); }
    // Expects exactly one KeyMacroAndLight call to have been recorded and returns the nodes it was
    // given.
    const std::vector<Bytes>& sentNodes() {
        EXPECT_EQ(fake.state().macroLists.size(), 1u);
        return fake.state().macroLists.at(0);
    }

    // Declared before loader because members are built in declaration order and loader takes
    // pinned's log in its initialiser.
    PinnedLog pinned;
    qx::CTactlinkLoader loader{pinned.log()};
    FakeLibrary fake{QX_FAKE_TACTLINK_DIR};
    TempFolder macros{"macros"};
    qx::ProfileConfig profile{};
    // Starts at -1 so a test can see the upload wrote it; even a missing library leaves 0.
    std::atomic<int32_t> progress{-1};
};

TEST_F(UploadTest, AProfileWithoutMacrosSendsKeysZeroSlotsAndTheLightNode) {
    // Each key is two bytes, low byte first, in a 250-byte table: key 97 lands at bytes 194 and
    // 195 as D3 then 4C.
    profile.keys[0] = 0x0004;
    profile.keys[97] = 0x4CD3;
    EXPECT_EQ(upload(), qx::kDeviceDone);

    EXPECT_EQ(fake.state().calls, (Calls{"InitTactlink", "KeySet", "KeyMacroAndLight", "FreeTactlink"}));
    Bytes keys(250, 0);
    keys[0] = 0x04;
    keys[194] = 0xD3;
    keys[195] = 0x4C;
    EXPECT_EQ(fake.state().keySets, std::vector<Bytes>{keys});
    const std::vector<Bytes> expectedNodes = {block({}), block({}), block({}),
                                              block({}), block({}), block({3, 2, 4, 1})};
    EXPECT_EQ(sentNodes(), expectedNodes);
    // What the progress shows at each library call: nothing yet when the library starts, 5 once
    // it has, 25 after the key table plus two for each of the six nodes, and the end before the
    // library is let go.
    EXPECT_EQ(fake.state().progressAtCall, (std::vector<int32_t>{0, 5, 25 + 6 * 2, 100}));
    EXPECT_EQ(progress, 100);
}

TEST_F(UploadTest, MacroSlotsArePackedFromTheirFilesInSlotOrder) {
    bindSlot(0, countMacro(3, {keyDown(4), pause(300), keyUp(4)}));
    bindSlot(4, countMacro(2, {keyDown(0xE0), keyDown(6), keyUp(6), keyUp(0xE0)}));
    EXPECT_EQ(upload(), qx::kDeviceDone);

    const std::vector<Bytes> expectedNodes = {
        block({0x01, 0x00, 0x03, 0x04, 0x80, 0x00, 0x04, 0x01, 0x2C}),
        block({}),
        block({}),
        block({}),
        block({0x01, 0x00, 0x02, 0xE0, 0x80, 0x00, 0x06, 0x80, 0x00, 0x06, 0x00, 0x00, 0xE0, 0x00, 0x00}),
        block({3, 2, 4, 1})};
    EXPECT_EQ(sentNodes(), expectedNodes);
    // Slot 0 packs two key steps and slot 4 four, so KeyMacroAndLight sees 25 + 2 + 4 + 12 = 43.
    EXPECT_EQ(fake.state().progressAtCall.at(2), 25 + 2 + 4 + 12) << "one per key step, two per node";
}

TEST_F(UploadTest, GameModeSendsTheMarkerAndEveryKeyColourInASecondCall) {
    profile.light.gameMode = 1;
    // Each colour goes out as three bytes, low byte first, with the top byte dropped, 128 keys
    // filling 384 bytes: 0x00332211 gives 11 22 33 and key 127 lands at bytes 381 to 383.
    profile.keyColors[0] = 0x00332211;
    profile.keyColors[127] = 0x00FFEEDD;
    EXPECT_EQ(upload(), qx::kDeviceDone);

    EXPECT_EQ(fake.state().calls,
              (Calls{"InitTactlink", "KeySet", "KeyMacroAndLight", "GameModeLight", "FreeTactlink"}));
    EXPECT_EQ(sentNodes().at(5), block({0x13, 0xFF, 0xFF, 0xFF}));
    Bytes colours(384, 0);
    colours[0] = 0x11;
    colours[1] = 0x22;
    colours[2] = 0x33;
    colours[381] = 0xDD;
    colours[382] = 0xEE;
    colours[383] = 0xFF;
    EXPECT_EQ(fake.state().gameColours, std::vector<Bytes>{colours});
    EXPECT_EQ(fake.state().progressAtCall.at(3), 90);
}

TEST_F(UploadTest, UnreadableOrUnterminatedSlotPathsPackAsEmptyMacros) {
    // Slot index 1 names a file that does not exist, index 2 holds 260 'x' with no terminating
    // NUL, and index 3 a seven-byte file.
    bindSlotPath(1, (macros.path() / "gone.qx").string());
    qx::MacroSlot& unterminated = profile.macroSlots[2];
    unterminated.code = 131;
    unterminated.path.fill('x');
    std::ofstream(macros.path() / "short.qx", std::ios::binary)
        << std::string("\x01\x00\x00\x00\x05\x01\x00", 7);
    bindSlotPath(3, (macros.path() / "short.qx").string());

    qx::SlotsNotRead notRead;
    EXPECT_EQ(qx::uploadConfig(loader, profile, progress, macros.path(), &notRead), qx::kDeviceDone);
    ASSERT_EQ(notRead.size(), 2u) << "a short file is read as far as it goes; it is not reported";
    // Reported slots are one-based, so index 1 comes back as slot 2.
    EXPECT_EQ(notRead[0].slot, 2);
    EXPECT_EQ(notRead[0].path, (macros.path() / "gone.qx").string());
    EXPECT_EQ(notRead[1].slot, 3);
    EXPECT_EQ(notRead[1].path, std::string(260, 'x'));
    const std::vector<Bytes> expectedNodes = {
        block({}), block({}), block({}), block({0x01, 0x01, 0x05}), block({}), block({3, 2, 4, 1})};
    EXPECT_EQ(sentNodes(), expectedNodes);
    // index is one-based and number is the slot code in hex, so index 2 with code 131 logs as
    // index:3 and number:83.
    EXPECT_NE(
        pinned.text().find(PinnedLog::debug(" : index:3\n\r\n") + PinnedLog::debug(" : number:83\n\r\n")),
        std::string::npos)
        << "a slot with a name is logged even when its file cannot be read";
}

// Runs one upload per slot path with the macro library set to library, checking the packed node,
// the not-read report and the log for each.
TEST_F(UploadTest, OnlyRegularFilesInsideTheMacroLibraryAreRead) {
    // The store may come from someone else: a slot naming any other file must not make the keyboard
    // type that file out.
    const fs::path library = macros.path() / "library";
    const fs::path outside = macros.path() / "outside";
    // library/sub gives routes back into the library through .. and a symlink, while outside holds
    // a valid macro file the library must not reach.
    fs::create_directories(library / "sub");
    fs::create_directories(outside);
    const Macro macro = countMacro(2, {keyDown(0x1E), keyUp(0x1E)});
    const Bytes packed = block({0x01, 0x00, 0x02, 0x1E, 0x80, 0x00, 0x1E, 0x00, 0x00});
    ASSERT_TRUE(qx::writeMacroFile(macro, library / "inside.qx"));
    ASSERT_TRUE(qx::writeMacroFile(macro, outside / "secret.qx"));
    // link-out.qx sits inside the library but leads outside it and link-in.qx sits in sub but
    // leads back inside, so where a link leads decides, not where it sits.
    fs::create_symlink(outside / "secret.qx", library / "link-out.qx");
    fs::create_symlink(library / "inside.qx", library / "sub" / "link-in.qx");
    // A named pipe and a folder with a .qx name are not regular files and must be refused.
    ASSERT_EQ(mkfifo((library / "fifo.qx").c_str(), 0600), 0);
    fs::create_directories(library / "folder.qx");
    // A relative path that leads to a real macro file from the current folder.
    const fs::path here = fs::current_path() / "relative.qx";
    ASSERT_TRUE(qx::writeMacroFile(macro, here));
    // Climbs up and back into the working folder, so it names a readable macro file, yet it is
    // still expected to be refused.
    const std::string relative = "../" + fs::current_path().filename().string() + "/relative.qx";

    struct Case {
        std::string path;
        bool read;
    };
    // For the old layout the component must be exactly KeyboardNum61 with something after it, so
    // KeyboardNum61x and a path ending at that component are refused, as is a remainder that
    // climbs out with ...
    const Case cases[] = {
        {(library / "inside.qx").string(), true},
        {(library / "sub" / ".." / "inside.qx").string(), true},
        {(library / "sub" / "link-in.qx").string(), true},
        {"/etc/passwd", false},
        {relative, false},
        {"/dev/zero", false},
        {(library / ".." / "outside" / "secret.qx").string(), false},
        {(library / "link-out.qx").string(), false},
        {(library / "fifo.qx").string(), false},
        {(library / "folder.qx").string(), false},
        {(library / "missing.qx").string(), false},
        // Written before the program folder moved: what follows root/KeyboardNum61 is looked up in
        // the library where it is now, under the same rules.
        {"/old/place/root/KeyboardNum61/inside.qx", true},
        {"/old/place/root/KeyboardNum61/sub/link-in.qx", true},
        {"root/KeyboardNum61/inside.qx", true},
        {"/old/root/KeyboardNum61/../../../etc/passwd", false},
        {"/old/root/KeyboardNum61/link-out.qx", false},
        {"/old/root/KeyboardNum61/fifo.qx", false},
        {"/old/root/KeyboardNum61/missing.qx", false},
        {"/old/root/KeyboardNum61", false},
        {"/old/root/KeyboardNum61x/inside.qx", false},
    };
    for (const Case& c : cases) {
        // Cleared each round so sentNodes sees only this upload's list and the log holds only its
        // lines.
        fake.state().macroLists.clear();
        pinned.clear();
        bindSlotPath(0, c.path);
        // Starts with a stale entry, so the expected sizes show uploadConfig replaces the list
        // rather than adding to it.
        qx::SlotsNotRead notRead{{9, "stale", "stale"}};
        ASSERT_EQ(qx::uploadConfig(loader, profile, progress, library, &notRead), qx::kDeviceDone) << c.path;
        EXPECT_EQ(sentNodes().at(0), c.read ? packed : block({})) << c.path;
        ASSERT_EQ(notRead.size(), c.read ? 0u : 1u) << c.path;
        if (!c.read) {
            EXPECT_EQ(notRead[0].slot, 1) << c.path;
            EXPECT_EQ(notRead[0].path, c.path);
            EXPECT_FALSE(notRead[0].why.empty()) << c.path;
        }
        // The refusal names the slot one-based, so index 0 is logged as slot 1.
        const std::string refusal = " : macro slot 1: " + c.path + " is not read: ";
        EXPECT_EQ(pinned.text().find(refusal) != std::string::npos, !c.read) << c.path << "\n"
                                                                             << pinned.text();
        EXPECT_NE(pinned.text().find(PinnedLog::debug(" : index:1\n\r\n")), std::string::npos)
            << "the slot's own lines stay: " << c.path;
    }
    // here lies in the working folder, not in a TempFolder, so it is removed by hand.
    fs::remove(here);
}

TEST_F(UploadTest, LogsEveryStepAndEveryByteHandedOver) {
    profile.keys[5] = 0x0081;
    bindSlot(1, countMacro(3, {keyDown(4), pause(300), keyUp(4)}));
    EXPECT_EQ(upload(), qx::kDeviceDone);

    // Key 5 is bytes 10 and 11 of the key block; the light block is mode 3, brightness 2,
    // speed code 4 (speed 1), colour 1.
    const std::string expected =
        PinnedLog::debug(" : qx_keyboard_config_updata start \n\r\n") +
        PinnedLog::info("KeySet:" + PinnedLog::zeros(10) + "81 " + PinnedLog::zeros(239) + " \r\n") +
        PinnedLog::debug(" : lampMode:3\n\r\n") + PinnedLog::debug(" : brightness:2\n\r\n") +
        PinnedLog::debug(" : speed:1\n\r\n") +
        PinnedLog::debug(
            " : **************************************1**************************************\n\r\n") +
        PinnedLog::debug(" : index:2\n\r\n") + PinnedLog::debug(" : number:82\n\r\n") +
        PinnedLog::debug(" : mode:1\n\r\n") + PinnedLog::debug(" : cont:3\n\r\n") +
        PinnedLog::debug(" : number_of_events:40\n\r\n") +
        PinnedLog::info("events:04 80 00 04 01 2C " + PinnedLog::zeros(114) + " \r\n") +
        PinnedLog::debug(" : KeyMacroAndLight->data \r\n") + PinnedLog::debug(" : index:0 len:123\r\n") +
        PinnedLog::info("newTmp->data:" + PinnedLog::zeros(123) + " \r\n") +
        PinnedLog::debug(" : index:1 len:123\r\n") +
        PinnedLog::info("newTmp->data:01 00 03 04 80 00 04 01 2C " + PinnedLog::zeros(114) + " \r\n") +
        PinnedLog::debug(" : index:2 len:123\r\n") +
        PinnedLog::info("newTmp->data:" + PinnedLog::zeros(123) + " \r\n") +
        PinnedLog::debug(" : index:3 len:123\r\n") +
        PinnedLog::info("newTmp->data:" + PinnedLog::zeros(123) + " \r\n") +
        PinnedLog::debug(" : index:4 len:123\r\n") +
        PinnedLog::info("newTmp->data:" + PinnedLog::zeros(123) + " \r\n") +
        PinnedLog::debug(" : index:5 len:123\r\n") +
        PinnedLog::info("newTmp->data:03 02 04 01 " + PinnedLog::zeros(119) + " \r\n") +
        PinnedLog::debug(" : qx_keyboard_config_updata success \n\r\n");
    // The whole log must match: only slot 1 is bound, so only it gets the banner and the index,
    // number, mode, cont and events lines; events shows the 120 step bytes after the header, six
    // used and 114 zeros, and each of the six nodes is logged at its full 123 bytes.
    EXPECT_EQ(pinned.text(), expected);
}

// Each round makes one library call return an error; once InitTactlink has succeeded FreeTactlink
// must still follow the failure, while a failed InitTactlink leaves nothing to free. Both light
// calls map to kDeviceMacroLightFailed, and GameModeLight is reached only with gameMode 1.
TEST_F(UploadTest, EachFailingStepGivesItsResultAndClosesTheLibraryWhenItWasOpened) {
    struct Case {
        const char* failing;
        int32_t libraryResult;
        int32_t gameMode;
        int32_t expected;
        Calls calls;
        std::string lastLine;
    };
    const Case cases[] = {
        {"InitTactlink",
         kHidUnavailable,
         0,
         qx::kDeviceInitFailed,
         {"InitTactlink"},
         " : InitTactlink fail! nRet:-4096\n\r\n"},
        {"KeySet",
         kDeviceNotFound,
         0,
         qx::kDeviceKeySetFailed,
         {"InitTactlink", "KeySet", "FreeTactlink"},
         " : KeyMacro fail! iret:-4095\n\r\n"},
        {"KeyMacroAndLight",
         kBadMacroList,
         0,
         qx::kDeviceMacroLightFailed,
         {"InitTactlink", "KeySet", "KeyMacroAndLight", "FreeTactlink"},
         " : KeyMacro fail! iret:-4092 \n\r\n"},
        {"GameModeLight",
         kSendFailed,
         1,
         qx::kDeviceMacroLightFailed,
         {"InitTactlink", "KeySet", "KeyMacroAndLight", "GameModeLight", "FreeTactlink"},
         " : GameModeLight fail! iret:-4087 \n\r\n"},
    };
    for (const Case& c : cases) {
        pinned.clear();
        // Resets the recorded calls and forced results so the previous round's failure does not
        // carry over.
        fake.state().clear();
        fake.state().results[c.failing] = c.libraryResult;
        profile.light.gameMode = c.gameMode;
        EXPECT_EQ(upload(), c.expected) << c.failing;
        EXPECT_EQ(fake.state().calls, c.calls) << c.failing;
        const std::string text = pinned.text();
        const std::string last = PinnedLog::debug(c.lastLine);
        ASSERT_GE(text.size(), last.size());
        // The failure line must be the last thing logged, and no success line may appear.
        EXPECT_EQ(text.substr(text.size() - last.size()), last) << c.failing;
        EXPECT_EQ(text.find("success"), std::string::npos) << c.failing;
    }
}

TEST_F(UploadTest, AMissingLibraryCallsNothing) {
    TempFolder empty("nolib");
    // Loading from an empty folder replaces the library loaded in SetUp and leaves the loader
    // marked missing.
    loader.load(empty.path(), nullptr);
    EXPECT_EQ(upload(), qx::kDeviceLibraryMissing);
    // The upload still moves progress from the fixture's -1 to 0 before giving up.
    EXPECT_EQ(progress, 0);
    EXPECT_TRUE(fake.state().calls.empty());
    EXPECT_EQ(pinned.text(), PinnedLog::debug(" : qx_keyboard_config_updata start \n\r\n") +
                                 PinnedLog::debug(" : load dll empty!\n\r\n"));
}

} // namespace

// The real loader, the real libtactlink.so of the program folder and the simulated keyboard:
// what an upload leaves in the keyboard, what the log says, and what a failing keyboard gives.
#include "CapturedOutput.h"
#include "CommandLine.h"
#include "Commands.h"
#include "PinnedLog.h"
#include "SimKeyboard.h"
#include "TempFolder.h"
#include "UploadInputs.h"
#include "core/device/CTactlinkLoader.h"
#include "core/device/ConfigUpload.h"
#include "core/device/DeviceCommands.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using qxtest::block;
using qxtest::Bytes;
using qxtest::countMacro;
using qxtest::keyDown;
using qxtest::keyUp;
using qxtest::pause;
using qxtest::PinnedLog;

// Reads the program folder from QX_TEST_PROGRAM_DIR and falls back to an empty path when it is
// unset, in which case SetUp's check for a missing library fails.
fs::path programFolder() {
    const char* folder = std::getenv("QX_TEST_PROGRAM_DIR");
    return folder != nullptr ? fs::path(folder) : fs::path();
}

// Only tests whether LD_PRELOAD contains "umockdev" anywhere. It does not check that the wrapper
// actually works.
bool underUmockdev() {
    const char* preload = std::getenv("LD_PRELOAD");
    return preload != nullptr && std::string(preload).find("umockdev") != std::string::npos;
}

// Each test gets its own log, loader, macro folder and zeroed profile. The simulated keyboard is
// started by the test itself through startKeyboard, so a test can pass options such as zero
// keyboards.
class DeviceEndToEndTest : public ::testing::Test {
protected:
    // The umockdev check comes first, since without the wrapper the simulated keyboard cannot
    // exist. Loading with a null stream prints nothing; only the export test passes a stream.
    void SetUp() override {
        ASSERT_TRUE(underUmockdev()) << "the simulated keyboard needs umockdev-wrapper (ctest runs it so)";
        loader.load(programFolder(), nullptr);
        ASSERT_FALSE(loader.libraryMissing()) << "no libtactlink.so in " << programFolder();
    }

    // Replaces any keyboard the test already started. On failure, the error text that start fills
    // in is shown with the assertion.
    void startKeyboard(qxsim::SimKeyboardOptions options = {}) {
        keyboard = std::make_unique<qxsim::SimKeyboard>(options);
        std::string error;
        ASSERT_TRUE(keyboard->start(&error)) << error;
    }

    // Slot numbers here count from 0: bindSlot(0, …) is the slot that key code 0x0081 plays and
    // that the log shows as index:1. The file name m<slot>.qx keeps slots apart inside the shared
    // macro folder.
    void bindSlot(int slot, const qx::Macro& macro) {
        const fs::path file = macros.path() / ("m" + std::to_string(slot) + ".qx");
        ASSERT_TRUE(qx::writeMacroFile(macro, file));
        qxtest::bindSlotPath(profile, slot, file.string());
    }

    // The result is a device code such as kDeviceDone. The same progress atomic is reused by every
    // upload in a test, and a finished upload leaves it at 100.
    int32_t upload() { return qx::uploadConfig(loader, profile, progress, macros.path()); }

    // Members are built in declaration order, so pinned must come before loader, which takes
    // pinned.log() when it is constructed.
    PinnedLog pinned;
    qx::CTactlinkLoader loader{pinned.log()};
    qx::test::TempFolder macros{"macros"};
    std::unique_ptr<qxsim::SimKeyboard> keyboard;
    // Value-initialised, so every key, slot and light field starts at zero unless a test sets it.
    qx::ProfileConfig profile{};
    std::atomic<int32_t> progress{-1};
};

// The loader prints each export as "<index> \t<name>". The prefix check requires the indices to
// run 0, 1, 2… in order, and sorting then compares the names as a set, whatever order they were
// printed in.
TEST_F(DeviceEndToEndTest, TheLibraryExportsExactlyTheNineFunctions) {
    qxtest::CapturedOutput printed;
    loader.load(programFolder(), printed.file());
    std::istringstream lines(printed.text());
    std::vector<std::string> names;
    std::string line;
    while (std::getline(lines, line)) {
        const std::string prefix = std::to_string(names.size()) + " \t";
        ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
        names.push_back(line.substr(prefix.size()));
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"FreeTactlink", "GameModeLight", "InitTactlink", "KeyMacroAndLight",
                                        "KeySet", "ReadKBKeyNum", "Reserve", "Reset", "SetBluetoothName"}));
}

// Each key takes two little-endian bytes in the 250-byte table: key 97 with 0x4CD3 becomes D3 at
// byte 194 and 4C at byte 195. The expected KeySet log line counts the same 250 bytes as
// 1+59+1+133+2+54.
TEST_F(DeviceEndToEndTest, AnUploadLeavesInTheKeyboardExactlyWhatThePackingGives) {
    startKeyboard();
    profile.keys[0] = 0x0029;  // Esc sends Escape
    profile.keys[30] = 0x0081; // a key plays slot 1
    profile.keys[97] = 0x4CD3; // Ctrl+Alt+Delete
    bindSlot(0, countMacro(3, {keyDown(4), pause(300), keyUp(4)}));
    bindSlot(3, countMacro(1, {pause(30000), pause(10000), keyDown(5), keyUp(5), pause(9)}));
    profile.light.lampMode = 7;
    profile.light.brightness = 4;
    profile.light.speed = 2;
    profile.light.colorIndex = 1;
    profile.light.gameMode = 1;
    Bytes colours;
    // The packing puts red in the low byte, then green, then blue. The keyboard receives R, G, B
    // in that order: for key 1, the value 0x5BFE01 arrives as 01 FE 5B.
    for (uint32_t key = 0; key < 128; ++key) {
        const uint32_t red = key, green = 255 - key, blue = key ^ 0x5A;
        profile.keyColors[key] = red | green << 8 | blue << 16;
        colours.insert(colours.end(),
                       {static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)});
    }
    ASSERT_EQ(upload(), qx::kDeviceDone);

    const qxsim::SimKeyboardState state = keyboard->state();
    Bytes keys(250, 0);
    keys[0] = 0x29;
    keys[60] = 0x81;
    keys[194] = 0xD3;
    keys[195] = 0x4C;
    EXPECT_EQ(state.keyTable, keys);
    // 0x012C is the 300 of the pause. In slot 4, 0x9C40 equals 40000, the total of the two leading
    // pauses.
    const Bytes slot1 = block({0x01, 0x00, 0x03, 0x04, 0x80, 0x00, 0x04, 0x01, 0x2C});
    const Bytes slot4 = block({0x01, 0x00, 0x01, 0x05, 0x9C, 0x40, 0x05, 0x00, 0x00});
    const std::vector<Bytes> slots = {slot1, block({}), block({}), slot4, block({})};
    for (std::size_t s = 0; s < slots.size(); ++s) {
        EXPECT_EQ(Bytes(state.macroSlots[s].begin(), state.macroSlots[s].end()), slots[s])
            << "slot " << s + 1;
    }
    // The same four bytes appear in the log as the sixth 123-byte block (index:5), after the five
    // macro slots.
    EXPECT_EQ(state.lightBlock, (std::array<uint8_t, 4>{0x13, 0xFF, 0xFF, 0xFF}));
    ASSERT_GE(state.gameColours.size(), colours.size());
    // 128 keys at three bytes each give the 384 bytes compared here. The keyboard may hold more
    // than that.
    EXPECT_EQ(Bytes(state.gameColours.begin(), state.gameColours.begin() + 384), colours);
    EXPECT_EQ(state.gameColourFlags, (Bytes{1, 2}));
    EXPECT_EQ(keyboard->sentReports().size(), 6u)
        << "one key report, three macro reports, two colour reports";
    EXPECT_EQ(progress, 100);

    // Every step and every byte handed over, in the log's own words.
    const std::string stars = "**************************************";
    // The star lines carry the 0-based slot (0, 3), while index and number use the 1-based slot.
    // Each events line is 6 packed bytes followed by 114 zeros, giving 120 bytes.
    const std::string expected =
        PinnedLog::debug(" : qx_keyboard_config_updata start \n\r\n") +
        PinnedLog::info("KeySet:29 " + PinnedLog::zeros(59) + "81 " + PinnedLog::zeros(133) + "D3 4C " +
                        PinnedLog::zeros(54) + " \r\n") +
        PinnedLog::debug(" : lampMode:7\n\r\n") + PinnedLog::debug(" : brightness:4\n\r\n") +
        PinnedLog::debug(" : speed:2\n\r\n") + PinnedLog::debug(" : " + stars + "0" + stars + "\n\r\n") +
        PinnedLog::debug(" : index:1\n\r\n") + PinnedLog::debug(" : number:81\n\r\n") +
        PinnedLog::debug(" : mode:1\n\r\n") + PinnedLog::debug(" : cont:3\n\r\n") +
        PinnedLog::debug(" : number_of_events:40\n\r\n") +
        PinnedLog::info("events:04 80 00 04 01 2C " + PinnedLog::zeros(114) + " \r\n") +
        PinnedLog::debug(" : " + stars + "3" + stars + "\n\r\n") + PinnedLog::debug(" : index:4\n\r\n") +
        PinnedLog::debug(" : number:84\n\r\n") + PinnedLog::debug(" : mode:1\n\r\n") +
        PinnedLog::debug(" : cont:1\n\r\n") + PinnedLog::debug(" : number_of_events:40\n\r\n") +
        PinnedLog::info("events:05 9C 40 05 00 00 " + PinnedLog::zeros(114) + " \r\n") +
        PinnedLog::debug(" : KeyMacroAndLight->data \r\n") + PinnedLog::debug(" : index:0 len:123\r\n") +
        PinnedLog::info("newTmp->data:01 00 03 04 80 00 04 01 2C " + PinnedLog::zeros(114) + " \r\n") +
        PinnedLog::debug(" : index:1 len:123\r\n") +
        PinnedLog::info("newTmp->data:" + PinnedLog::zeros(123) + " \r\n") +
        PinnedLog::debug(" : index:2 len:123\r\n") +
        PinnedLog::info("newTmp->data:" + PinnedLog::zeros(123) + " \r\n") +
        PinnedLog::debug(" : index:3 len:123\r\n") +
        PinnedLog::info("newTmp->data:01 00 01 05 9C 40 05 00 00 " + PinnedLog::zeros(114) + " \r\n") +
        PinnedLog::debug(" : index:4 len:123\r\n") +
        PinnedLog::info("newTmp->data:" + PinnedLog::zeros(123) + " \r\n") +
        PinnedLog::debug(" : index:5 len:123\r\n") +
        PinnedLog::info("newTmp->data:13 FF FF FF " + PinnedLog::zeros(119) + " \r\n") +
        PinnedLog::hexLine("gameRGB:", colours.data(), colours.size()) +
        PinnedLog::debug(" : qx_keyboard_config_updata success \n\r\n");
    EXPECT_EQ(pinned.text(), expected);
}

// A speed of 1 reaches the keyboard as 4. Only four reports are sent because game colours go out
// only in game mode.
TEST_F(DeviceEndToEndTest, NormalLightingReachesTheKeyboardWithTheSpeedCode) {
    startKeyboard();
    profile.light.lampMode = 3; // a mode with speed and colour
    profile.light.brightness = 3;
    profile.light.speed = 1;
    profile.light.colorIndex = 6;
    ASSERT_EQ(upload(), qx::kDeviceDone);
    EXPECT_EQ(keyboard->state().lightBlock, (std::array<uint8_t, 4>{3, 3, 4, 6}));
    EXPECT_TRUE(keyboard->state().gameColourFlags.empty()) << "no colours outside game mode";
    EXPECT_EQ(keyboard->sentReports().size(), 4u);
}

// A single failed send still ends in kDeviceDone; only two failures in the same call fail that
// step. Sends 1–2 belong to KeySet, 3–4 to the first macro-and-light call, and 5–6 to
// GameModeLight. The last log lines differ in their trailing space, which the exact comparison
// checks.
TEST_F(DeviceEndToEndTest, AKeyboardThatFailsTwiceInOneCallFailsThatStep) {
    struct Case {
        std::vector<int> failingSends; ///< counted from the upload's first send
        int32_t expected;
        const char* lastLine;
    };
    const Case cases[] = {
        {{1}, qx::kDeviceDone, " : qx_keyboard_config_updata success \n\r\n"},
        {{1, 2}, qx::kDeviceKeySetFailed, " : KeyMacro fail! iret:-4087\n\r\n"},
        {{3, 4}, qx::kDeviceMacroLightFailed, " : KeyMacro fail! iret:-4087 \n\r\n"},
        {{5, 6}, qx::kDeviceMacroLightFailed, " : GameModeLight fail! iret:-4087 \n\r\n"},
    };
    startKeyboard();
    // Game mode is turned on so the upload reaches the GameModeLight call that the last case
    // fails.
    profile.light.gameMode = 1;
    for (const Case& c : cases) {
        // The log and the planned failures are reset for each case, but the keyboard keeps running
        // between cases.
        pinned.clear();
        keyboard->clearFailures();
        for (int nth : c.failingSends) {
            keyboard->failSend(nth);
        }
        EXPECT_EQ(upload(), c.expected) << c.failingSends.front();
        const std::string text = pinned.text();
        const std::string last = PinnedLog::debug(c.lastLine);
        ASSERT_GE(text.size(), last.size());
        EXPECT_EQ(text.substr(text.size() - last.size()), last) << c.failingSends.front();
    }
}

TEST_F(DeviceEndToEndTest, WithoutAKeyboardEveryDeviceStepFailsWithItsResult) {
    qxsim::SimKeyboardOptions none;
    none.keyboards = 0;
    startKeyboard(none);
    // Starting at -1 shows that a failed read leaves the count untouched.
    int32_t count = -1;
    EXPECT_EQ(qx::checkLibraryInit(loader), qx::kDeviceDone) << "the check does not look for the keyboard";
    EXPECT_EQ(qx::resetKeyboard(loader), qx::kDeviceCommandFailed);
    EXPECT_EQ(qx::readKeyCount(loader, count), qx::kDeviceCommandFailed);
    EXPECT_EQ(count, -1);
    // The upload stops at its first step, so it reports the key-set failure.
    EXPECT_EQ(upload(), qx::kDeviceKeySetFailed);
    const std::string text = pinned.text();
    EXPECT_NE(text.find(PinnedLog::debug(" : Reset fail! nRet:-4095\n\r\n")), std::string::npos);
    EXPECT_NE(text.find(PinnedLog::debug(" : KeyMacro fail! iret:-4095\n\r\n")), std::string::npos);
}

TEST_F(DeviceEndToEndTest, ResetAndKeyCountReachTheKeyboard) {
    startKeyboard();
    // The count comes from the second byte of the reply: 0x3D is 61.
    keyboard->setReadReply({0x40, 0x3D, 0, 0, 0, 0, 0, 0});
    int32_t count = 0;
    EXPECT_EQ(qx::readKeyCount(loader, count), qx::kDeviceDone);
    EXPECT_EQ(count, 61);
    EXPECT_EQ(qx::resetKeyboard(loader), qx::kDeviceDone);
    EXPECT_EQ(keyboard->state().resetCount, 1);
}

} // namespace

namespace {

/// Runs a qxkb command as main() does: its result on the process's standard output.
struct QxkbRun {
    // The exit status that runCommand returns.
    int status = 0;
    std::string out;
    std::string err;
};

// Both streams are captured before the command runs. stdout is flushed so buffered output written
// through the FILE* reaches the capture before it is read back.
QxkbRun runLine(const qxkb::CommandLine& line, const fs::path& data) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    QxkbRun run;
    run.status = qxkb::runCommand(line, {programFolder(), data}, stdout, stderr);
    std::fflush(stdout);
    run.out = testing::internal::GetCapturedStdout();
    run.err = testing::internal::GetCapturedStderr();
    return run;
}

// Every option other than the command keeps the default of CommandLine.
QxkbRun runQxkb(qxkb::Command command, const fs::path& data) {
    qxkb::CommandLine line;
    line.command = command;
    return runLine(line, data);
}

/// Runs `qxkb ARGS...` as typed.
QxkbRun runQxkb(std::vector<const char*> args, const fs::path& data) {
    args.insert(args.begin(), "qxkb");
    qxkb::CommandLine line;
    std::string error;
    if (!qxkb::parseCommandLine(static_cast<int>(args.size()), args.data(), line, error)) {
        ADD_FAILURE() << error;
        return {qxkb::kExitUsage, "", error};
    }
    return runLine(line, data);
}

// The library's own console line (HandleName) must appear on stderr, so that stdout carries only
// the command's result.
TEST_F(DeviceEndToEndTest, QxkbFindsTheKeyboardAndKeepsTheLibrarysConsoleLinesOffItsOutput) {
    startKeyboard();
    qx::test::TempFolder data("qxkb");
    const QxkbRun count = runQxkb(qxkb::Command::KeyCount, data.path());
    EXPECT_EQ(count.status, qxkb::kExitOk);
    EXPECT_EQ(count.out, "104\n");
    EXPECT_NE(count.err.find("HandleName: /dev/hidraw0\n"), std::string::npos) << count.err;

    const QxkbRun status = runQxkb(qxkb::Command::Status, data.path());
    EXPECT_EQ(status.status, qxkb::kExitOk) << status.err;
    EXPECT_EQ(status.out, "ready: the keyboard is at /dev/hidraw0 and reports 104 keys\n");
}

TEST_F(DeviceEndToEndTest, QxkbDryRunPrintsTheReportsItsChangeThenSends) {
    startKeyboard();
    qx::test::TempFolder data("qxkb");
    const fs::path library = qx::macroLibraryIn(data.path());
    fs::create_directories(library);
    ASSERT_TRUE(qx::writeMacroFile(countMacro(2, {keyDown(0x04), pause(30), keyUp(0x04)}), library / "a.qx"));
    // --no-apply saves the assignment to the store without sending. The empty report list checked
    // below shows that nothing was sent before the real run.
    ASSERT_EQ(runQxkb({"assign", "Caps", "macro:a.qx", "--no-apply"}, data.path()).status, qxkb::kExitOk);
    // A byte snapshot of the store file, used to prove the dry run writes nothing.
    const std::vector<std::uint8_t> before = qx::test::readAll(data.path() / "QXKeyboard_Config.dll");

    // Game mode: key table, three macro-and-light reports and the key colours in two parts.
    const QxkbRun dry = runQxkb({"game", "on", "--preset", "2", "--dry-run"}, data.path());
    ASSERT_EQ(dry.status, qxkb::kExitOk) << dry.err;
    EXPECT_EQ(qx::test::readAll(data.path() / "QXKeyboard_Config.dll"), before)
        << "a dry run changes nothing";
    EXPECT_TRUE(keyboard->reports().empty()) << "a dry run sends nothing";

    const QxkbRun sent = runQxkb({"game", "on", "--preset", "2"}, data.path());
    ASSERT_EQ(sent.status, qxkb::kExitOk) << sent.err;
    std::string reports;
    // Only successful SetFeature reports are kept. Each becomes one line of lowercase hex covering
    // at most its first 256 bytes, the form the dry run must print word for word.
    for (const qxsim::RecordedReport& report : keyboard->reports()) {
        if (report.kind != qxsim::RecordedReport::Kind::SetFeature || !report.ok()) {
            continue;
        }
        static constexpr char kDigits[] = "0123456789abcdef";
        for (std::size_t i = 0; i < 256 && i < report.bytes.size(); ++i) {
            reports += kDigits[report.bytes[i] >> 4];
            reports += kDigits[report.bytes[i] & 0x0F];
        }
        reports += '\n';
    }
    EXPECT_EQ(std::count(dry.out.begin(), dry.out.end(), '\n'), 6) << dry.out;
    EXPECT_EQ(dry.out, reports);
}

// With no keyboard present, the status goes to stderr, stdout stays empty, and the exit code is
// the one reserved for a missing keyboard.
TEST_F(DeviceEndToEndTest, QxkbStatusWithoutAKeyboardSaysSo) {
    qxsim::SimKeyboardOptions none;
    none.keyboards = 0;
    startKeyboard(none);
    qx::test::TempFolder data("qxkb");
    const QxkbRun status = runQxkb(qxkb::Command::Status, data.path());
    EXPECT_EQ(status.status, qxkb::kExitNoKeyboard);
    EXPECT_EQ(status.out, "");
    EXPECT_NE(status.err.find("no keyboard"), std::string::npos) << status.err;
}

} // namespace

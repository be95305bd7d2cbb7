/*
 * Tests qxkb's parts called inside the test process rather than as a program. parseCommandLine
 * turns an argv into a CommandLine, and runCommand carries that out against a program folder,
 * where libtactlink.so is looked for, and a data folder that holds the configuration file, the log
 * and the macro library. Output goes to streams the test captures. FakeLibrary stands in for the
 * device library: tests set its results and key count beforehand and afterwards read the calls,
 * key sets, colours and macro lists it received. The report helpers (assignmentText, printMacro,
 * colourToText) and ProgressBar are also checked on their own.
 */
#include "CapturedOutput.h"
#include "CommandLine.h"
#include "Commands.h"
#include "FakeLibrary.h"
#include "ProfileReport.h"
#include "ProgressBar.h"
#include "ScopedEnv.h"
#include "TempFolder.h"
#include "UploadInputs.h"
#include "core/i18n/Language.h"
#include "core/profile/ProfileNames.h"
#include "core/profile/ProfileStore.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tactlink/tactlink.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qx::test::TempFolder;
using qxkb::Command;
using qxtest::CapturedOutput;
using qxtest::FakeLibrary;

// Key names in a layout of the test's choosing, whatever the machine's; set before any name is
// looked up (the names are made once per process).
const qx::test::ScopedEnv kUsLayout("XKB_DEFAULT_LAYOUT", "us");
// The variant is unset as well, so a variant chosen on the machine cannot alter the us key names
// the expected texts use.
const qx::test::ScopedEnv kNoVariant("XKB_DEFAULT_VARIANT", nullptr);

// On a refused row, fileOrError is the text the error message must begin with. The command and
// profile given for refused rows are never compared, because only accepted rows check them.
TEST(QxkbCommandLine, ParsesEveryCommandAndRefusesWhatItDoesNotKnow) {
    struct Case {
        std::vector<const char*> args;
        bool accepted;
        Command command;
        int profile;
        const char* fileOrError;
    };
    // Profiles run from 1 to 3, so "0" and "4" are refused, as are "1x" and an empty value after
    // "=". A -h after a command still gives Help, and a command without --profile gets profile 1.
    const Case cases[] = {
        {{"qxkb"}, false, Command::Help, 1, "no command given"},
        {{"qxkb", "--help"}, true, Command::Help, 1, ""},
        {{"qxkb", "reset", "-h"}, true, Command::Help, 1, ""},
        {{"qxkb", "check"}, true, Command::Check, 1, ""},
        {{"qxkb", "reset"}, true, Command::Reset, 1, ""},
        {{"qxkb", "reset", "--profile", "2", "--keyboard-only"}, true, Command::Reset, 2, ""},
        {{"qxkb", "reset", "--no-apply"}, false, Command::Help, 1, "unexpected argument '--no-apply'"},
        {{"qxkb", "keycount"}, true, Command::KeyCount, 1, ""},
        {{"qxkb", "apply"}, true, Command::Apply, 1, ""},
        {{"qxkb", "apply", "--profile", "3"}, true, Command::Apply, 3, ""},
        {{"qxkb", "show", "--profile=2"}, true, Command::Show, 2, ""},
        {{"qxkb", "show", "-p", "2"}, true, Command::Show, 2, ""},
        {{"qxkb", "macro", "a b.qx"}, true, Command::Macro, 1, "a b.qx"},
        {{"qxkb", "apply", "--profile", "0"}, false, Command::Help, 1, "bad profile number '0'"},
        {{"qxkb", "apply", "--profile", "4"}, false, Command::Help, 1, "bad profile number '4'"},
        {{"qxkb", "show", "--profile=1x"}, false, Command::Help, 1, "bad profile number '1x'"},
        {{"qxkb", "show", "--profile="}, false, Command::Help, 1, "bad profile number ''"},
        {{"qxkb", "apply", "--profile"}, false, Command::Help, 1, "--profile needs a number"},
        {{"qxkb", "check", "--profile", "1"}, false, Command::Help, 1, "unexpected argument '--profile'"},
        {{"qxkb", "macro"}, false, Command::Help, 1, "'macro' needs a FILE"},
        {{"qxkb", "macro", "a.qx", "b.qx"}, false, Command::Help, 1, "unexpected argument 'b.qx'"},
        {{"qxkb", "frobnicate"}, false, Command::Help, 1, "unknown command 'frobnicate'"},
    };
    for (const Case& c : cases) {
        qxkb::CommandLine line;
        std::string error;
        const bool accepted =
            qxkb::parseCommandLine(static_cast<int>(c.args.size()), c.args.data(), line, error);
        // A label for failure messages: the command word followed by the expected file or error,
        // or "none" when argv holds only the program name.
        const std::string what = c.args.size() > 1 ? c.args[1] + std::string(" ") + c.fileOrError : "none";
        ASSERT_EQ(accepted, c.accepted) << what << ": " << error;
        if (accepted) {
            EXPECT_EQ(line.command, c.command) << what;
            EXPECT_EQ(line.profile, c.profile) << what;
            EXPECT_EQ(line.file, c.fileOrError) << what;
        } else {
            // rfind with position 0 only matches at the start, so this checks that the error
            // begins with the expected text.
            EXPECT_EQ(error.rfind(c.fileOrError, 0), 0u) << what << ": " << error;
        }
    }
}

/// Runs qxkb commands with the fake library as the program folder and a fresh data folder.
class QxkbRunTest : public ::testing::Test {
protected:
    // The default program folder is the fake library's own folder. Passing the data folder, or an
    // empty one, gives a program folder with no libtactlink.so.
    int run(Command command, const fs::path& programFolder = QX_FAKE_TACTLINK_DIR) {
        qxkb::CommandLine line;
        line.command = command;
        return qxkb::runCommand(line, {programFolder, data.path()}, out.file(), err.file());
    }
    /// Writes a configuration file whose profile 2 has an assignment, a macro slot and colours.
    void writeStore() {
        // The store is written without being read first, so every record except the one set here
        // is written as the ProfileStore constructs it.
        qx::ProfileStore store(qx::ProfileStore::fileIn(data.path()));
        qx::ProfileConfig& profile = store.record(2);
        // As the show test reads them back, 0x0029 is Esc and 0x0081 is macro slot 1.
        profile.keys[0] = 0x0029;
        profile.keys[30] = 0x0081;
        // Binding index 0 is listed by show as slot 1.
        qxtest::bindSlotPath(profile, 0, "/macros/copy.qx");
        profile.light.gameMode = 1;
        // colourToText puts the low byte first, so 0x000000FF is shown as #FF0000.
        profile.keyColors[0] = 0x000000FF;
        ASSERT_TRUE(store.writeStore());
    }
    // Returns the first file found in the data folder's log folder, or "" if it is empty.
    // directory_iterator throws if the log folder does not exist, so this only makes sense after a
    // command has written a log.
    std::string logText() {
        for (const auto& entry : fs::directory_iterator(data.path() / "log")) {
            return qx::test::readText(entry.path());
        }
        return "";
    }

    FakeLibrary fake{QX_FAKE_TACTLINK_DIR};
    TempFolder data{"qxkb"};
    CapturedOutput out;
    CapturedOutput err;
};

TEST_F(QxkbRunTest, HelpNeedsNoLibrary) {
    // The data folder serves as a program folder here and has no libtactlink.so, yet help still
    // succeeds.
    EXPECT_EQ(run(Command::Help, data.path()), qxkb::kExitOk);
    EXPECT_NE(out.text().find("Usage: qxkb COMMAND"), std::string::npos);
}

TEST_F(QxkbRunTest, AMissingLibraryIsNamedInTheMessage) {
    TempFolder empty("nolib");
    // Each of these commands needs the library, and each one stops with kExitLibrary before any
    // fake call is made.
    for (Command command : {Command::Check, Command::Reset, Command::KeyCount}) {
        EXPECT_EQ(run(command, empty.path()), qxkb::kExitLibrary);
    }
    EXPECT_EQ(out.text(), "");
    EXPECT_NE(err.text().find((empty.path() / "libtactlink.so").string() + " is missing"), std::string::npos);
    EXPECT_TRUE(fake.state().calls.empty());
}

TEST_F(QxkbRunTest, CheckListsTheExportsAndReportsTheLibrary) {
    EXPECT_EQ(run(Command::Check), qxkb::kExitOk);
    const std::string printed = out.text();
    // The export listing opens stdout, with each export on its own tab-separated line, and a
    // "check:" line naming the library's path follows it.
    EXPECT_EQ(printed.rfind("0 \t", 0), 0u) << printed;
    EXPECT_NE(printed.find("\tInitTactlink\n"), std::string::npos);
    EXPECT_NE(printed.find("check: " + (fs::path(QX_FAKE_TACTLINK_DIR) / "libtactlink.so").string()),
              std::string::npos);
    EXPECT_EQ(err.text(), "");

    // A library that loads but fails InitTactlink counts as a library failure, kExitLibrary, and
    // not as a device failure.
    fake.state().results["InitTactlink"] = kHidUnavailable;
    EXPECT_EQ(run(Command::Check), qxkb::kExitLibrary);
    EXPECT_NE(err.text().find("could not be initialised"), std::string::npos);
}

TEST_F(QxkbRunTest, AKeyboardThatRefusesGivesExitOneAndPointsAtTheLog) {
    // A failing Reset gives kExitDevice. stderr points at the data folder's log, and the log
    // records the failed call with its return code.
    fake.state().results["Reset"] = kDeviceNotFound;
    EXPECT_EQ(run(Command::Reset), qxkb::kExitDevice);
    EXPECT_NE(err.text().find("did not take the command"), std::string::npos);
    EXPECT_NE(err.text().find((data.path() / "log").string()), std::string::npos);
    EXPECT_NE(logText().find(" : Reset fail! nRet:-4095\n\r\n"), std::string::npos);
}

TEST_F(QxkbRunTest, KeyCountPrintsTheNumberAlone) {
    // Nothing but the number and a newline, so a script can use the output directly.
    fake.state().keyCount = 104;
    EXPECT_EQ(run(Command::KeyCount), qxkb::kExitOk);
    EXPECT_EQ(out.text(), "104\n");
}

TEST_F(QxkbRunTest, ApplyAndShowRefuseWithoutAConfigurationFile) {
    // Without a configuration file both commands stop with kExitFile, and the library is never
    // called.
    for (Command command : {Command::Apply, Command::Show}) {
        EXPECT_EQ(run(command), qxkb::kExitFile);
    }
    EXPECT_NE(err.text().find("cannot read " + (data.path() / "QXKeyboard_Config.dll").string()),
              std::string::npos);
    EXPECT_TRUE(fake.state().calls.empty());
}

TEST_F(QxkbRunTest, ApplySendsOnlyAWholeConfigurationFileAndShowSaysWhatIsThere) {
    // Anything but a 26640-byte regular file would upload zeros (or a cut profile) over the
    // keyboard's keys.
    const fs::path store = qx::ProfileStore::fileIn(data.path());
    // make builds the bad store for a row. message must appear in apply's error. showStatus is
    // what show returns for the same file.
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* message;
        int showStatus;
    };
    // 26640 is ten records of 2664 bytes, so a single record, one byte too many, or none at all
    // are each refused by apply. Show still reads the wrong sizes with kExitOk, but refuses a FIFO
    // or a folder.
    const Case cases[] = {
        {"empty", [&] { qx::test::writeAll(store, {}); }, "is 0 bytes long, not 26640", qxkb::kExitOk},
        {"short", [&] { qx::test::writeAll(store, std::vector<uint8_t>(2664, 1)); },
         "is 2664 bytes long, not 26640", qxkb::kExitOk},
        {"long", [&] { qx::test::writeAll(store, std::vector<uint8_t>(26641, 0)); },
         "is 26641 bytes long, not 26640", qxkb::kExitOk},
        {"FIFO", [&] { ASSERT_EQ(mkfifo(store.c_str(), 0600), 0); }, "it is a FIFO, not a configuration file",
         qxkb::kExitFile},
        {"folder", [&] { fs::create_directory(store); }, "it is a folder, not a configuration file",
         qxkb::kExitFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes whatever the previous row left behind: a file, a FIFO or the empty folder.
        fs::remove(store);
        c.make();
        CapturedOutput applyErr;
        qxkb::CommandLine line;
        line.command = Command::Apply;
        EXPECT_EQ(qxkb::runCommand(line, {QX_FAKE_TACTLINK_DIR, data.path()}, out.file(), applyErr.file()),
                  qxkb::kExitFile);
        EXPECT_NE(applyErr.text().find(c.message), std::string::npos) << applyErr.text();
        // The fake's calls are never cleared in this loop, so this holds across all rows together.
        EXPECT_TRUE(fake.state().calls.empty()) << "nothing reaches the keyboard";

        CapturedOutput showErr;
        line.command = Command::Show;
        EXPECT_EQ(qxkb::runCommand(line, {QX_FAKE_TACTLINK_DIR, data.path()}, out.file(), showErr.file()),
                  c.showStatus);
        // Only the rows that show refuses are expected to give the same explanation on show's
        // stderr.
        if (c.showStatus == qxkb::kExitFile) {
            EXPECT_NE(showErr.text().find(c.message), std::string::npos) << showErr.text();
        }
    }
}

// runCommand is given the real stdout, as main() does. The fake library writes consoleLine as
// console text, and that text must end up on stderr so that stdout holds only "104\n".
TEST_F(QxkbRunTest, StandardOutputCarriesOnlyTheToolsOwnResult) {
    fake.state().keyCount = 104;
    fake.state().consoleLine = "driver: hid-generic\nHandleName: /dev/hidraw0\n";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    qxkb::CommandLine line;
    line.command = Command::KeyCount;
    // The tool's own result goes to the real standard output here, as in main().
    const int status = qxkb::runCommand(line, {QX_FAKE_TACTLINK_DIR, data.path()}, stdout, err.file());
    // Flushed so that "104\n", which may still sit in stdio's buffer, reaches the captured
    // descriptor before the capture is read.
    std::fflush(stdout);
    const std::string stdoutText = testing::internal::GetCapturedStdout();
    const std::string stderrText = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, qxkb::kExitOk);
    EXPECT_EQ(stdoutText, "104\n");
    EXPECT_NE(stderrText.find(fake.state().consoleLine), std::string::npos) << stderrText;
}

TEST_F(QxkbRunTest, ApplyUploadsTheChosenProfile) {
    writeStore();
    qxkb::CommandLine line;
    line.command = Command::Apply;
    line.profile = 2;
    // Slot 1 names /macros/copy.qx, which is not in the macro library: sent empty, and said so.
    EXPECT_EQ(qxkb::runCommand(line, {QX_FAKE_TACTLINK_DIR, data.path()}, out.file(), err.file()),
              qxkb::kExitMacroSentEmpty);
    EXPECT_EQ(out.text(), "apply: profile 2 written to the keyboard, 1 macro slot(s) sent empty\n");
    EXPECT_EQ(err.text().rfind("qxkb: macro slot 1 was sent empty: /macros/copy.qx is not read: ", 0), 0u)
        << err.text();
    ASSERT_EQ(fake.state().keySets.size(), 1u);
    // Key 0's assignment is checked at position 0 of the uploaded key set, and key 30's at
    // position 60.
    EXPECT_EQ(fake.state().keySets[0][0], 0x29);
    EXPECT_EQ(fake.state().keySets[0][60], 0x81);
    // gameMode set to 1 in writeStore leads to exactly one game-colour upload.
    EXPECT_EQ(fake.state().gameColours.size(), 1u);

    // The same slot written in a program folder that has moved since: the macro is found in the
    // library where it is now.
    qx::ProfileStore store(qx::ProfileStore::fileIn(data.path()));
    ASSERT_EQ(store.readStore(), qx::StoreReadResult::Complete);
    // The stored path points at an old folder. The file is put at games/copy.qx inside the data
    // folder's macro library, the same tail the stored path ends with.
    qxtest::bindSlotPath(store.record(2), 0, "/home/old/QXKeyboardDriver/root/KeyboardNum61/games/copy.qx");
    ASSERT_TRUE(store.writeStore());
    std::filesystem::create_directories(qx::macroLibraryIn(data.path()) / "games");
    ASSERT_TRUE(qx::writeMacroFile(qxtest::countMacro(1, {qxtest::keyDown(0x06), qxtest::keyUp(0x06)}),
                                   qx::macroLibraryIn(data.path()) / "games" / "copy.qx"));
    // Cleared so that the key sets and macro lists below come from this run alone.
    fake.state().clear();
    CapturedOutput movedOut;
    CapturedOutput movedErr;
    EXPECT_EQ(qxkb::runCommand(line, {QX_FAKE_TACTLINK_DIR, data.path()}, movedOut.file(), movedErr.file()),
              qxkb::kExitOk);
    EXPECT_EQ(movedOut.text(), "apply: profile 2 written to the keyboard\n");
    EXPECT_EQ(movedErr.text(), "") << "no progress bar off a terminal";
    ASSERT_EQ(fake.state().macroLists.size(), 1u);
    EXPECT_EQ(fake.state().macroLists[0].at(0),
              qxtest::block({0x01, 0x00, 0x01, 0x06, 0x80, 0x00, 0x06, 0x00, 0x00}));

    fake.state().clear();
    // With KeySet failing, the apply stops with kExitDevice.
    fake.state().results["KeySet"] = kDeviceNotFound;
    EXPECT_EQ(qxkb::runCommand(line, {QX_FAKE_TACTLINK_DIR, data.path()}, out.file(), err.file()),
              qxkb::kExitDevice);
}

TEST_F(QxkbRunTest, ShowPrintsAssignmentsSlotsAndColours) {
    writeStore();
    qxkb::CommandLine line;
    line.command = Command::Show;
    line.profile = 2;
    // show is given the data folder as its program folder, where there is no library, and still
    // succeeds.
    EXPECT_EQ(qxkb::runCommand(line, {data.path(), data.path()}, out.file(), err.file()), qxkb::kExitOk);
    const std::string shown = out.text();
    for (const std::string& expected :
         {std::string("Profile 2 of "), std::string("-> Esc (0x0029)"),
          std::string("-> macro slot 1 (0x0081)"), std::string("  1  /macros/copy.qx\n  2  free\n"),
          std::string("Game mode: on"), std::string("#FF0000")}) {
        EXPECT_NE(shown.find(expected), std::string::npos) << expected << "\n" << shown;
    }
}

// show prints the lighting an apply sends, and beside a value the record holds otherwise what it
// holds: a record never set (all zero), a foreign file's values out of range, a mode without a
// speed or colour, and a stored light colour the colour number does not give.
TEST_F(QxkbRunTest, ShowPrintsTheLightingInEffectAndMarksWhatIsStoredOtherwise) {
    struct Case {
        const char* what;
        qx::LightSettings light;
        const char* line;
    };
    // The settings start zero-initialised, so every field the helper does not set stays 0.
    const auto light = [](int mode, int speed, int brightness, int colour, std::uint32_t lightColour) {
        qx::LightSettings settings{};
        settings.lampMode = mode;
        settings.speed = speed;
        settings.brightness = brightness;
        settings.colorIndex = colour;
        settings.lightColor = lightColour;
        return settings;
    };
    // Traced from the rows: a stored speed or brightness of 0 shows the value 2 marked "stored
    // unset", and out-of-range values fall back to mode 0, speed 2, brightness 2 and no colour
    // number. Mode 2 takes no speed, and 255 there is shown as plain "none". A light colour the
    // colour number does not give is shown beside the colour the number gives, e.g. number 1 gives
    // #00FF00 while the stored value is #FF0000.
    const Case cases[] = {
        {"as stored", light(3, 4, 1, 2, 0xFF0000),
         "  mode 3 (breathing), speed 4, brightness 1, colour number 2, light colour #0000FF\n"},
        {"never set", light(0, 0, 0, 0, 0),
         "  mode 0 (rainbow-wave), speed 2 (stored unset), brightness 2 (stored unset), colour number none "
         "(stored 0), light colour none\n"},
        {"out of range", light(40, 9, 7, 12, 0x123456),
         "  mode 0 (rainbow-wave) (stored 40), speed 2 (stored 9), brightness 2 (stored 7), "
         "colour number none (stored 12), light colour none\n"},
        {"no speed", light(2, 3, 4, 0, 0x0000FF),
         "  mode 2 (static-colour), speed none (stored 3), brightness 4, colour number 0, light colour "
         "#FF0000\n"},
        {"another light colour", light(2, 255, 4, 1, 0x0000FF),
         "  mode 2 (static-colour), speed none, brightness 4, colour number 1, light colour #00FF00 "
         "(stored #FF0000)\n"},
    };
    // The mode names are the English texts of the language files.
    struct LanguageFolder {
        // saved is a member initialiser, so it captures the folder in use before the constructor
        // body changes it, and the destructor puts that folder back.
        LanguageFolder() {
            qx::setLanguageFolder(fs::path(std::getenv("QX_TEST_SOURCE_DIR")) / "assets/Language");
        }
        ~LanguageFolder() { qx::setLanguageFolder(saved); }
        const fs::path saved = qx::languageFolder();
    } const languages;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qx::ProfileStore store(qx::ProfileStore::fileIn(data.path()));
        // Only record 1's lighting is set, and show without --profile reads profile 1.
        store.record(1).light = c.light;
        ASSERT_TRUE(store.writeStore());
        CapturedOutput shown;
        qxkb::CommandLine line;
        line.command = Command::Show;
        ASSERT_EQ(qxkb::runCommand(line, {data.path(), data.path()}, shown.file(), err.file()),
                  qxkb::kExitOk);
        // The expected line must come immediately after the "Lighting:" heading.
        EXPECT_NE(shown.text().find(std::string("Lighting:\n") + c.line), std::string::npos) << shown.text();
    }
}

// A macro file that does not exist gives kExitFile with the "cannot read" message.
TEST_F(QxkbRunTest, MacroListsEventsOrSaysTheFileCannotBeRead) {
    qxkb::CommandLine line;
    line.command = Command::Macro;
    line.file = (data.path() / "missing.qx").string();
    EXPECT_EQ(qxkb::runCommand(line, {data.path(), data.path()}, out.file(), err.file()), qxkb::kExitFile);
    EXPECT_NE(err.text().find("cannot read the macro file"), std::string::npos);

    // Not a file at all: refused, and named (a FIFO would read as an empty macro, /dev/zero as zeros).
    ASSERT_EQ(mkfifo((data.path() / "fifo.qx").c_str(), 0600), 0);
    const std::pair<std::string, std::string> others[] = {
        {data.path().string(), "is a folder, not a macro file"},
        {(data.path() / "fifo.qx").string(), "is a FIFO, not a macro file"},
        {"/dev/zero", "is a character device, not a macro file"},
    };
    // Each path gets its own error capture, so each message is checked on its own.
    for (const auto& [file, message] : others) {
        CapturedOutput otherErr;
        line.file = file;
        EXPECT_EQ(qxkb::runCommand(line, {data.path(), data.path()}, out.file(), otherErr.file()),
                  qxkb::kExitFile)
            << file;
        EXPECT_NE(otherErr.text().find(file + " " + message), std::string::npos) << otherErr.text();
    }

    line.file = (data.path() / "m.qx").string();
    // countMacro with 3 is printed as "Repeat: 3 times". keyDown(4) is printed as "A down" and
    // pause(300) as "300 ms".
    ASSERT_TRUE(
        qx::writeMacroFile(qxtest::countMacro(3, {qxtest::keyDown(4), qxtest::pause(300)}), line.file));
    EXPECT_EQ(qxkb::runCommand(line, {data.path(), data.path()}, out.file(), err.file()), qxkb::kExitOk);
    EXPECT_NE(out.text().find("Repeat: 3 times\nEvents:\n  A down\n  300 ms\n"), std::string::npos)
        << out.text();
}

// Per the rows: 0x0000 gives no text, 0x0081 to 0x0085 are macro slots 1 to 5, and 0x0080 is a
// macro with no slot. 0x04E0 gives Ctrl with A and 0x4CD3 gives Ctrl+Alt with Delete. A value with
// no name, such as 0x00FF, is printed as its usage number.
TEST(QxkbReport, NamesWhatAnAssignmentDoes) {
    struct Case {
        qx::KeyAssignment value;
        std::string expected;
    };
    const Case cases[] = {
        {0x0000, ""},
        {0x0004, "A"},
        {0x04E0, "Ctrl + A"},
        {0x4CD3, "Ctrl+Alt + Delete"},
        {0x4CD8, "Shift+Alt + Delete"},
        {0x0081, "macro slot 1"},
        {0x0085, "macro slot 5"},
        {0x0080, "macro without a slot"},
        {0x00F6, "volume-up"},
        {0x00F3, "my-computer"},
        {0x00FF, "usage 0xFF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qxkb::assignmentText(c.value), c.expected) << std::hex << c.value;
    }
    // Bytes are written low byte first: 0x00332211 gives 11, 22, 33, i.e. "#112233".
    EXPECT_EQ(qx::colourToText(0x00332211), "#112233");
}

TEST(QxkbReport, ListsMacroEventsAsTheEditorDoes) {
    std::vector<qx::MacroEvent> events = {{0x04, 0x81, 0x2C}, qxtest::pause(20)};
    // One more event plus 41 key-ups take the list past the number of keys that get printed.
    for (int i = 0; i < 41; ++i) {
        events.push_back(qxtest::keyUp(0x05));
    }
    qx::Macro macro = qxtest::countMacro(1, events);
    macro.loopMode = qx::MacroLoopMode::UntilReleased;
    CapturedOutput out;
    qxkb::printMacro(out.file(), macro);
    const std::string text = out.text();
    EXPECT_EQ(text.rfind("Repeat: while the key is held\nEvents:\n  300 ms\n  A down\n  20 ms\n", 0), 0u)
        << text;
    std::size_t upLines = 0;
    // Counts the " up" lines; the search restarts one character after each match.
    for (std::size_t at = text.find(" up\n"); at != std::string::npos; at = text.find(" up\n", at + 1)) {
        ++upLines;
    }
    // With A's down line counted as the first key, 39 up lines make the 40 the failure message
    // names.
    EXPECT_EQ(upLines, 39u) << "40 keys at most, the first being A";
}

TEST(QxkbProgressBar, DrawsOneLineOnATerminalAndNothingElsewhere) {
    // render clamps its value: -1 draws as 0% and 137 as 100%. 45% of 10 columns gives 4 '#'
    // characters.
    EXPECT_EQ(qxkb::ProgressBar::render(-1, 10), "[----------] 0%");
    EXPECT_EQ(qxkb::ProgressBar::render(45, 10), "[####------] 45%");
    EXPECT_EQ(qxkb::ProgressBar::render(137, 10), "[##########] 100%");

    CapturedOutput terminal;
    qxkb::ProgressBar bar(terminal.file(), true);
    // Seven values give six carriage returns because the repeated 5 is not drawn again. The output
    // must end with the full bar at width 40 and a newline.
    for (int32_t value : {0, 5, 5, 25, 190, 90, 100}) {
        bar.show(value);
    }
    bar.finish();
    const std::string drawn = terminal.text();
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), '\r'), 6) << "an unchanged value is not redrawn";
    const std::string end = "\r" + qxkb::ProgressBar::render(100, 40) + "\n";
    ASSERT_GE(drawn.size(), end.size());
    EXPECT_EQ(drawn.substr(drawn.size() - end.size()), end);

    CapturedOutput pipe;
    // Constructed with false, the bar writes nothing, not even on finish, which is how output off
    // a terminal stays clean.
    qxkb::ProgressBar quiet(pipe.file(), false);
    quiet.show(50);
    quiet.finish();
    EXPECT_EQ(pipe.text(), "");
}

} // namespace

#include "CapturedOutput.h"
#include "CommandLine.h"
#include "Commands.h"
#include "FakeLibrary.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <tactlink/tactlink.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qxkb::Command;
using qxtest::CapturedOutput;
using qxtest::FakeLibrary;
using qxtest::TempFolder;

TEST(QxkbCommandLine, ParsesEveryCommandAndRefusesWhatItDoesNotKnow) {
    struct Case {
        std::vector<const char*> args;
        bool accepted;
        Command command;
        int profile;
        const char* fileOrError;
    };
    const Case cases[] = {
        {{"qxkb"}, false, Command::Help, 1, "no command given"},
        {{"qxkb", "--help"}, true, Command::Help, 1, ""},
        {{"qxkb", "reset", "-h"}, true, Command::Help, 1, ""},
        {{"qxkb", "check"}, true, Command::Check, 1, ""},
        {{"qxkb", "reset"}, true, Command::Reset, 1, ""},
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
        const std::string what = c.args.size() > 1 ? c.args[1] + std::string(" ") + c.fileOrError : "none";
        ASSERT_EQ(accepted, c.accepted) << what << ": " << error;
        if (accepted) {
            EXPECT_EQ(line.command, c.command) << what;
            EXPECT_EQ(line.profile, c.profile) << what;
            EXPECT_EQ(line.file, c.fileOrError) << what;
        } else {
            EXPECT_EQ(error.rfind(c.fileOrError, 0), 0u) << what << ": " << error;
        }
    }
}

/// Runs qxkb commands with the fake library as the program folder and a fresh data folder.
class QxkbRunTest : public ::testing::Test {
protected:
    int run(Command command, const fs::path& programFolder = QX_FAKE_TACTLINK_DIR) {
        qxkb::CommandLine line;
        line.command = command;
        return qxkb::runCommand(line, {programFolder, data.path()}, out.file(), err.file());
    }
    std::string logText() {
        for (const auto& entry : fs::directory_iterator(data.path() / "log")) {
            return qxtest::readWholeFile(entry.path());
        }
        return "";
    }

    FakeLibrary fake{QX_FAKE_TACTLINK_DIR};
    TempFolder data{"qxkb"};
    CapturedOutput out;
    CapturedOutput err;
};

TEST_F(QxkbRunTest, HelpNeedsNoLibrary) {
    EXPECT_EQ(run(Command::Help, data.path()), qxkb::kExitOk);
    EXPECT_NE(out.text().find("Usage: qxkb COMMAND"), std::string::npos);
}

TEST_F(QxkbRunTest, AMissingLibraryIsNamedInTheMessage) {
    TempFolder empty("nolib");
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
    EXPECT_EQ(printed.rfind("0 \t", 0), 0u) << printed;
    EXPECT_NE(printed.find("\tInitTactlink\n"), std::string::npos);
    EXPECT_NE(printed.find("check: " + (fs::path(QX_FAKE_TACTLINK_DIR) / "libtactlink.so").string()),
              std::string::npos);
    EXPECT_EQ(err.text(), "");

    fake.state().results["InitTactlink"] = kHidUnavailable;
    EXPECT_EQ(run(Command::Check), qxkb::kExitLibrary);
    EXPECT_NE(err.text().find("could not be initialised"), std::string::npos);
}

TEST_F(QxkbRunTest, AKeyboardThatRefusesGivesExitOneAndPointsAtTheLog) {
    fake.state().results["Reset"] = kDeviceNotFound;
    EXPECT_EQ(run(Command::Reset), qxkb::kExitDevice);
    EXPECT_NE(err.text().find("did not take the command"), std::string::npos);
    EXPECT_NE(err.text().find((data.path() / "log").string()), std::string::npos);
    EXPECT_NE(logText().find(" : Reset fail! nRet:-4095\n\r\n"), std::string::npos);
}

TEST_F(QxkbRunTest, KeyCountPrintsTheNumberAlone) {
    fake.state().keyCount = 104;
    EXPECT_EQ(run(Command::KeyCount), qxkb::kExitOk);
    EXPECT_EQ(out.text(), "104\n");
}

} // namespace

// The programs as the Debian package installs them, found on the PATH (`make package-test` runs
// this after installing the package): the window program shows its window on Xvfb, Apply reaches
// the simulated keyboard through the installed libtactlink.so, and its files go to the user's
// data folder, never beside the program; qxkb answers from the PATH through the same library.

#include "ChildProcess.h"
#include "MainWindowFlow.h"

#include <set>

namespace qx::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

/// Every path under `folder`, relative to it.
std::set<fs::path> listing(const fs::path& folder) {
    std::set<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        paths.insert(fs::relative(entry.path(), folder));
    }
    return paths;
}

/// The installed program `name` found on the PATH, and the folder it really lives in.
struct Installed {
    fs::path onPath;
    fs::path folder;
};

Installed installed(const std::string& name) {
    const fs::path onPath = findExecutable(name);
    return {onPath, onPath.empty() ? fs::path() : fs::canonical(onPath).parent_path()};
}

class InstalledProgram : public ProgramOnX {};

TEST_F(InstalledProgram, ShowsItsWindowAppliesAndKeepsItsFilesInTheUsersFolder) {
    const Installed program = installed("QXKeyboardDriver");
    ASSERT_FALSE(program.onPath.empty()) << "QXKeyboardDriver is not on the PATH";
    EXPECT_NE(program.onPath.parent_path(), program.folder) << "the PATH holds the program, not a link to it";
    const std::set<fs::path> shipped = listing(program.folder);

    ASSERT_NO_FATAL_FAILURE(launchInstalled(program.onPath));
    const FreshProfileOneUpload expected;
    ASSERT_TRUE(clickUntilADialogShows(kApplyButton, 15s)) << "Apply never showed the progress dialog";
    const auto applied =
        waitForKeyboard(15s, [](const qxsim::SimSnapshot& s) { return s.state.lightLengthByte != 0; });
    ASSERT_TRUE(applied && applied->state.lightLengthByte != 0) << "Apply sent nothing to the keyboard";
    EXPECT_EQ(applied->state.keyTable, expected.keys);
    EXPECT_EQ(applied->state.lightBlock, expected.light);
    waitUntil(10s, [this] { return windows().size() == 1; });
    clickCentre(window(), kCancelButton);
    EXPECT_EQ(waitForExit(10s), 0);

    const fs::path data = sandbox().home() / "QXKeyboardDriver";
    ASSERT_TRUE(fs::is_directory(data / "log")) << "no program log in the user's data folder " << data;
    EXPECT_FALSE(listing(data / "log").empty());
    EXPECT_EQ(listing(program.folder), shipped) << "the program wrote into its installed folder";
}

struct QxkbRun {
    std::vector<std::string> arguments;
    ProgramSandbox::Keyboard keyboard;
    int exitCode;
    std::string says;
};

class InstalledQxkb : public testing::TestWithParam<QxkbRun> {};

TEST_P(InstalledQxkb, AnswersFromThePath) {
    const Installed qxkb = installed("qxkb");
    ASSERT_FALSE(qxkb.onPath.empty()) << "qxkb is not on the PATH";
    const std::set<fs::path> shipped = listing(qxkb.folder);
    ProgramSandbox sandbox;
    std::string error;
    ASSERT_TRUE(sandbox.useInstalled(qxkb.onPath, &error)) << error;
    ASSERT_TRUE(sandbox.start("", &error, {}, GetParam().keyboard, GetParam().arguments)) << error;
    EXPECT_EQ(sandbox.process().waitExit(30s), GetParam().exitCode) << sandbox.output();
    EXPECT_NE(sandbox.output().find(GetParam().says), std::string::npos) << sandbox.output();
    EXPECT_EQ(listing(qxkb.folder), shipped) << "qxkb wrote into its installed folder";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, InstalledQxkb,
    testing::Values(
        QxkbRun{{"--help"}, ProgramSandbox::Keyboard::None, 0, "Usage: qxkb COMMAND"},
        QxkbRun{{"status"}, ProgramSandbox::Keyboard::None, 5, "qxkb: no keyboard"},
        QxkbRun{{"status"}, ProgramSandbox::Keyboard::Simulated, 0, "ready: the keyboard is at /dev/hidraw"},
        QxkbRun{{"check"}, ProgramSandbox::Keyboard::None, 0, "libtactlink.so loaded and initialised"}));

} // namespace
} // namespace qx::e2e

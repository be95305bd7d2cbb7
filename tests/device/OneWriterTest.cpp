// One writer to the keyboard and to the profiles, across processes: real qxkb programs (with the
// real libtactlink.so) started side by side by this test, all talking to the one simulated keyboard
// this process hosts (the children inherit umockdev's preload and test bed).

#include "ChildProcess.h"
#include "FileLock.h"
#include "SimKeyboard.h"
#include "TempFolder.h"
#include "core/macro/MacroFile.h"
#include "core/profile/ProfileEditor.h"
#include "core/profile/ProfileNames.h"
#include "core/profile/ProfileStore.h"

#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// A copy of the program folder (qxkb, libtactlink.so, Language/) of its own: qxkb's data folder is
/// its program folder, so the store, the lock and the log are this test's.
class OneWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* preload = std::getenv("LD_PRELOAD");
        ASSERT_TRUE(preload != nullptr && std::string(preload).find("umockdev") != std::string::npos)
            << "the simulated keyboard needs umockdev-wrapper (ctest runs it so)";
        const fs::path program(QX_PROGRAM_FOLDER_FOR_TEST);
        fs::copy_file(program / "qxkb", folder / "qxkb");
        fs::copy_file(program / "libtactlink.so", folder / "libtactlink.so");
        fs::copy(program / "Language", folder / "Language", fs::copy_options::recursive);
        std::string error;
        ASSERT_TRUE(keyboard.start(&error)) << error;
    }

    /// Starts `qxkb ARGS...` with `wait` as QXKB_WAIT; what it prints goes to a file of its own.
    struct Child {
        std::unique_ptr<qx::e2e::ChildProcess> process = std::make_unique<qx::e2e::ChildProcess>();
        fs::path output;
    };
    Child start(const std::vector<std::string>& args, const char* wait = "30") {
        static int counter = 0;
        Child child;
        child.output = folder / ("output" + std::to_string(counter++) + ".txt");
        qx::e2e::ChildOptions options;
        options.argv = {(folder / "qxkb").string()};
        options.argv.insert(options.argv.end(), args.begin(), args.end());
        options.setEnv = {{"QXKB_WAIT", wait}};
        options.outputFile = child.output;
        std::string error;
        EXPECT_TRUE(child.process->start(options, &error)) << error;
        return child;
    }

    /// The exit status of `child`, waited for.
    static int finish(const Child& child) {
        const std::optional<int> status = child.process->waitExit(std::chrono::seconds(60));
        EXPECT_TRUE(status.has_value()) << "qxkb did not end within a minute";
        return status.value_or(-1);
    }

    int qxkb(const std::vector<std::string>& args) { return finish(start(args)); }

    fs::path storeFile() const { return folder / qx::ProfileStore::kFileName; }

    qx::ProfileConfig storedProfile(int profile) const {
        qx::ProfileConfig record{};
        EXPECT_TRUE(qx::readStoredProfile(storeFile(), profile, record, true));
        return record;
    }

    qx::test::TempFolder folder{"one_writer"};
    qxsim::SimKeyboard keyboard;
};

TEST_F(OneWriterTest, TwoUploadsAtOnceArriveOneAfterTheOther) {
    // Profile 1 in game mode, profile 3 with a moving light: different reports, different lengths.
    ASSERT_EQ(qxkb({"game", "on", "--profile", "1", "--no-apply"}), 0);
    ASSERT_EQ(qxkb({"light", "snake", "--profile", "3", "--no-apply"}), 0);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        keyboard.clearReports();
        const Child first = start({"apply", "--profile", "1"});
        const Child second = start({"apply", "--profile", "3"});
        EXPECT_EQ(finish(first), 0) << qx::test::readText(first.output);
        EXPECT_EQ(finish(second), 0) << qx::test::readText(second.output);

        // Every open of the node that carried reports carried all of its upload's reports in one run.
        const std::vector<qxsim::RecordedReport> sent = keyboard.sentReports();
        ASSERT_FALSE(sent.empty());
        std::map<int, int> runs;
        for (std::size_t i = 0; i < sent.size(); ++i) {
            if (i == 0 || sent[i].openId != sent[i - 1].openId) {
                ++runs[sent[i].openId];
            }
        }
        EXPECT_EQ(runs.size(), 2u) << "two uploads, each on an open of its own";
        for (const auto& [openId, count] : runs) {
            EXPECT_EQ(count, 1) << "the reports of open " << openId << " were interleaved with another's";
        }
    }
}

TEST_F(OneWriterTest, ACommandWaitsForTheKeyboardThenGivesUpWithItsMessage) {
    ASSERT_EQ(qxkb({"light", "snake", "--profile", "1", "--no-apply"}), 0);
    // A third program holds the keyboard's node locked, as an upload of its own would.
    const int node = ::open(keyboard.currentNodePath().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    ASSERT_GE(node, 0);
    ASSERT_EQ(::flock(node, LOCK_EX | LOCK_NB), 0);
    keyboard.clearReports();

    const auto began = std::chrono::steady_clock::now();
    const Child refused = start({"apply", "--profile", "1"}, "1");
    EXPECT_EQ(finish(refused), 11);
    EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::seconds(1))
        << "it gave up before its wait";
    const std::string said = qx::test::readText(refused.output);
    EXPECT_NE(said.find("waiting for another program to finish writing to the keyboard"), std::string::npos)
        << said;
    EXPECT_NE(said.find("nothing was sent"), std::string::npos) << said;
    EXPECT_TRUE(keyboard.sentReports().empty()) << "a report went out without the lock";

    // A dry run sends nothing, so it neither waits for the keyboard nor goes without its reports.
    const auto dryRunBegan = std::chrono::steady_clock::now();
    const Child dryRun = start({"light", "breathing", "--profile", "1", "--dry-run"});
    EXPECT_EQ(finish(dryRun), 0) << qx::test::readText(dryRun.output);
    EXPECT_LT(std::chrono::steady_clock::now() - dryRunBegan, std::chrono::seconds(10))
        << "the dry run waited";
    const std::string printed = qx::test::readText(dryRun.output);
    std::istringstream lines(printed);
    int reports = 0;
    for (std::string line; std::getline(lines, line);) {
        reports += line.size() == 512 && line.rfind("41", 0) == 0 ? 1 : 0; // a 256-byte report 0x41
    }
    EXPECT_GT(reports, 0) << "no report printed:\n" << printed;

    // Let go in the middle of the next command's wait: it goes on and sends.
    const Child waiting = start({"apply", "--profile", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(keyboard.sentReports().empty());
    ::close(node);
    EXPECT_EQ(finish(waiting), 0) << qx::test::readText(waiting.output);
    EXPECT_FALSE(keyboard.sentReports().empty());
}

TEST_F(OneWriterTest, ChangesOfTwoProgramsAtOnceAreBothKept) {
    ASSERT_EQ(qxkb({"light", "static-colour", "--profile", "1", "--no-apply"}), 0);
    // The window's way (ProfileEditor on the store file) against qxkb, each started at offsets
    // from 0 to 50 ms of the other, in both orders.
    const char* keys[] = {"Q", "W", "E", "R", "T", "Y"};
    int offset = 0;
    for (const char* key : keys) {
        SCOPED_TRACE(std::string("key ") + key + ", offset " + std::to_string(offset) + " ms");
        const int step = 1 + (offset / 10) % 4;
        qx::ProfileStore store(storeFile());
        qx::ProfileEditor editor(store);
        editor.selectProfile(1);
        const bool windowFirst = (offset / 10) % 2 == 0;
        Child command;
        if (!windowFirst) {
            command = start({"assign", key, "Ctrl+Shift+A", "--profile", "1", "--no-apply"});
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(offset % 50));
        const qx::ProfileEdit edit = editor.setBrightness(step);
        if (windowFirst) {
            command = start({"assign", key, "Ctrl+Shift+A", "--profile", "1", "--no-apply"});
        }
        EXPECT_TRUE(edit.written);
        EXPECT_EQ(finish(command), 0) << qx::test::readText(command.output);

        const qx::ProfileConfig stored = storedProfile(1);
        EXPECT_EQ(stored.light.brightness, step) << "the window's change was lost";
        std::string why;
        const auto number = qx::keyFromName(key, why);
        ASSERT_TRUE(number.has_value()) << why;
        EXPECT_NE(stored.keys[static_cast<std::size_t>(*number)], 0) << "qxkb's change was lost";
        offset += 10;
    }
}

TEST_F(OneWriterTest, AChangeWaitsForTheProfilesAndGivesUpWithItsMessage) {
    qx::FileLock held;
    ASSERT_EQ(qx::lockDataFolder(folder.path(), {}, held), qx::LockResult::Held);
    const Child refused = start({"light", "snake", "--profile", "2", "--no-apply"}, "1");
    EXPECT_EQ(finish(refused), 11);
    const std::string said = qx::test::readText(refused.output);
    EXPECT_NE(said.find("waiting for another program to finish changing the profiles"), std::string::npos)
        << said;
    EXPECT_NE(said.find("nothing was changed"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(storeFile())) << "the store was written without the lock";
    held.release();
    EXPECT_EQ(qxkb({"light", "snake", "--profile", "2", "--no-apply"}), 0);
    EXPECT_TRUE(fs::exists(storeFile()));
}

TEST_F(OneWriterTest, AnImportLooksAtTheMacroLibraryUnderTheLock) {
    // Profile 1 binds a macro; its export names it.
    const fs::path library = qx::macroLibraryIn(folder.path());
    fs::create_directories(library);
    const qx::Macro dash{qx::MacroLoopMode::Count, 3, 0, {{0x04, 0x80, 0}, {0x04, 0x00, 0}}};
    ASSERT_TRUE(qx::writeMacroFile(dash, library / "dash.qx"));
    ASSERT_EQ(qxkb({"assign", "Q", "macro:dash.qx", "--profile", "1", "--no-apply"}), 0);
    const fs::path exported = folder / "games.ini";
    ASSERT_EQ(qxkb({"export", "--profile", "1", exported.string()}), 0);
    // As on a machine without that macro: the import puts its copy under the file's name.
    fs::remove(library / "dash.qx");

    // The import waits for the lock; meanwhile another program puts a macro of its own where the
    // import's macro would go. Once the lock is free the import sees it and leaves it alone.
    qx::FileLock held;
    ASSERT_EQ(qx::lockDataFolder(folder.path(), {}, held), qx::LockResult::Held);
    const Child import = start({"import", exported.string(), "--profile", "2", "--no-apply"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (qx::test::readText(import.output).find("waiting for another program") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const qx::Macro theirs{qx::MacroLoopMode::Count, 7, 0, {{0x05, 0x80, 0}, {0x05, 0x00, 0}}};
    fs::create_directories(library / "games");
    ASSERT_TRUE(qx::writeMacroFile(theirs, library / "games" / "dash.qx"));
    held.release();

    EXPECT_EQ(finish(import), 9) << qx::test::readText(import.output);
    qx::Macro kept;
    ASSERT_TRUE(qx::readMacroFile(library / "games" / "dash.qx", kept));
    EXPECT_EQ(qx::macroFileBytes(kept), qx::macroFileBytes(theirs))
        << "the import replaced the other program's macro";
}

} // namespace

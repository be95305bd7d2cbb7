// InitTactlink / FreeTactlink, the d.ini switches and the library log: line format, rotation,
// the hd.log fallback and a log folder that cannot be made.
#include "ReportBytes.h"
#include "TactlinkFixture.h"
#include "Unblocking.h"
#include "tactlink/tactlink.h"

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <future>
#include <gmock/gmock.h>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

using qxsim::SimKeyboardOptions;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace fs = std::filesystem;

namespace {

// The exact text the library logs when no keyboard is found.
constexpr const char* kNotFound = "can't not found keyboard";

class Lifecycle : public TactlinkFixture {
protected:
    /// A keyboard-less machine: every command fails fast with kNotFound logged.
    void startWithoutKeyboard() {
        SimKeyboardOptions none;
        // With no keyboards simulated, every command fails fast with kDeviceNotFound, which gives
        // a known log line to look for.
        none.keyboards = 0;
        startKeyboard(none);
    }
    static int32_t failingCommand() {
        // A valid 10-byte table, so the failure comes from the device lookup rather than the
        // argument checks.
        const std::vector<uint8_t> table = ramp(10);
        return KeySet(table.data(), 10);
    }
    /// "<tid padded to 5> " as the log writes this thread's id.
    static std::string threadField() {
        std::string tid = std::to_string(gettid());
        // Pads to at least five characters: tid 123 becomes "123  " and then "123   " with the
        // separator. A six-digit tid is not padded.
        tid.resize(std::max<size_t>(tid.size(), 5), ' ');
        return tid + " ";
    }
};

TEST_F(Lifecycle, InitTwiceSucceedsAndLogsAlreadyInitializedOnce) {
    writeSettings(1, 0, 0);
    EXPECT_EQ(InitTactlink(), kOk);
    EXPECT_EQ(InitTactlink(), kOk);
    const auto lines = logLinesWith("already initialized");
    ASSERT_EQ(lines.size(), 1u);
    // Date, time, four spaces, the level, the tag usbdll, the padded thread id, the message and a
    // newline.
    const std::regex format(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d    ERROR usbdll   )" + threadField() +
                            "already initialized\n");
    EXPECT_TRUE(std::regex_match(lines[0], format)) << lines[0];
}

TEST_F(Lifecycle, FreeWithoutInitReturnsOkAndChangesNothing) {
    writeSettings(1, 0, 0);
    EXPECT_EQ(FreeTactlink(), kOk);
    EXPECT_EQ(FreeTactlink(), kOk);
    // Calling Free without Init succeeds twice and never creates the log folder.
    EXPECT_FALSE(fs::exists(logFolder()));
}

TEST_F(Lifecycle, SecondInitDoesNotRereadSettingsButInitAfterFreeDoes) {
    startWithoutKeyboard();
    writeSettings(0, 0, 0);
    // This Init reads d.ini with the log off. The rewritten d.ini is ignored by the second Init,
    // so the failing command leaves no folder behind.
    ASSERT_EQ(InitTactlink(), kOk);
    writeSettings(1, 0, 0);
    ASSERT_EQ(InitTactlink(), kOk);
    EXPECT_EQ(failingCommand(), kDeviceNotFound);
    EXPECT_FALSE(fs::exists(logFolder()));

    ASSERT_EQ(FreeTactlink(), kOk);
    // Only an Init after Free reads d.ini again, now with the log on, so exactly one not-found
    // line appears.
    ASSERT_EQ(InitTactlink(), kOk);
    EXPECT_EQ(failingCommand(), kDeviceNotFound);
    EXPECT_EQ(logLinesWith(kNotFound).size(), 1u);
}

TEST_F(Lifecycle, ResetInitialisesTheLibraryAndLeavesItInitialised) {
    writeSettings(1, 0, 0);
    startKeyboard();
    EXPECT_EQ(Reset(), kOk);
    EXPECT_EQ(keyboard().state().resetCount, 1);
    // Reset initialises the library itself when needed, so the explicit Init that follows is a
    // second one and logs "already initialized".
    EXPECT_TRUE(fs::exists(logFolder() / "tactlink.log")) << "Reset read d.ini through InitTactlink";
    EXPECT_EQ(InitTactlink(), kOk);
    EXPECT_EQ(logLinesWith("already initialized").size(), 1u);
}

TEST_F(Lifecycle, KeySetBeforeInitWorksButLogsNothing) {
    // All three switches on, yet without Init nothing is printed or written, because the switches
    // are only set by InitTactlink.
    writeSettings(1, 1, 1);
    startKeyboard();
    const std::vector<uint8_t> table = ramp(5);
    EXPECT_EQ(KeySet(table.data(), 5), kOk);
    // Both transfers of the next KeySet fail, which would produce a "keyset send" message if
    // output were on.
    keyboard().failNextSends(2);
    testing::internal::CaptureStdout();
    EXPECT_EQ(KeySet(table.data(), 5), kSendFailed);
    EXPECT_THAT(testing::internal::GetCapturedStdout(), Not(HasSubstr("keyset send")));
    EXPECT_FALSE(fs::exists(logFolder()));
}

// --- d.ini ---------------------------------------------------------------------------------------

struct SettingsCase {
    const char* name;
    const char* text; ///< nullptr: no d.ini
    // Expected outputs: the tactlink.log file, standard output and standard error.
    bool file;
    bool out;
    bool err;
};

class Settings : public Lifecycle, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(Settings, SwitchOnExactlyTheirOutputs) {
    if (GetParam().text != nullptr) {
        writeSettingsText(GetParam().text);
    }
    startWithoutKeyboard();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int32_t init = InitTactlink();
    // The failing command's not-found line shows which of the three outputs are on.
    const int32_t command = failingCommand();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(init, kOk);
    EXPECT_EQ(command, kDeviceNotFound);

    const std::string message = std::string(kNotFound) + "\n";
    EXPECT_EQ(out.find(message) != std::string::npos, GetParam().out) << out;
    EXPECT_EQ(err.find(message) != std::string::npos, GetParam().err) << err;
    EXPECT_EQ(fs::exists(logFolder() / "tactlink.log"), GetParam().file);
    EXPECT_EQ(logLinesWith(kNotFound).size(), GetParam().file ? 1u : 0u);
}

// Section and key names match in any case, and 2, -1 and 0x10 all switch on. Empty values,
// letters, trailing characters as in "1x", keys outside [sys] and unparsable lines leave switches
// off.
INSTANTIATE_TEST_SUITE_P(
    Files, Settings,
    ::testing::Values(
        SettingsCase{"Missing", nullptr, false, false, false},
        SettingsCase{"AllZero", "[sys]\nlog=0\nPrintf=0\nConsole=0\n", false, false, false},
        SettingsCase{"LogAlone", "[sys]\nlog=1\n", true, false, false},
        SettingsCase{"PrintfAlone", "[sys]\nPrintf=1\n", false, true, false},
        SettingsCase{"ConsoleAlone", "[sys]\nConsole=1\n", false, false, true},
        SettingsCase{"AllOnAnyCase", "[SYS]\nLOG=2\nprintf=-1\nconsole=0x10\n", true, true, true},
        SettingsCase{"NotNumbers", "[sys]\nlog=abc\nPrintf=\nConsole=1x\n", false, false, false},
        SettingsCase{"OtherSection", "[other]\nlog=1\nPrintf=1\n", false, false, false},
        SettingsCase{"Garbage", "\x01\xff\xfe[sys\nlog\n=1\n\x7f", false, false, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(Lifecycle, ASettingsFileThatIsNotARegularFileIsNamedAndReadAsMissing) {
    // A FIFO would block the read while the library lock is held; a folder would be taken for a
    // file of enormous size.
    const fs::path settings = programFolder() / "d.ini";
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    // The character device is reached through a symlink to /dev/zero at the d.ini path.
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(settings.c_str(), 0600), 0); }},
        {"a folder", [&] { fs::create_directory(settings); }},
        {"a character device", [&] { fs::create_symlink("/dev/zero", settings); }},
    };
    for (const Case& c : cases) {
        c.make();
        testing::internal::CaptureStderr();
        // Init runs on its own thread so a blocked read shows up as the 5-second timeout instead
        // of a hang.
        std::future<int32_t> init = std::async(std::launch::async, [] { return InitTactlink(); });
        const bool finished = init.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        if (!finished) {
            // Let a reader stuck in the FIFO see its end, so the test can go on.
            ::close(::open(settings.c_str(), O_WRONLY | O_NONBLOCK));
        }
        // get waits in every case, so the thread never outlives the case.
        const int32_t result = init.get();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(finished) << c.what << ": InitTactlink blocked";
        EXPECT_EQ(result, kOk) << c.what;
        EXPECT_THAT(err,
                    HasSubstr("tactlink: " + settings.string() + " is " + c.what + ", not a regular file"))
            << c.what;
        EXPECT_FALSE(fs::exists(logFolder())) << c.what << ": the switches stay 0";
        // Each case frees the library and removes the path, so the next Init reads d.ini afresh.
        FreeTactlink();
        fs::remove(settings);
    }
}

// --- The log file ---------------------------------------------------------------------------------

TEST_F(Lifecycle, AnErrorLineHasTimeLevelTagThreadAndMessage) {
    writeSettings(1, 0, 0);
    startWithoutKeyboard();
    ASSERT_EQ(InitTactlink(), kOk);
    EXPECT_TRUE(fs::exists(logFolder() / "tactlink.log")) << "InitTactlink creates the file";
    EXPECT_EQ(failingCommand(), kDeviceNotFound);
    const std::regex format(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d    ERROR usbdll   )" + threadField() +
                            kNotFound + "\n");
    const auto lines = logLines();
    // Exactly one line: a successful Init writes nothing to the log.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(std::regex_match(lines[0], format)) << lines[0];
}

TEST_F(Lifecycle, LinesFromSuccessiveOperationsFollowEachOther) {
    writeSettings(1, 0, 0);
    startWithoutKeyboard();
    // Two Init–command–Free rounds append to the same file instead of starting it over.
    for (int operation = 0; operation < 2; ++operation) {
        ASSERT_EQ(InitTactlink(), kOk);
        EXPECT_EQ(failingCommand(), kDeviceNotFound);
        ASSERT_EQ(FreeTactlink(), kOk);
    }
    EXPECT_EQ(logLinesWith(kNotFound).size(), 2u);
}

TEST_F(Lifecycle, ALogReachingTenMebibytesIsRenamedAndANewOneStarted) {
    // A sparse file a few bytes short of the limit: the next line crosses it.
    fs::create_directories(logFolder());
    const fs::path logFile = logFolder() / "tactlink.log";
    std::ofstream(logFile).close();
    // 10485760 − 10 bytes: only ten bytes below the ten-mebibyte limit.
    fs::resize_file(logFile, 10485760 - 10);

    writeSettings(1, 0, 0);
    startWithoutKeyboard();
    ASSERT_EQ(InitTactlink(), kOk);
    EXPECT_EQ(failingCommand(), kDeviceNotFound);

    std::vector<fs::path> rotated;
    for (const auto& entry : fs::directory_iterator(logFolder())) {
        if (entry.path().filename() != "tactlink.log") {
            rotated.push_back(entry.path());
        }
    }
    ASSERT_EQ(rotated.size(), 1u);
    // The renamed file is tactlink.log-, fourteen digits, a space and .log.
    EXPECT_TRUE(std::regex_match(rotated[0].filename().string(), std::regex(R"(tactlink\.log-\d{14} \.log)")))
        << rotated[0];
    // The crossing line went into the old file, so its size is at least the limit.
    EXPECT_GE(fs::file_size(rotated[0]), 10485760u);
    EXPECT_EQ(fs::file_size(logFile), 0u) << "the line that crossed the limit stays in the old file";

    EXPECT_EQ(failingCommand(), kDeviceNotFound);
    // The next line starts the fresh file, which then holds only that line.
    EXPECT_THAT(logLines(), ElementsAre(EndsWith(std::string(kNotFound) + "\n")));
}

TEST_F(Lifecycle, ACommandBetweenFreeAndInitLogsToHdLog) {
    writeSettings(1, 0, 0);
    startWithoutKeyboard();
    ASSERT_EQ(InitTactlink(), kOk);
    ASSERT_EQ(FreeTactlink(), kOk);
    EXPECT_EQ(failingCommand(), kDeviceNotFound);
    // After FreeTactlink the line goes to hd.log, with the same layout, and tactlink.log gets
    // nothing.
    EXPECT_THAT(logLinesWith(kNotFound, "hd.log"), ElementsAre(HasSubstr("    ERROR usbdll   ")));
    EXPECT_THAT(logLinesWith(kNotFound), IsEmpty());
}

TEST_F(Lifecycle, ALogFileThatIsAFifoIsNamedAndNeverWrittenInto) {
    // Opening a FIFO nobody reads for writing blocks until someone does, with the library lock
    // held; one with a reader would take the lines.
    const fs::path logFile = logFolder() / "tactlink.log";
    startWithoutKeyboard();
    for (const bool withReader : {false, true}) {
        SCOPED_TRACE(withReader ? "a FIFO with a reader" : "a FIFO nobody reads");
        fs::create_directory(logFolder());
        // Each run puts a fresh FIFO where tactlink.log would be.
        ASSERT_EQ(mkfifo(logFile.c_str(), 0600), 0);
        // The reader is opened without blocking and before Init, so an open for writing would
        // succeed and lines could flow.
        const int reader = withReader ? ::open(logFile.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        writeSettings(1, 0, 0);
        testing::internal::CaptureStderr();
        // When the library is stuck, the helper lets it go and returns false instead of hanging
        // the test.
        const bool finished = qx::test::finishesWithoutBlocking(logFile, [] {
            EXPECT_EQ(InitTactlink(), kOk);
            EXPECT_EQ(failingCommand(), kDeviceNotFound);
            EXPECT_EQ(FreeTactlink(), kOk);
        });
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(finished) << "the library blocked on its log";
        EXPECT_THAT(err, HasSubstr("tactlink: " + logFile.string() + " is a FIFO, not a regular file"));
        if (reader >= 0) {
            char byte = 0;
            // read gives 0 at the end of the FIFO or -1 when nothing is waiting; either way no
            // byte was written.
            EXPECT_LE(::read(reader, &byte, 1), 0) << "a line went into the FIFO";
            ::close(reader);
        }
        // Removing the folder lets the next run make its FIFO from scratch.
        fs::remove_all(logFolder());
    }
}

TEST_F(Lifecycle, ALogFolderThatCannotBeMadeLosesLinesSilently) {
    // A regular file at the log folder's path makes creating the folder fail.
    std::ofstream(logFolder()) << "a file where the folder should be";
    // Log and Printf on, Console off, so standard output shows that the lines are still produced.
    writeSettings(1, 1, 0);
    startWithoutKeyboard();
    testing::internal::CaptureStdout();
    EXPECT_EQ(InitTactlink(), kOk);
    EXPECT_EQ(failingCommand(), kDeviceNotFound);
    EXPECT_EQ(FreeTactlink(), kOk);
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr(kNotFound))
        << "standard output still works";
    // The library leaves the file as it was and does not replace it with a folder.
    EXPECT_TRUE(fs::is_regular_file(logFolder()));
}

} // namespace

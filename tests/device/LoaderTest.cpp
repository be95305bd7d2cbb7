/*
 * Tests the loader that opens libtactlink.so from a folder, prints its export table and binds
 * exports by name, and the device commands built on it. Each loader writes into a PinnedLog whose
 * text is compared with the exact lines the commands log. Tests of the loaded library use the fake
 * one, whose state sets what each named export returns and records the exports called in order.
 * Broken files, a partial library, a later load and a device job that outlives its loader are
 * covered too.
 */
#include "CapturedOutput.h"
#include "FakeLibrary.h"
#include "PinnedLog.h"
#include "core/device/CDeviceJob.h"
#include "core/device/CTactlinkLoader.h"
#include "core/device/DeviceCommands.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <latch>
#include <map>
#include <regex>
#include <sstream>
#include <tactlink/tactlink.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
using qx::CTactlinkLoader;
using qx::test::TempFolder;
using qxtest::FakeLibrary;
using qxtest::PinnedLog;
using Calls = std::vector<std::string>;

/// Everything the loader prints while examining the library.
std::string loadPrinting(CTactlinkLoader& loader, const fs::path& folder) {
    // The loader prints into the stream CapturedOutput gives, and text() returns what was written
    // there.
    qxtest::CapturedOutput printed;
    loader.load(folder, printed.file());
    return printed.text();
}

class LoaderTest : public ::testing::Test {
protected:
    PinnedLog pinned;
    // pinned is declared first, so it already exists when this initializer takes its log.
    CTactlinkLoader loader{pinned.log()};
};

TEST_F(LoaderTest, WithoutALibraryPrintsNothingAndEveryOperationRefuses) {
    TempFolder empty("nolib");
    EXPECT_EQ(loadPrinting(loader, empty.path()), "");
    EXPECT_TRUE(loader.libraryMissing());
    EXPECT_EQ(loader.libraryPath(), "");

    // Seven is a marker: the refused read must leave the count unchanged.
    int32_t count = 7;
    EXPECT_EQ(qx::checkLibraryInit(loader), qx::kDeviceLibraryMissing);
    EXPECT_EQ(qx::resetKeyboard(loader), qx::kDeviceLibraryMissing);
    EXPECT_EQ(qx::readKeyCount(loader, count), qx::kDeviceLibraryMissing);
    EXPECT_EQ(count, 7);
    // The check logs only the missing-library line, while reset and key count first log their
    // start line and then the same refusal.
    EXPECT_EQ(pinned.text(), PinnedLog::debug(" : load dll empty!\n\r\n") +
                                 PinnedLog::debug(" : qx_keyboard_reset start \n\r\n") +
                                 PinnedLog::debug(" : load dll empty!\n\r\n") +
                                 PinnedLog::debug(" : qx_keyboard_keycount start \n\r\n") +
                                 PinnedLog::debug(" : load dll empty!\n\r\n"));
}

TEST_F(LoaderTest, AFileWithoutAReadableExportTableCountsAsMissing) {
    const std::string fake = qx::test::readText(fs::path(QX_FAKE_TACTLINK_DIR) / "libtactlink.so");
    // The real fake library must exceed 4096 bytes so the 64-byte header and half-file cases are
    // cut-off copies of a working library.
    ASSERT_GT(fake.size(), 4096u);
    struct Case {
        const char* what;
        std::string content;
    };
    const Case cases[] = {
        {"empty file", ""},
        {"text file", "not a library\n"},
        {"ELF header only", fake.substr(0, 64)},
        {"first half of a library", fake.substr(0, fake.size() / 2)},
    };
    for (const Case& c : cases) {
        TempFolder folder("broken");
        std::ofstream(folder.path() / "libtactlink.so", std::ios::binary) << c.content;
        loadPrinting(loader, folder.path());
        EXPECT_TRUE(loader.libraryMissing()) << c.what;
        EXPECT_EQ(loader.libraryPath(), "") << c.what;
    }
    // A folder in place of the library file also counts as missing and prints nothing.
    TempFolder folder("dir");
    fs::create_directory(folder.path() / "libtactlink.so");
    EXPECT_EQ(loadPrinting(loader, folder.path()), "");
    EXPECT_TRUE(loader.libraryMissing());
}

TEST_F(LoaderTest, PrintsEveryExportWithItsIndexInTableOrder) {
    const std::string printed = loadPrinting(loader, QX_FAKE_TACTLINK_DIR);
    EXPECT_FALSE(loader.libraryMissing());
    EXPECT_EQ(loader.libraryPath(), (fs::path(QX_FAKE_TACTLINK_DIR) / "libtactlink.so").string());

    std::istringstream lines(printed);
    std::string line;
    std::vector<std::string> names;
    // Each printed line is a decimal index, a space, a tab and an export name; the index must
    // equal the number of names read so far, so the table is numbered from zero in order, and
    // exactly ten names are allowed.
    const std::regex format(R"((\d+) \t(\w+))");
    while (std::getline(lines, line)) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, format)) << line;
        EXPECT_EQ(std::stoul(match[1]), names.size());
        names.push_back(match[2]);
    }
    for (const char* name : {"InitTactlink", "FreeTactlink", "ReadKBKeyNum", "KeySet", "KeyMacroAndLight",
                             "GameModeLight", "Reset", "SetBluetoothName", "Reserve", "FakeTactlink_state"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
    EXPECT_EQ(names.size(), 10u) << printed;
}

// results sets what named exports return, expected is the operation's result, calls lists the
// exports called in order and log is the whole logged text.
struct OperationCase {
    const char* what;
    std::map<std::string, int32_t> results;
    int32_t expected;
    Calls calls;
    std::string log;
};

class LoadedLoaderTest : public LoaderTest {
protected:
    void SetUp() override {
        // Loads the fake library with no print target; if the load fails, no test of this fixture
        // runs its body.
        loader.load(QX_FAKE_TACTLINK_DIR, nullptr);
        ASSERT_FALSE(loader.libraryMissing());
    }
    void expectRun(const OperationCase& c, const std::function<int32_t()>& operation) {
        // The log and the fake's record are cleared before the case's results are set, so one
        // case's calls and lines never carry into the next.
        pinned.clear();
        fake.state().clear();
        fake.state().results = c.results;
        EXPECT_EQ(operation(), c.expected) << c.what;
        EXPECT_EQ(fake.state().calls, c.calls) << c.what;
        EXPECT_EQ(pinned.text(), c.log) << c.what;
    }

    FakeLibrary fake{QX_FAKE_TACTLINK_DIR};
};

TEST_F(LoadedLoaderTest, CheckOpensAndClosesTheLibrary) {
    // When InitTactlink fails the library is not freed, so FreeTactlink is absent from the calls,
    // and the log shows the value InitTactlink returned.
    const OperationCase cases[] = {
        {"success",
         {},
         qx::kDeviceDone,
         {"InitTactlink", "FreeTactlink"},
         PinnedLog::debug(" : qx_keyboard_check success \n\r\n")},
        {"no HID support",
         {{"InitTactlink", kHidUnavailable}},
         qx::kDeviceInitFailed,
         {"InitTactlink"},
         PinnedLog::debug(" : InitTactlink fail! nRet:-4096\n\r\n")},
    };
    for (const OperationCase& c : cases) {
        expectRun(c, [&] { return qx::checkLibraryInit(loader); });
    }
}

TEST_F(LoadedLoaderTest, ResetReportsWhichStepFailed) {
    const std::string start = PinnedLog::debug(" : qx_keyboard_reset start \n\r\n");
    // Unlike a failed init, a failed Reset still ends with FreeTactlink, and the log names the
    // failing step with its return value.
    const OperationCase cases[] = {
        {"success",
         {},
         qx::kDeviceDone,
         {"InitTactlink", "Reset", "FreeTactlink"},
         start + PinnedLog::debug(" : qx_keyboard_reset end \n\r\n")},
        {"no HID support",
         {{"InitTactlink", kHidUnavailable}},
         qx::kDeviceInitFailed,
         {"InitTactlink"},
         start + PinnedLog::debug(" : InitTactlink fail! nRet:-4096\n\r\n")},
        {"no keyboard",
         {{"Reset", kDeviceNotFound}},
         qx::kDeviceCommandFailed,
         {"InitTactlink", "Reset", "FreeTactlink"},
         start + PinnedLog::debug(" : Reset fail! nRet:-4095\n\r\n")},
    };
    for (const OperationCase& c : cases) {
        expectRun(c, [&] { return qx::resetKeyboard(loader); });
    }
}

TEST_F(LoadedLoaderTest, KeyCountIsStoredOnlyOnSuccess) {
    // The fake reports 104 keys; the first read stores it, the second is made to fail through
    // ReadKBKeyNum's result and must leave the -1 marker.
    fake.state().keyCount = 104;
    int32_t count = -1;
    EXPECT_EQ(qx::readKeyCount(loader, count), qx::kDeviceDone);
    EXPECT_EQ(count, 104);
    EXPECT_EQ(fake.state().calls, (Calls{"InitTactlink", "ReadKBKeyNum", "FreeTactlink"}));

    count = -1;
    fake.state().results["ReadKBKeyNum"] = kReadFailed;
    EXPECT_EQ(qx::readKeyCount(loader, count), qx::kDeviceCommandFailed);
    EXPECT_EQ(count, -1);
    EXPECT_NE(pinned.text().find(PinnedLog::debug(" : ReadKBKeyNum fail! nRet:-4086\n\r\n")),
              std::string::npos);
}

// A device job (the window's key-count read, say) may outlive whoever started it; the library stays
// until it has ended, so a loader that goes never pulls the code from under a running job.
TEST_F(LoaderTest, TheLibraryGoesOnlyOnceNoDeviceJobRunsInIt) {
    /// Opens the latch when it goes: made after the loader, it goes just before the loader does.
    struct OpenOnExit {
        std::latch& latch;
        ~OpenOnExit() { latch.count_down(); }
    };
    // The job blocks on this latch until opener is destroyed.
    std::latch going{1};
    std::atomic<bool> finished{false};
    qx::DeviceResult result = qx::kDeviceLibraryMissing;
    {
        CTactlinkLoader local{pinned.log()};
        local.load(QX_FAKE_TACTLINK_DIR, nullptr);
        ASSERT_FALSE(local.libraryMissing());
        // Locals are destroyed in reverse order, so opener goes just before local: the job starts
        // its read only as the loader is leaving, and finished being true after the block shows
        // the loader's destruction waited for the job.
        const OpenOnExit opener{going};
        qx::CDeviceJob::start([&](std::atomic<int32_t>&) {
            going.wait();
            int32_t count = 0;
            result = qx::readKeyCount(local, count);
            finished = true;
            return result;
        });
    } // the loader goes while the job still waits for it to go
    EXPECT_TRUE(finished);
    EXPECT_EQ(result, qx::kDeviceDone);
}

TEST_F(LoaderTest, AnExportThatCannotBeBoundFailsItsStepInsteadOfCrashing) {
    loader.load(QX_FAKE_TACTLINK_PARTIAL_DIR, nullptr);
    // The partial library loads, but InitTactlink cannot be bound; the check logs that and then
    // the usual failure line with nRet 0.
    ASSERT_FALSE(loader.libraryMissing()) << "the library exports Reset";
    EXPECT_EQ(qx::checkLibraryInit(loader), qx::kDeviceInitFailed);
    EXPECT_EQ(pinned.text(), PinnedLog::debug(" : InitTactlink not found in library!\n\r\n") +
                                 PinnedLog::debug(" : InitTactlink fail! nRet:0\n\r\n"));
}

TEST_F(LoaderTest, ALaterLoadReplacesTheLibrary) {
    loader.load(QX_FAKE_TACTLINK_DIR, nullptr);
    ASSERT_FALSE(loader.libraryMissing());
    TempFolder empty("gone");
    // Loading an empty folder drops the earlier library, after which binding any export gives
    // nullptr.
    loader.load(empty.path(), nullptr);
    EXPECT_TRUE(loader.libraryMissing());
    EXPECT_EQ(loader.bind("Reset"), nullptr);
}

} // namespace

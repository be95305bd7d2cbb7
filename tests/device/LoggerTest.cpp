/*
 * Tests CLogger against a pinned clock: each logger gets a folder, a file name and a function
 * returning the current time, so every line carries a known timestamp. The cases check the file
 * name taken from the start date, the exact tag, time and message layout, hex dumps, empty
 * messages, a folder deleted while logging, lines from several threads and the program-wide
 * logger's folder.
 */
#include "TempFolder.h"
#include "core/logger/CLogger.h"

#include <ctime>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using LOGGER::CLogger;
using qx::test::readText;
using qx::test::TempFolder;

// Every logger below reads the time from here, so a test moves the clock by assigning pinnedNow.
std::time_t pinnedNow = 0;
std::time_t pinnedClock() {
    return pinnedNow;
}

std::time_t localMoment(int year, int month, int day, int hour, int minute, int second) {
    std::tm parts{};
    // std::tm counts years from 1900 and months from 0; tm_isdst of -1 lets mktime decide daylight
    // saving, so the result is that local wall time.
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override { pinnedNow = localMoment(2024, 3, 5, 14, 7, 9); }

    TempFolder temp{"logger"};
    fs::path folder = temp.path() / "log";
};

TEST_F(LoggerTest, NamesTheFileAfterTheStartDateAndKeepsItPastMidnight) {
    // An empty name gives a file named after the start date, 20240305.log for the pinned moment.
    CLogger log(folder, "", &pinnedClock);
    EXPECT_EQ(log.path(), folder / "20240305.log");
    EXPECT_TRUE(fs::is_directory(folder)) << "the folder is created by the constructor";

    log.debug(" : before\n\r\n");
    // One second past midnight the next day still writes into the start date's file, with the new
    // time in the line.
    pinnedNow = localMoment(2024, 3, 6, 0, 0, 1);
    log.debug(" : after\n\r\n");

    EXPECT_EQ(readText(folder / "20240305.log"), "[ DEBUG ]2024-03-05 14:07:09  : before\n\r\n"
                                                 "[ DEBUG ]2024-03-06 00:00:01  : after\n\r\n");
    EXPECT_FALSE(fs::exists(folder / "20240306.log"));
}

TEST_F(LoggerTest, WritesTagTimeAndMessageWithoutAnythingAdded) {
    struct Case {
        bool info;
        const char* format;
        int value;
        const char* expected;
    };
    // Each format is filled printf-style with its value and written after the tag, the time and
    // one space, with no line break added; DEBUG and INFO tags are padded to the same width.
    const Case cases[] = {
        {false, " : qx_keyboard_reset start \n\r\n", 0,
         "[ DEBUG ]2024-03-05 14:07:09  : qx_keyboard_reset start \n\r\n"},
        {false, " : InitTactlink fail! nRet:%d\n\r\n", -4096,
         "[ DEBUG ]2024-03-05 14:07:09  : InitTactlink fail! nRet:-4096\n\r\n"},
        {true, " : number:%x\n\r\n", 0x81, "[  INFO ]2024-03-05 14:07:09  : number:81\n\r\n"},
        {true, "no line break %d", 7, "[  INFO ]2024-03-05 14:07:09 no line break 7"},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.info ? "info" : "debug") + ".log";
        CLogger log(folder, name, &pinnedClock);
        if (c.info) {
            log.info(c.format, c.value);
        } else {
            log.debug(c.format, c.value);
        }
        EXPECT_EQ(readText(folder / name), c.expected) << c.format;
        fs::remove(folder / name);
    }
}

TEST_F(LoggerTest, HexDumpsEveryByteInUpperCaseAfterTheLabel) {
    struct Case {
        const char* label;
        std::vector<unsigned char> bytes;
        const char* expected;
    };
    // Each byte becomes two upper-case hex digits and a space, then " \r\n" ends the line: 41 02
    // FD gives "KeySet:41 02 FD  \r\n", and no bytes give the label followed only by " \r\n".
    const Case cases[] = {
        {"KeySet:", {0x41, 0x02, 0xFD}, "[  INFO ]2024-03-05 14:07:09 KeySet:41 02 FD  \r\n"},
        {"KeySet:", {}, "[  INFO ]2024-03-05 14:07:09 KeySet: \r\n"},
        {"", {0x00, 0xab, 0xFF}, "[  INFO ]2024-03-05 14:07:09 00 AB FF  \r\n"},
    };
    for (const Case& c : cases) {
        CLogger log(folder, "dump.log", &pinnedClock);
        log.hexDump(c.label, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(readText(folder / "dump.log"), c.expected) << c.label << " " << c.bytes.size();
        fs::remove(folder / "dump.log");
    }
}

TEST_F(LoggerTest, AMessageThatFormatsToNothingWritesNothing) {
    CLogger log(folder, "empty.log", &pinnedClock);
    log.debug("%s", "");
    log.info("%s%s", "", "");
    // Not even the file is created when the formatted text is empty.
    EXPECT_FALSE(fs::exists(folder / "empty.log"));
}

TEST_F(LoggerTest, RecreatesADeletedFolderOnTheNextLine) {
    CLogger log(temp.path() / "deep" / "er" / "log", "x.log", &pinnedClock);
    log.debug("one\n");
    // The whole chain goes, with the first line inside it, so only the second line shows the
    // folders were made again.
    fs::remove_all(temp.path() / "deep");
    log.debug("two\n");
    EXPECT_EQ(readText(temp.path() / "deep" / "er" / "log" / "x.log"), "[ DEBUG ]2024-03-05 14:07:09 two\n");
}

TEST_F(LoggerTest, LinesFromSeveralThreadsNeverInterleave) {
    CLogger log(folder, "threads.log", &pinnedClock);
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    const std::string payload(300, 'x');
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i) {
                log.debug("%d:%d:%s\n", t, i, payload.c_str());
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::istringstream lines(readText(folder / "threads.log"));
    std::set<std::string> seen;
    std::string line;
    const std::string prefix = "[ DEBUG ]2024-03-05 14:07:09 ";
    while (std::getline(lines, line)) {
        ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
        // The payload holds no colon, so the text after the last colon must be exactly its 300
        // characters; a line split by or mixed with another fails this or the prefix check.
        ASSERT_EQ(line.size() - line.find_last_of(':') - 1, payload.size()) << line;
        seen.insert(line.substr(prefix.size(), line.find_last_of(':') - prefix.size()));
    }
    // All 800 distinct thread:line keys must appear, so no line was lost or merged.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kLines));
}

// The test's own folder is writable, so it is the program's data folder, as for a program
// started from its build folder.
TEST(ProgramLogger, LivesInTheLogFolderOfTheDataFolder) {
    const CLogger& log = CLogger::program();
    // An eight-character stem, the length of the date names above.
    EXPECT_EQ(log.folder(), fs::path(QX_LOGGER_TEST_FOLDER) / "log");
    EXPECT_EQ(log.path().extension(), ".log");
    EXPECT_EQ(log.path().stem().string().size(), 8u);
}

} // namespace

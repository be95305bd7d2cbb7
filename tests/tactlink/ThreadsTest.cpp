// Several threads calling the exports at once: the library lock serialises whole calls, 200 ms
// waits included, so reports never mix and log lines stay whole.
#include "ReportBytes.h"
#include "TactlinkFixture.h"
#include "tactlink/tactlink.h"

#include <atomic>
#include <gmock/gmock.h>
#include <regex>
#include <thread>

namespace fs = std::filesystem;

namespace {

class Threads : public TactlinkFixture {};

TEST_F(Threads, ConcurrentCallsRunOneAfterAnother) {
    writeSettings(1, 0, 0);
    startKeyboard();
    ASSERT_EQ(InitTactlink(), kOk);

    constexpr int kSenders = 4;
    constexpr int kCallsEach = 2;
    std::vector<std::vector<uint8_t>> tables;
    for (int t = 0; t < kSenders; ++t) {
        tables.push_back(std::vector<uint8_t>(250, static_cast<uint8_t>(0xA0 + t)));
    }
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kSenders; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kCallsEach; ++i) {
                failures += KeySet(tables[t].data(), 250) != kOk;
            }
        });
    }
    threads.emplace_back([&] {
        for (int i = 0; i < 4; ++i) {
            int32_t keys = 0;
            failures += ReadKBKeyNum(&keys) != kOk || keys != 0x68;
        }
    });
    threads.emplace_back([&] {
        // Releasing and initialising again after each of the first three sends, while the other
        // senders still have calls to make: those calls reopen what was closed.
        for (size_t i = 1; i <= 3; ++i) {
            failures += !keyboard().waitForSentReports(i, std::chrono::seconds(10));
            failures += FreeTactlink() != kOk;
            failures += InitTactlink() != kOk;
        }
    });
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, 0);

    const std::vector<qxsim::RecordedReport> sent = keyboard().sentReports();
    ASSERT_EQ(sent.size(), static_cast<size_t>(kSenders * kCallsEach));
    std::map<uint8_t, int> perSender;
    for (size_t i = 0; i < sent.size(); ++i) {
        const uint8_t fill = sent[i].bytes[3];
        ASSERT_GE(fill, 0xA0);
        ASSERT_LT(fill, 0xA0 + kSenders);
        EXPECT_EQ(sent[i].bytes, report256({0x41, 0x02, 0xFD}, tables[fill - 0xA0u])) << "report " << i;
        ++perSender[fill];
    }
    // The 200 ms wait before a send is inside the lock: no other transfer (the reads included)
    // happens during it.
    const std::vector<qxsim::RecordedReport> all = keyboard().reports();
    for (size_t i = 0; i < all.size(); ++i) {
        for (size_t j = 0; j < i && all[i].kind == qxsim::RecordedReport::Kind::SetFeature; ++j) {
            EXPECT_GE(millisBetween(all[j], all[i]), 200) << "transfer " << j << " during the wait of " << i;
        }
    }
    for (const auto& [fill, count] : perSender) {
        EXPECT_EQ(count, kCallsEach) << "sender " << int(fill);
    }

    const std::regex line(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d +(INFO|ERROR) (usbdll|hid) +\d+ +[^\n]+\n)");
    for (const auto& entry : fs::directory_iterator(logFolder())) {
        for (const std::string& text : logLines(entry.path().filename().string())) {
            EXPECT_TRUE(std::regex_match(text, line)) << text;
        }
    }
}

} // namespace

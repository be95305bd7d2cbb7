// One and then two failed transfers at every report position of every export: one failure is
// retried on a fresh open and the call succeeds; two end the call with its documented code. Either
// way the library is left usable: the next call succeeds, no file descriptor is left behind and the
// library lock is free.
#include "MacroList.h"
#include "ReportBytes.h"
#include "TactlinkFixture.h"
#include "tactlink/tactlink.h"

#include <filesystem>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

struct ExportUnderTest {
    const char* name;
    std::function<int32_t()> call;
    int transfers;       ///< reports the call transfers
    bool reads;          ///< the transfers are reads of the read-back report
    int32_t twoFailures; ///< the result after a failure and a failed retry
};

std::size_t countDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

/// The process's open descriptors once the simulated keyboard has closed its side of every node
/// the library closed: umockdev's worker thread does that shortly after, so a count above
/// `expected` is given time to come down (a leaked descriptor never does).
std::size_t openDescriptors(std::size_t expected) {
    std::size_t count = countDescriptors();
    for (int i = 0; i < 40 && count > expected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        count = countDescriptors();
    }
    return count;
}

/// True when another thread takes the library lock (an export that returns at its argument check)
/// without waiting.
bool lockIsFree() {
    std::future<int32_t> other = std::async(std::launch::async, [] { return KeySet(nullptr, 0); });
    return other.wait_for(std::chrono::seconds(2)) == std::future_status::ready && other.get() == kBadParam;
}

class FaultInjection : public TactlinkFixture {
protected:
    /// Fails the transfer at `position` (1 = the call's first) and, with `failures` 2, its retry.
    void planFailures(const ExportUnderTest& e, int position, int failures) {
        keyboard().clearFailures();
        for (int i = 0; i < failures; ++i) {
            if (e.reads) {
                keyboard().failRead(position + i);
            } else {
                keyboard().failSend(position + i);
            }
        }
    }
    /// Closes every device the library holds, so each case starts from the same descriptors.
    static void reopenLibrary() {
        ASSERT_EQ(FreeTactlink(), kOk);
        ASSERT_EQ(InitTactlink(), kOk);
    }
};

TEST_F(FaultInjection, EveryReportOfEveryExportSurvivesOneFailureAndReportsTwo) {
    startKeyboard();
    ASSERT_EQ(InitTactlink(), kOk);
    const std::vector<uint8_t> keys = ramp(250);
    const std::vector<uint8_t> colours = ramp(384);
    const std::vector<uint8_t> name = ramp(11);
    const std::vector<uint8_t> spare = ramp(4);
    // Ten nodes: five report pairs.
    const MacroList macros({123, 123, 123, 123, 123, 123, 123, 123, 123, 123});
    int32_t keyCount = 0;
    const ExportUnderTest exports[] = {
        {"KeySet", [&] { return KeySet(keys.data(), 250); }, 1, false, kSendFailed},
        {"KeyMacroAndLight", [&] { return KeyMacroAndLight(macros.first()); }, 5, false, kSendFailed},
        {"GameModeLight", [&] { return GameModeLight(colours.data(), 384); }, 2, false, kSendFailed},
        {"SetBluetoothName", [&] { return SetBluetoothName(name.data(), 11); }, 1, false, kSendFailed},
        {"Reserve", [&] { return Reserve(spare.data(), 4); }, 1, false, kSendFailed},
        {"ReadKBKeyNum", [&] { return ReadKBKeyNum(&keyCount); }, 1, true, kReadFailed},
        {"Reset", [] { return Reset(); }, 1, false, kSendFailed},
    };

    // The descriptors of the process while the library holds no device: counted before any was
    // opened, and again once a first open and close has settled (the layers below may keep a
    // descriptor of their own from their first use). Every case comes back to this count.
    const std::size_t beforeAnyOpen = countDescriptors();
    ASSERT_EQ(Reset(), kOk);
    reopenLibrary();
    const std::size_t descriptors = openDescriptors(beforeAnyOpen);

    for (const ExportUnderTest& e : exports) {
        for (int position = 1; position <= e.transfers; ++position) {
            for (const int failures : {1, 2}) {
                SCOPED_TRACE(std::string(e.name) + " report " + std::to_string(position) + ", " +
                             std::to_string(failures) + " failure(s)");
                reopenLibrary();
                planFailures(e, position, failures);

                EXPECT_EQ(e.call(), failures == 1 ? kOk : e.twoFailures);
                if (failures == 2) {
                    EXPECT_EQ(openDescriptors(descriptors), descriptors) << "the failed device is closed";
                }
                EXPECT_TRUE(lockIsFree());

                keyboard().clearFailures();
                EXPECT_EQ(e.call(), kOk) << "the next call";
                reopenLibrary();
                EXPECT_EQ(openDescriptors(descriptors), descriptors);
            }
        }
    }
}

} // namespace

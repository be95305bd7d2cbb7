// The marks of profiles not sent: kept in config.ini across a restart, written beside an upload's
// first steps, cleared when the upload arrives and kept when it fails.

#include "core/device/UnsentProfiles.h"

#include "TempFolder.h"
#include "core/i18n/Settings.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace qx {
namespace {

using test::TempFolder;

struct UploadCase {
    const char* name;
    DeviceResult result;
    std::vector<int> markedAfter;
    int owedAfter;
};

TEST(UnsentProfiles, AnUploadIsMarkedWhileItRunsAndClearedOnlyWhenItArrives) {
    const UploadCase cases[] = {
        {"arrived", kDeviceDone, {}, 0},
        {"failed", kDeviceKeySetFailed, {2}, 2},
        {"keyboard busy", kDeviceBusy, {2}, 2},
    };
    for (const UploadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder("unsent");
        UnsentProfiles unsent(folder.path());
        bool markedOnDiskDuringUpload = false;
        const DeviceResult result = uploadMarkedNotSent(&unsent, 2, [&] {
            // The mark reaches the disk while the upload runs: a program ended now would know.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!markedOnDiskDuringUpload && std::chrono::steady_clock::now() < deadline) {
                markedOnDiskDuringUpload = UnsentProfiles(folder.path()).owed() == 2;
                std::this_thread::yield();
            }
            return c.result;
        });
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(markedOnDiskDuringUpload);
        // What a later start reads.
        const UnsentProfiles restarted(folder.path());
        EXPECT_EQ(restarted.profiles(), c.markedAfter);
        EXPECT_EQ(restarted.owed(), c.owedAfter);
        EXPECT_EQ(readSetting(folder.path(), UnsentProfiles::kNotSentKey, -1), c.markedAfter.empty() ? 0 : 2);
    }
}

TEST(UnsentProfiles, TheProfileAskedForLastIsOwedAndAStoredValueOutOfRangeIsIgnored) {
    const TempFolder folder("unsent");
    {
        UnsentProfiles unsent(folder.path());
        unsent.sending(1);
        unsent.sending(3);
        unsent.sent(3);
    }
    const UnsentProfiles restarted(folder.path());
    EXPECT_EQ(restarted.profiles(), std::vector<int>{1});
    EXPECT_EQ(restarted.owed(), 0) << "the profile asked for last arrived";

    // A hand-edited file: bits beyond the three profiles and an owed profile not marked are dropped.
    ASSERT_TRUE(
        writeSettings(folder.path(), {{settings::kUnsentProfiles, 0xF2}, {settings::kUnsentLast, 3}}));
    const UnsentProfiles edited(folder.path());
    EXPECT_EQ(edited.profiles(), std::vector<int>{2});
    EXPECT_EQ(edited.owed(), 0);
}

} // namespace
} // namespace qx

// The requests scripts make by name (qxkb, the session bus): the checks of their arguments, a
// change that is refused part-way leaving nothing changed, and the bus error named after the
// reason.

#include "core/requests/ProfileRequests.h"

#include "ScopedLanguage.h"
#include "core/profile/LightModeList.h"
#include "core/profile/ProfileEditor.h"
#include "core/profile/ProfileStore.h"
#include "core/requests/BusNames.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace qx {
namespace {

class ProfileRequestsTest : public ::testing::Test {
protected:
    // The refusals' texts are the English language file's.
    test::ScopedLanguage m_english{std::filesystem::path(std::getenv("QX_TEST_SOURCE_DIR")) /
                                   "assets/Language"};
};

TEST_F(ProfileRequestsTest, ArgumentChecks) {
    struct Case {
        long long profile;
        std::string text;
        bool refused;
    };
    const Case cases[] = {
        {1, "F5", false},
        {3, std::string(kRequestTextLimit, 'a'), false},
        {0, "F5", true},
        {4, "F5", true},
        {-1, "F5", true},
        {4294967295LL, "F5", true},
        {2, std::string(kRequestTextLimit + 1, 'a'), true},
        {2,
         std::string("F\0"
                     "5",
                     3),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.profile) + " / " + std::to_string(c.text.size()) + " bytes");
        const RequestRefusal profile = checkProfileNumber(c.profile);
        const RequestRefusal text = checkRequestText("key", c.text);
        EXPECT_EQ(static_cast<bool>(profile) || static_cast<bool>(text), c.refused);
        for (const RequestRefusal* refusal : {&profile, &text}) {
            if (*refusal) {
                EXPECT_EQ(refusal->fault, RequestFault::InvalidArgument);
                EXPECT_EQ(bus::errorName(*refusal),
                          "org.qxkeyboard.qxkeyboarddriver.Keyboard1.Error.InvalidArgument");
            }
        }
    }
    EXPECT_FALSE(checkImportFolder("gaming"));
    for (const char* folder : {"", ".", "..", "a/b", "/etc"}) {
        EXPECT_TRUE(checkImportFolder(folder)) << folder;
    }
}

// The light change stops at the speed a static mode has not: the mode chosen before it is not kept
// either, and the error is named after the profile rules' reason with the text qxkb prints.
TEST_F(ProfileRequestsTest, ARefusalPartWayChangesNothing) {
    ProfileStore store{std::filesystem::path()};
    store.selectProfile(2);
    ASSERT_NE(store.applyLightMode(3), nullptr); // breathing
    const ProfileConfig before = store.record(2);
    ProfileConfig changed{};
    const RequestRefusal refusal = changeOnScratch(
        store, 2,
        [](ProfileEditor& editor) {
            return changeLight({std::string("static-colour"), 3, std::nullopt, std::nullopt}, editor);
        },
        changed);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal.fault, RequestFault::Refused);
    EXPECT_EQ(refusal.edit, EditRefusal::NoSpeed);
    EXPECT_EQ(refusal.why, "--speed for light mode static-colour: This light mode has no speed");
    EXPECT_EQ(bus::errorName(refusal), "org.qxkeyboard.qxkeyboarddriver.Keyboard1.Error.NoSpeed");
    EXPECT_EQ(std::memcmp(&store.record(2), &before, sizeof before), 0);
}

// Without a mode the profile keeps its own and only the values given change.
TEST_F(ProfileRequestsTest, LightingWithoutAModeKeepsTheProfiles) {
    ProfileStore store{std::filesystem::path()};
    store.selectProfile(1);
    ASSERT_NE(store.applyLightMode(3), nullptr); // breathing
    ProfileConfig changed{};
    const RequestRefusal refusal = changeOnScratch(
        store, 1,
        [](ProfileEditor& editor) {
            return changeLight({std::nullopt, std::nullopt, 4, std::nullopt}, editor);
        },
        changed);
    ASSERT_FALSE(refusal) << refusal.why;
    const LightInEffect light = lightInEffect(changed.light);
    EXPECT_EQ(light.row->mode, 3);
    EXPECT_EQ(light.brightness, 4);
    EXPECT_EQ(light.speed, lightInEffect(store.record(1).light).speed);
}

} // namespace
} // namespace qx

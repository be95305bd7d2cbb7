// Where the program keeps the files it writes: its own folder while that is writable, otherwise
// a folder per user under $XDG_CONFIG_HOME (an absolute path) or ~/.config, made when missing.
// Permissions bind every user but root, so the read-only cases run as an unprivileged user.

#include "AppFolder.h"

#include "ScopedEnv.h"
#include "TempFolder.h"
#include "Unprivileged.h"

#include <gtest/gtest.h>
#include <string>

namespace qx {
namespace {

namespace fs = std::filesystem;

struct FallbackCase {
    const char* name;
    const char* xdgConfigHome; ///< "@" for the absolute folder of the test; nullptr: unset
    const char* expected;      ///< below the test's folder
};

const FallbackCase kFallbacks[] = {
    {"XDG_CONFIG_HOME names a folder", "@", "xdg/QXKeyboardDriver"},
    {"XDG_CONFIG_HOME unset", nullptr, "home/.config/QXKeyboardDriver"},
    {"XDG_CONFIG_HOME empty", "", "home/.config/QXKeyboardDriver"},
    {"XDG_CONFIG_HOME relative is ignored", "relative/config", "home/.config/QXKeyboardDriver"},
};

class DataFolderTest : public ::testing::Test {
protected:
    DataFolderTest() { fs::create_directories(program); }

    test::TempFolder temp{"app_folder"};
    const fs::path program = temp / "program";
};

TEST_F(DataFolderTest, AReadOnlyProgramFolderSendsTheFilesToTheUsersConfigFolder) {
    fs::permissions(program, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    for (const FallbackCase& c : kFallbacks) {
        SCOPED_TRACE(c.name);
        const std::string xdg = c.xdgConfigHome != nullptr && std::string(c.xdgConfigHome) == "@"
                                    ? (temp / "xdg").string()
                                    : std::string(c.xdgConfigHome != nullptr ? c.xdgConfigHome : "");
        test::runUnprivileged(temp.path(), [&] {
            const test::ScopedEnv home("HOME", (temp / "home").c_str());
            const test::ScopedEnv config("XDG_CONFIG_HOME",
                                         c.xdgConfigHome != nullptr ? xdg.c_str() : nullptr);
            const fs::path folder = dataFolderFor(program);
            EXPECT_EQ(folder, temp / c.expected);
            EXPECT_TRUE(fs::is_directory(temp / c.expected)) << "the folder is made";
        });
        fs::remove_all(temp / "home");
        fs::remove_all(temp / "xdg");
    }
    EXPECT_TRUE(fs::is_empty(program)) << "nothing is written into the program folder";
}

TEST_F(DataFolderTest, AWritableProgramFolderKeepsTheFilesAndMakesNoOtherFolder) {
    test::runUnprivileged(temp.path(), [&] {
        const test::ScopedEnv home("HOME", (temp / "home").c_str());
        const test::ScopedEnv config("XDG_CONFIG_HOME", (temp / "xdg").c_str());
        EXPECT_EQ(dataFolderFor(program), program);
    });
    EXPECT_FALSE(fs::exists(temp / "home"));
    EXPECT_FALSE(fs::exists(temp / "xdg"));
}

// The cache folder (the skin pictures' pixels) follows $XDG_CACHE_HOME as the other follows
// $XDG_CONFIG_HOME; neither is made before something is written there.
TEST(UserFolders, FollowTheirVariableOrTheHomeFolder) {
    struct Case {
        const char* variable;
        const char* value; ///< "@" for the absolute folder of the test; nullptr: unset
        fs::path (*folder)();
        const char* expected; ///< below the test's folder
    };
    const Case cases[] = {
        {"XDG_CACHE_HOME", "@", &userCacheFolder, "xdg/QXKeyboardDriver"},
        {"XDG_CACHE_HOME", nullptr, &userCacheFolder, "home/.cache/QXKeyboardDriver"},
        {"XDG_CACHE_HOME", "relative/cache", &userCacheFolder, "home/.cache/QXKeyboardDriver"},
        {"XDG_CONFIG_HOME", nullptr, &userConfigFolder, "home/.config/QXKeyboardDriver"},
    };
    const test::TempFolder temp{"user_folders"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + (c.value != nullptr ? c.value : "(unset)"));
        const std::string xdg = (temp / "xdg").string();
        const test::ScopedEnv home("HOME", (temp / "home").c_str());
        const test::ScopedEnv variable(
            c.variable, c.value != nullptr && std::string(c.value) == "@" ? xdg.c_str() : c.value);
        EXPECT_EQ(c.folder(), temp / c.expected);
        EXPECT_FALSE(fs::exists(temp / c.expected));
    }
}

} // namespace
} // namespace qx

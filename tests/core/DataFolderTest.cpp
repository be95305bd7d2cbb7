// Which folder takes the program's files: the program folder of an unpacked copy, the per-user
// folder for a copy installed under /usr (even when the user, root, could write there).

#include "AppFolder.h"
#include "TempFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Pairs a folder with whether isSystemFolder must call it the folder of an installed copy.
struct FolderCase {
    const char* folder;
    bool system;
};

class SystemFolder : public testing::TestWithParam<FolderCase> {};

TEST_P(SystemFolder, IsTheFolderOfAnInstalledCopy) {
    EXPECT_EQ(qx::isSystemFolder(GetParam().folder), GetParam().system) << GetParam().folder;
}

// The cases expect that /usr itself and anything below it counts, including "/usr/lib/../bin/",
// which stays under /usr once ".." is resolved. "/usrlocal/qx" does not count, so the match is on
// whole path parts, not on a text prefix. Neither do "/usr/../opt/qx", which leaves /usr, or the
// relative "usr/lib/qxkeyboard".
INSTANTIATE_TEST_SUITE_P(Folders, SystemFolder,
                         testing::Values(FolderCase{"/usr/lib/qxkeyboard", true},
                                         FolderCase{"/usr/local/lib/qxkeyboard", true},
                                         FolderCase{"/usr", true}, FolderCase{"/usr/lib/../bin/", true},
                                         FolderCase{"/opt/qx", false}, FolderCase{"/usrlocal/qx", false},
                                         FolderCase{"/home/u/usr/qx", false},
                                         FolderCase{"/usr/../opt/qx", false},
                                         FolderCase{"usr/lib/qxkeyboard", false}, FolderCase{"/", false}));

class DataFolder : public testing::Test {
protected:
    // Points XDG_CONFIG_HOME at a fresh temporary folder, so the per-user folder lands where the
    // test can look for it.
    void SetUp() override { setenv("XDG_CONFIG_HOME", m_config.path().c_str(), 1); }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

    qx::test::TempFolder m_config{"qxconfig"};
};

// A writable temporary folder outside /usr keeps the files, and the user folder must not be made
// when it is not chosen.
TEST_F(DataFolder, IsAWritableProgramFolderOutsideUsr) {
    const qx::test::TempFolder program("qxprogram");
    EXPECT_EQ(qx::dataFolderFor(program.path()), program.path());
    EXPECT_FALSE(fs::exists(m_config / "QXKeyboardDriver")) << "the user folder was made for nothing";
}

// One is installed, the other cannot be written; both send the files to
// $XDG_CONFIG_HOME/QXKeyboardDriver, which dataFolderFor makes.
TEST_F(DataFolder, IsTheUserFolderForAnInstalledOrReadOnlyProgramFolder) {
    for (const fs::path& program : {fs::path("/usr/lib/qxkeyboard"), fs::path("/nonexistent/qx")}) {
        EXPECT_EQ(qx::dataFolderFor(program), m_config / "QXKeyboardDriver") << program;
        EXPECT_TRUE(fs::is_directory(m_config / "QXKeyboardDriver")) << program;
    }
}

} // namespace

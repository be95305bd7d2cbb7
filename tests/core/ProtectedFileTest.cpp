// The program's writers replace their files through a temporary file and a rename, which needs
// only the folder's permission; a file the user made read-only must still not change.

#include "TempFolder.h"
#include "Unprivileged.h"
#include "core/i18n/Settings.h"
#include "core/macro/MacroFile.h"
#include "core/profile/ProfileStore.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace qx {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

struct WriterCase {
    const char* name;
    const char* fileName;
    std::function<bool(const fs::path& folder)> write;
};

void PrintTo(const WriterCase& c, std::ostream* out) {
    *out << c.name;
}

class ProtectedFileTest : public ::testing::TestWithParam<WriterCase> {
protected:
    TempFolder folder;
};

// Root may write any file: the writer runs as an unprivileged user that owns the folder.
TEST_P(ProtectedFileTest, AReadOnlyFileIsLeftAsItIs) {
    const WriterCase& c = GetParam();
    const fs::path file = folder / c.fileName;
    const std::vector<std::uint8_t> old = {'[', 'o', 'l', 'd', ']', '\n'};
    test::writeAll(file, old);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    test::runUnprivileged(folder.path(), [&] { EXPECT_FALSE(c.write(folder.path())); });
    EXPECT_EQ(test::readAll(file), old);
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(test::savedEntryCount(folder.path()), 1) << "temporary left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Writers, ProtectedFileTest,
    ::testing::Values(WriterCase{"Store", ProfileStore::kFileName,
                                 [](const fs::path& folder) {
                                     return ProfileStore(ProfileStore::fileIn(folder)).writeStore();
                                 }},
                      WriterCase{"Macro", "m.qx",
                                 [](const fs::path& folder) {
                                     const Macro macro{MacroLoopMode::Count, 1, 0, {delayEvent(5)}};
                                     return writeMacroFile(macro, folder / "m.qx");
                                 }},
                      WriterCase{"Settings", kSettingsFileName,
                                 [](const fs::path& folder) { return writeSetting(folder, "Language", 1); }}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace qx

// Saves that replace a user's file must survive a power cut: the new content is flushed to the
// disk before the rename puts it in place, and the folder is flushed after the rename. This test
// stands between the program and the C library's fsync and rename and records what it sees.
#include "TempFolder.h"
#include "UserFileSaves.h"
#include "core/i18n/Settings.h"
#include "core/macro/MacroFile.h"
#include "core/profile/ProfileStore.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> gEvents;

std::string pathOf(int fd) {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).string();
}

template <typename Fn> Fn real(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int fsync(int fd) {
    gEvents.push_back("fsync " + pathOf(fd));
    static const auto next = real<int (*)(int)>("fsync");
    return next(fd);
}

extern "C" int rename(const char* from, const char* to) {
    gEvents.push_back(std::string("rename ") + from + " -> " + to);
    static const auto next = real<int (*)(const char*, const char*)>("rename");
    return next(from, to);
}

namespace qx {
namespace {

namespace fs = std::filesystem;

TEST(DurableSaves, TheNewFileIsFlushedBeforeTheRenameAndTheFolderAfterIt) {
    for (const test::UserFileSave& save : test::userFileSaves()) {
        SCOPED_TRACE(save.name);
        test::TempFolder folder("durable");
        const fs::path target = save.file(folder.path());
        gEvents.clear();
        ASSERT_TRUE(save.save(folder.path()));

        // Expected: fsync <temporary>, rename <temporary> -> target, fsync <folder>.
        ASSERT_EQ(gEvents.size(), 3u) << ::testing::PrintToString(gEvents);
        const std::string prefix = "rename ";
        const std::string renamed = gEvents[1];
        ASSERT_EQ(renamed.rfind(prefix, 0), 0u) << renamed;
        const std::string temporary = renamed.substr(prefix.size(), renamed.find(" -> ") - prefix.size());
        EXPECT_EQ(renamed, prefix + temporary + " -> " + target.string());
        EXPECT_EQ(gEvents[0], "fsync " + temporary);
        EXPECT_EQ(gEvents[2], "fsync " + folder.path().string());
    }
}

} // namespace
} // namespace qx

#pragma once

// File permissions bind every user but root, and CI runs the suite as root. A check about a
// read-only or unreadable file therefore runs here in a forked child that, when the test runs as
// root, first hands the test's folder to user "nobody" and becomes that user; as any other user
// the child keeps its identity. The child's expectations report as usual (Google Test prints
// each failure as it happens), and the child's exit status carries the verdict to the parent.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qx::test {

struct UserIds {
    uid_t uid;
    gid_t gid;
};

/// The ids of user "nobody" (65534 where the user database lacks it).
inline UserIds nobodyIds() {
    if (const passwd* entry = ::getpwnam("nobody")) {
        return {entry->pw_uid, entry->pw_gid};
    }
    return {65534, 65534};
}

/// Gives every entry of `tree` (links themselves, not their targets) to `ids`.
inline void giveTree(const std::filesystem::path& tree, UserIds ids) {
    ::lchown(tree.c_str(), ids.uid, ids.gid);
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(tree, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        ::lchown(it->path().c_str(), ids.uid, ids.gid);
    }
}

/// Runs `check` as an unprivileged user that owns `tree` (see above); adds a failure when the
/// child could not drop its privileges or when any of its expectations failed.
inline void runUnprivileged(const std::filesystem::path& tree, const std::function<void()>& check) {
    std::fflush(stdout);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << "fork failed";
    if (child == 0) {
        if (::geteuid() == 0) {
            const UserIds ids = nobodyIds();
            giveTree(tree, ids);
            if (::setgroups(0, nullptr) != 0 || ::setresgid(ids.gid, ids.gid, ids.gid) != 0 ||
                ::setresuid(ids.uid, ids.uid, ids.uid) != 0 || ::geteuid() == 0) {
                std::fputs("could not become user nobody\n", stderr);
                ::_exit(3);
            }
        }
        try {
            check();
        } catch (...) {
            std::fputs("the check threw\n", stderr);
            ::_exit(2);
        }
        std::fflush(stdout);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged check died with signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged check failed (its messages are above)";
}

} // namespace qx::test

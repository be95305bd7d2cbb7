// The installed qxkb as a user or a script runs it: the real program with its own main(), copied
// into a folder of its own with a fake libtactlink.so beside it, its output read from pipes or
// from a terminal. What is checked is the exit status, and what reaches stdout and stderr.

#include "TempFolder.h"

#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

/// Everything readable from `fd` until its writers are gone (a terminal's master reads EIO then).
std::string drain(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            return text;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

/// Runs `program` with `args`; stdout always into a pipe, stderr into a pipe or, with
/// `errToTerminal`, into a pseudo-terminal.
ProgramRun runProgram(const fs::path& program, const std::vector<std::string>& args,
                      bool errToTerminal = false) {
    ProgramRun run;
    int out[2];
    int err[2];
    if (::pipe(out) != 0) {
        ADD_FAILURE() << "pipe";
        return run;
    }
    if (errToTerminal) {
        err[0] = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (err[0] < 0 || ::grantpt(err[0]) != 0 || ::unlockpt(err[0]) != 0) {
            ADD_FAILURE() << "no pseudo-terminal";
            return run;
        }
        err[1] = ::open(::ptsname(err[0]), O_RDWR | O_NOCTTY);
    } else if (::pipe(err) != 0) {
        ADD_FAILURE() << "pipe";
        return run;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::close(out[0]);
        ::close(err[0]);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // Read both while the program runs, so that neither can fill up and stall it.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0 && ::poll(fds, 2, 60000) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd >= 0 && fds[i].revents != 0) {
                char buffer[4096];
                const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
                if (got > 0) {
                    texts[i]->append(buffer, static_cast<std::size_t>(got));
                } else {
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
    }
    run.err += drain(err[0]);
    ::close(out[0]);
    ::close(err[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

/// A program folder of qxkb's own: the program, optionally the fake device library, and a
/// configuration file of three empty profiles (26640 zero bytes).
class QxkbProgram : public ::testing::Test {
protected:
    QxkbProgram() {
        fs::copy_file(QX_QXKB_PROGRAM, program);
        std::vector<std::uint8_t> store(26640, 0);
        qx::test::writeAll(folder / "QXKeyboard_Config.dll", store);
    }
    void addLibrary() {
        fs::copy_file(fs::path(QX_FAKE_TACTLINK_DIR) / "libtactlink.so", folder / "libtactlink.so");
    }

    qx::test::TempFolder folder{"qxkb_program"};
    const fs::path program = folder / "qxkb";
};

struct ExitCase {
    const char* name;
    std::vector<std::string> args;
    bool library;
    int status;
    const char* outStart; ///< what stdout begins with
    const char* err;      ///< the whole of stderr
};

TEST_F(QxkbProgram, ExitStatusAndOutputFollowTheCommand) {
    const ExitCase cases[] = {
        {"no command", {}, true, 2, "", "qxkb: no command given\nTry 'qxkb --help'.\n"},
        {"help", {"--help"}, true, 0, "Usage: qxkb COMMAND [OPTIONS]\n", ""},
        {"reset", {"reset"}, true, 0, "", ""},
        {"apply without a library", {"apply"}, false, 3, "", nullptr},
        {"macro file missing", {"macro", "/nonexistent/m.qx"}, true, 4, "", nullptr},
        {"profile out of range", {"show", "--profile", "4"}, true, 2, "", nullptr},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(folder / "libtactlink.so");
        if (c.library) {
            addLibrary();
        }
        const ProgramRun run = runProgram(program, c.args);
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        EXPECT_EQ(run.out.rfind(c.outStart, 0), 0u) << run.out;
        if (c.err != nullptr) {
            EXPECT_EQ(run.err, c.err);
        } else {
            EXPECT_EQ(run.err.rfind("qxkb", 0), 0u) << "a failure is explained on stderr: " << run.err;
        }
    }
}

// reset does what the window's button does: the keyboard, then the chosen profile's record (the
// file holds ten records of 2664 bytes, profile N in record N; the light speed, at byte 1576 of a
// record, is 2 by default); --keyboard-only, or a keyboard that does not take the reset, leaves the
// file as it is.
TEST_F(QxkbProgram, ResetRestoresTheKeyboardAndThenTheProfile) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool library;
        int status;
        int resetProfile; ///< -1: the file stays as it was
    };
    const Case cases[] = {
        {"profile 1 by default", {"reset"}, true, 0, 1},
        {"the profile named", {"reset", "--profile", "2"}, true, 0, 2},
        {"the keyboard only", {"reset", "-p", "3", "--keyboard-only"}, true, 0, -1},
        {"no library: nothing is reset", {"reset", "-p", "2"}, false, 3, -1},
    };
    constexpr std::size_t kRecord = 2664;
    constexpr std::size_t kSpeed = 1576;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> zeros(10 * kRecord, 0);
        qx::test::writeAll(folder / "QXKeyboard_Config.dll", zeros);
        fs::remove(folder / "libtactlink.so");
        if (c.library) {
            addLibrary();
        }
        const ProgramRun run = runProgram(program, c.args);
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        const std::vector<std::uint8_t> after = qx::test::readAll(folder / "QXKeyboard_Config.dll");
        ASSERT_EQ(after.size(), zeros.size());
        for (int record = 0; record < 10; ++record) {
            const auto begin = after.begin() + static_cast<std::ptrdiff_t>(record * kRecord);
            const bool allZero = std::all_of(begin, begin + kRecord, [](std::uint8_t b) { return b == 0; });
            EXPECT_EQ(allZero, record != c.resetProfile) << "record " << record;
            if (record == c.resetProfile) {
                EXPECT_EQ(after[record * kRecord + kSpeed], 2) << "record " << record;
            }
        }
    }
}

TEST_F(QxkbProgram, DrawsTheProgressBarOnlyOnATerminal) {
    addLibrary();
    const ProgramRun piped = runProgram(program, {"apply"});
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, "apply: profile 1 written to the keyboard\n");
    EXPECT_EQ(piped.err, "") << "no progress bar into a pipe";

    const ProgramRun terminal = runProgram(program, {"apply"}, true);
    EXPECT_EQ(terminal.status, 0) << terminal.err;
    EXPECT_EQ(terminal.out, "apply: profile 1 written to the keyboard\n");
    EXPECT_NE(terminal.err.find("#] 100%"), std::string::npos) << "a full bar: " << terminal.err;
}

} // namespace

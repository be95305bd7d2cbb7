#pragma once

// One run of a program as a user would have it: a copy of the program and libtactlink.so in a
// fresh folder (so the files it writes beside itself land there), skin/ and Language/ linked in,
// started on an X display with umockdev's preload library and the simulated keyboard's host
// (libqxsimhost.so) preloaded; the test reads the keyboard's state back from a file.

#include "ChildProcess.h"
#include "SimStateFile.h"
#include "TempFolder.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qx::e2e {

class ProgramSandbox {
public:
    /// A fresh folder; nothing is copied yet.
    ProgramSandbox();

    /// Copies `program` and the libtactlink.so of `programFolder` into the folder and links the
    /// skin/ and Language/ folders of `programFolder`. False with the reason when a copy failed.
    bool install(const std::filesystem::path& program, const std::filesystem::path& programFolder,
                 std::string* error);
    /// Runs `program` where it is (a copy installed by the system's package manager) instead of
    /// a copy; its files then go to the sandbox's home folder. False when it is not there.
    bool useInstalled(const std::filesystem::path& program, std::string* error);
    enum class Keyboard { Simulated, None };
    /// Starts the installed program on `display`, with the simulated keyboard unless told
    /// otherwise, with `arguments`. `extraEnv` is added to the program's environment.
    bool start(const std::string& display, std::string* error,
               const std::map<std::string, std::string>& extraEnv = {},
               Keyboard keyboard = Keyboard::Simulated, const std::vector<std::string>& arguments = {});

    /// How start() starts the program; another start of it as the same user takes the same.
    ChildOptions options(const std::string& display, const std::map<std::string, std::string>& extraEnv = {},
                         Keyboard keyboard = Keyboard::Simulated,
                         const std::vector<std::string>& arguments = {}) const;

    const std::filesystem::path& folder() const { return m_folder.path(); }
    /// $HOME and $XDG_CONFIG_HOME of the program.
    std::filesystem::path home() const { return folder() / "home"; }
    ChildProcess& process() { return m_process; }
    /// What the simulated keyboard holds, nullopt until the program's keyboard is up.
    std::optional<qxsim::SimSnapshot> keyboard() const;
    /// Waits until the keyboard is up; false with the reason (its start error, or a timeout).
    bool waitForKeyboard(std::chrono::milliseconds timeout, std::string* error) const;
    /// Everything the program wrote to stdout and stderr so far.
    std::string output() const;

private:
    std::filesystem::path stateFile() const;
    /// The program's home and runtime folders.
    void makeUserFolders();

    qx::test::TempFolder m_folder;
    std::filesystem::path m_program;
    ChildProcess m_process;
};

} // namespace qx::e2e

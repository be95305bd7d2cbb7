#pragma once

#include "CommandLine.h"

#include <cstdio>
#include <filesystem>

namespace qxkb {

enum ExitCode {
    kExitOk = 0,
    kExitDevice = 1,  ///< the keyboard did not take a command
    kExitUsage = 2,   ///< bad command line
    kExitLibrary = 3, ///< libtactlink.so missing or not initialisable
    kExitFile = 4,    ///< a file cannot be read, or is not what it should be
    // status only:
    kExitNoKeyboard = 5,        ///< no hidraw node of the keyboard
    kExitNoPermission = 6,      ///< the keyboard's node cannot be opened by this user
    kExitCollectionMissing = 7, ///< the keyboard lacks a vendor collection
    // apply only:
    kExitMacroSentEmpty = 8, ///< written, but a macro slot's file was not read and went empty
    // commands that change a profile:
    kExitRefused = 9,      ///< the profile does not take the change now; nothing changed
    kExitWriteFailed = 10, ///< the configuration file or a macro file could not be written
    // commands that change or send:
    kExitBusy =
        11, ///< another program kept the keyboard or the profiles for the whole wait; nothing was done
};

/// The environment variable that sets how long a command waits for another program writing to the
/// keyboard or the profiles, in seconds (kDefaultWaitSeconds unless set).
inline constexpr const char* kWaitVariable = "QXKB_WAIT";
inline constexpr int kDefaultWaitSeconds = 30;

/// Where the tool finds its files: the library beside the executable, everything it reads or
/// writes (configuration file, log) in the data folder.
struct Folders {
    std::filesystem::path program;
    std::filesystem::path data;
    /// Where `status` looks for the keyboard's hidraw nodes.
    std::filesystem::path sysClassHidraw = "/sys/class/hidraw";
    std::filesystem::path dev = "/dev";
};

} // namespace qxkb

namespace qx {
struct KeyboardDiagnosis;
}

namespace qxkb {

/// What `status` says about a keyboard that is not ready, and its exit status.
int reportKeyboardProblem(const qx::KeyboardDiagnosis& diagnosis, std::FILE* err);

/// Runs one parsed command; results go to `out`, messages to `err`. Gives the exit status.
int runCommand(const CommandLine& line, const Folders& folders, std::FILE* out, std::FILE* err);

} // namespace qxkb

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
    kExitFile = 4,    ///< a file cannot be read
};

/// Where the tool finds its files: the library beside the executable, everything it reads or
/// writes (configuration file, log) in the data folder.
struct Folders {
    std::filesystem::path program;
    std::filesystem::path data;
};

/// Runs one parsed command; results go to `out`, messages to `err`. Gives the exit status.
int runCommand(const CommandLine& line, const Folders& folders, std::FILE* out, std::FILE* err);

} // namespace qxkb

// qxkb: the keyboard's configuration from the command line, for scripts and machines without
// a display. Same core, same files and same log as QXKeyboardDriver.
#include "AppFolder.h"
#include "CommandLine.h"
#include "Commands.h"

#include <cstdio>

int main(int argc, char** argv) {
    qxkb::CommandLine line;
    std::string error;
    if (!qxkb::parseCommandLine(argc, argv, line, error)) {
        std::fprintf(stderr, "qxkb: %s\nTry 'qxkb --help'.\n", error.c_str());
        return qxkb::kExitUsage;
    }
    const qxkb::Folders folders{qx::executableFolder(), qx::dataFolder()};
    return qxkb::runCommand(line, folders, stdout, stderr);
}

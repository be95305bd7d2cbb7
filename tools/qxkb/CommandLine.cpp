#include "CommandLine.h"

#include <cstring>
#include <string_view>

namespace qxkb {

namespace {

struct CommandName {
    const char* name;
    Command command;
    bool takesProfile;
    bool takesFile;
};

constexpr CommandName kCommands[] = {
    {"check", Command::Check, false, false},       {"reset", Command::Reset, false, false},
    {"apply", Command::Apply, true, false},        {"show", Command::Show, true, false},
    {"keycount", Command::KeyCount, false, false}, {"macro", Command::Macro, false, true},
    {"status", Command::Status, false, false},
};

bool isHelp(std::string_view word) {
    return word == "--help" || word == "-h" || word == "help";
}

bool parseProfile(std::string_view text, int& profile) {
    if (text.size() != 1 || text[0] < '1' || text[0] > '3') {
        return false;
    }
    profile = text[0] - '0';
    return true;
}

} // namespace

bool parseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& error) {
    line = CommandLine();
    if (argc < 2) {
        error = "no command given";
        return false;
    }
    const std::string_view word = argv[1];
    if (isHelp(word)) {
        return true;
    }
    const CommandName* found = nullptr;
    for (const CommandName& candidate : kCommands) {
        if (word == candidate.name) {
            found = &candidate;
        }
    }
    if (found == nullptr) {
        error = "unknown command '" + std::string(word) + "'";
        return false;
    }
    line.command = found->command;
    bool haveFile = false;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (isHelp(arg)) {
            line.command = Command::Help;
            return true;
        }
        if (found->takesProfile && (arg == "--profile" || arg == "-p" || arg.starts_with("--profile="))) {
            std::string_view value;
            if (arg.starts_with("--profile=")) {
                value = arg.substr(std::strlen("--profile="));
            } else if (i + 1 < argc) {
                value = argv[++i];
            } else {
                error = "--profile needs a number from 1 to 3";
                return false;
            }
            if (!parseProfile(value, line.profile)) {
                error = "bad profile number '" + std::string(value) + "': profiles are 1, 2 and 3";
                return false;
            }
            continue;
        }
        if (found->takesFile && !haveFile && !arg.starts_with("-")) {
            line.file = std::string(arg);
            haveFile = true;
            continue;
        }
        error = "unexpected argument '" + std::string(arg) + "' for '" + found->name + "'";
        return false;
    }
    if (found->takesFile && !haveFile) {
        error = std::string("'") + found->name + "' needs a FILE";
        return false;
    }
    return true;
}

const char* usageText() {
    return "Usage: qxkb COMMAND [OPTIONS]\n"
           "\n"
           "Configure the QX keyboard from the command line, through libtactlink.so beside this program.\n"
           "\n"
           "Commands:\n"
           "  check                 load the device library, list its exports and initialise it\n"
           "  reset                 restore the keyboard's factory settings\n"
           "  apply [--profile N]   write profile N (1-3, default 1) of the configuration file to the\n"
           "                        keyboard: key assignments, macros, lighting and game colours\n"
           "  show [--profile N]    print profile N: key assignments, macro slots, lighting, game colours\n"
           "  keycount              print the number of keys the keyboard reports\n"
           "  macro FILE            list the events of a macro file as the macro editor shows them\n"
           "  status                say whether the keyboard is there and usable, and if not, why\n"
           "  --help, -h            show this help\n"
           "\n"
           "Exit status:\n"
           "  0  success\n"
           "  1  the keyboard did not take the command (not connected, no access, send failed)\n"
           "  2  usage error (unknown command or option, bad profile number)\n"
           "  3  the device library is missing or cannot be initialised\n"
           "  4  a file cannot be read or is not what it should be\n"
           "  5  status: no keyboard is connected\n"
           "  6  status: the keyboard is connected but this user may not open it\n"
           "  7  status: the keyboard lacks one of its two configuration interfaces\n"
           "  8  apply: written, but a macro slot was sent empty (its file is not in the macro library)\n";
}

} // namespace qxkb

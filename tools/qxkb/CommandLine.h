#pragma once

#include <string>

namespace qxkb {

enum class Command { Help, Check, Reset, Apply, Show, KeyCount, Macro, Status };

/// What the user asked for; filled by parseCommandLine.
struct CommandLine {
    Command command = Command::Help;
    int profile = 1;  ///< 1..3, for apply and show
    std::string file; ///< for macro
};

/// Parses `qxkb COMMAND [--profile N] [FILE]`. On false `error` says what is wrong.
bool parseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& error);

/// The --help text.
const char* usageText();

} // namespace qxkb

#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qxkb {

enum class Command {
    Help,
    Check,
    Reset,
    Apply,
    Show,
    KeyCount,
    Macro,
    Status,
    Light,
    Game,
    KeyColour,
    Assign,
    Export,
    Import,
    List,
    Complete, ///< __complete: the shell completion's helper
};

/// What the user asked for; filled by parseCommandLine. Names and values are kept as typed: the
/// command checks them against the profile rules.
struct CommandLine {
    Command command = Command::Help;
    int profile = 1;  ///< 1..3 (for __complete: the index of the word to complete)
    std::string file; ///< macro, export, import
    std::vector<std::string>
        words;                ///< light MODE; game on|off; key-colour KEY COLOUR; assign KEY WHAT; list LIST
    std::optional<int> speed; ///< light --speed 1..4
    std::optional<int> brightness;       ///< light --brightness 1..4
    std::optional<std::string> colour;   ///< light --colour PRESET
    std::optional<std::string> preset;   ///< game --preset ROW
    std::optional<std::string> language; ///< list --language CODE: the window's names in it
    bool noApply = false;                ///< write the store only
    bool dryRun = false;                 ///< change nothing, print the reports that would be sent
    bool force = false;                  ///< import over different macro files
    bool keyboardOnly = false;           ///< reset the keyboard, not the stored profile
};

/// Parses `qxkb COMMAND [ARGUMENTS] [OPTIONS]`. On false `error` says what is wrong.
bool parseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& error);

/// What a shell may put in place of `words[current]` (words[0] is the program; `current` may be
/// words.size() for a word not begun): commands, options, option values, mode, preset, colour,
/// media and key names, each starting with what is typed. A single "!files" asks for file names.
std::vector<std::string> completeCommandLine(const std::vector<std::string>& words, std::size_t current);

/// The --help text.
const char* usageText();

} // namespace qxkb

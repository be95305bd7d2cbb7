/*
 * Turns the tool's argv into a CommandLine and offers shell completion for partial lines. The
 * kCommands table gives each command word its Command, the option bits it accepts, whether it
 * takes a FILE and how many other positional words it needs. Parser::parse takes argv[1] as the
 * command, then tries each later argument first as an option the command's bits allow, then as the
 * file, then as a positional word, and stops at the first error with its message.
 * completeCommandLine uses the same table, together with optionNames, takesValue and
 * argumentWords, to list candidates that start with the word being typed.
 */
#include "CommandLine.h"

#include "core/i18n/Language.h"
#include "core/profile/ProfileNames.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace qxkb {

namespace {

// Bit flags, so one unsigned per command can hold any combination of the options it accepts.
enum Option : unsigned {
    kProfile = 1U << 0,
    kNoApply = 1U << 1,
    kLightOptions = 1U << 2,
    kPresetOption = 1U << 3,
    kForce = 1U << 4,
    kDryRun = 1U << 5,
    kKeyboardOnly = 1U << 6,
    kLanguageOption = 1U << 7,
};

struct CommandName {
    const char* name;
    Command command;
    unsigned options;
    bool takesFile;
    int words;             ///< arguments besides FILE
    const char* arguments; ///< for the message when some are missing
};

// The options shared by the commands that change a profile: light, game, key-colour and assign.
constexpr unsigned kChange = kProfile | kNoApply | kDryRun;

// Completion lists the commands in this order; words is the exact count of positional arguments,
// e.g. key-colour needs two.
constexpr CommandName kCommands[] = {
    {"check", Command::Check, 0, false, 0, ""},
    {"reset", Command::Reset, kProfile | kKeyboardOnly, false, 0, ""},
    {"apply", Command::Apply, kProfile, false, 0, ""},
    {"show", Command::Show, kProfile, false, 0, ""},
    {"keycount", Command::KeyCount, 0, false, 0, ""},
    {"macro", Command::Macro, 0, true, 0, "a FILE"},
    {"status", Command::Status, 0, false, 0, ""},
    {"light", Command::Light, kChange | kLightOptions, false, 1, "a MODE"},
    {"game", Command::Game, kChange | kPresetOption, false, 1, "on or off"},
    {"key-colour", Command::KeyColour, kChange, false, 2, "a KEY (or all) and a colour RRGGBB"},
    {"assign", Command::Assign, kChange, false, 2, "a KEY and what it is to do"},
    {"export", Command::Export, kProfile, true, 0, "a FILE"},
    {"import", Command::Import, kProfile | kNoApply | kForce, true, 0, "a FILE"},
    {"list", Command::List, kLanguageOption, false, 1, "a list: modes, colours, presets, media or keys"},
};

/// The options each option bit stands for, as completion offers them.
struct OptionNames {
    unsigned bit;
    std::vector<const char*> names;
};

// A function-local static, built on first use and shared by every later call.
const std::vector<OptionNames>& optionNames() {
    static const std::vector<OptionNames> names = {
        {kProfile, {"--profile"}},
        {kNoApply, {"--no-apply"}},
        {kDryRun, {"--dry-run"}},
        {kLightOptions, {"--speed", "--brightness", "--colour"}},
        {kPresetOption, {"--preset"}},
        {kForce, {"--force"}},
        {kKeyboardOnly, {"--keyboard-only"}},
        {kLanguageOption, {"--language"}},
    };
    return names;
}

/// Options that take the next word as their value.
bool takesValue(std::string_view option) {
    for (const char* name :
         {"--profile", "-p", "--speed", "--brightness", "--colour", "--color", "--preset", "--language"}) {
        if (option == name) {
            return true;
        }
    }
    return false;
}

// Returns nullptr for a word that is not a command name.
const CommandName* commandNamed(std::string_view name) {
    for (const CommandName& candidate : kCommands) {
        if (name == candidate.name) {
            return &candidate;
        }
    }
    return nullptr;
}

/// The words that may stand at positional argument `index` of `command`.
std::vector<std::string> argumentWords(const CommandName& command, std::size_t index,
                                       std::string_view typed) {
    // "!files" is a marker that completeCommandLine hands back unfiltered; a command that takes a
    // file gets it at every position.
    if (command.takesFile) {
        return {"!files"};
    }
    switch (command.command) {
    case Command::Light:
        return index == 0 ? qx::wordsOf("modes") : std::vector<std::string>{};
    case Command::Game:
        return index == 0 ? std::vector<std::string>{"on", "off"} : std::vector<std::string>{};
    case Command::KeyColour:
        if (index == 0) {
            std::vector<std::string> keys = qx::wordsOf("keys");
            keys.insert(keys.begin(), "all");
            return keys;
        }
        return {};
    case Command::Assign:
        if (index == 0) {
            return qx::wordsOf("keys");
        }
        if (index == 1) {
            // Once the word begins with "macro:", the rest is a path and no candidates are given.
            if (typed.starts_with("macro:")) {
                return {};
            }
            // Each media name becomes "media:" plus that name, after the plain "default" and
            // "macro:".
            std::vector<std::string> functions{"default", "macro:"};
            for (const std::string& media : qx::wordsOf("media")) {
                functions.push_back("media:" + media);
            }
            return functions;
        }
        return {};
    case Command::List:
        return index == 0 ? std::vector<std::string>{"modes", "colours", "presets", "media", "keys"}
                          : std::vector<std::string>{};
    default:
        return {};
    }
}

bool isHelp(std::string_view word) {
    return word == "--help" || word == "-h" || word == "help";
}

// Converts qx::wholeNumber's result to int, giving nullopt whenever that call returns none.
std::optional<int> numberFrom(std::string_view text, int first, int last) {
    const auto number = qx::wholeNumber(text, first, last);
    return number ? std::optional<int>(static_cast<int>(*number)) : std::nullopt;
}

/// Reads the commands' arguments one at a time.
class Parser {
public:
    // The parser writes through references into the caller's line and error string.
    Parser(int argc, const char* const* argv, CommandLine& line, std::string& error)
        : m_argc(argc), m_argv(argv), m_line(line), m_error(error) {}

    bool parse();

private:
    // Stores the message and returns false, so that callers can write return fail(...).
    bool fail(std::string text) {
        m_error = std::move(text);
        return false;
    }
    /// For `name`: true when `arg` is --name or --name=VALUE (or `shortName`), with its value.
    bool takeValue(std::string_view arg, std::string_view name, const char* shortName, int& i,
                   std::string_view& value, bool& bad);
    bool parseOption(std::string_view arg, int& i, bool& handled);

    int m_argc;
    const char* const* m_argv;
    CommandLine& m_line;
    std::string& m_error;
    const CommandName* m_found = nullptr;
};

// Three forms are accepted: "--name=V" takes V from the same word, and "--name" or the short name
// takes the next argv entry and moves i past it. When no entry follows, bad is set but the result
// is still true, so the caller reports the missing value rather than an unexpected argument.
// "--speed=" gives an empty value.
bool Parser::takeValue(std::string_view arg, std::string_view name, const char* shortName, int& i,
                       std::string_view& value, bool& bad) {
    const std::string withEquals = std::string(name) + "=";
    if (arg.starts_with(withEquals)) {
        value = arg.substr(withEquals.size());
        return true;
    }
    if (arg != name && (shortName == nullptr || arg != shortName)) {
        return false;
    }
    if (i + 1 >= m_argc) {
        bad = true;
        return true;
    }
    value = m_argv[++i];
    return true;
}

// Returns false only on an error; handled tells whether arg was an option at all. Each option
// counts only when the command's bits allow it, so "--force" given to light stays unhandled and
// later fails as an unexpected argument.
bool Parser::parseOption(std::string_view arg, int& i, bool& handled) {
    const unsigned options = m_found->options;
    std::string_view value;
    bool missing = false;
    handled = true;
    if ((options & kProfile) != 0 && takeValue(arg, "--profile", "-p", i, value, missing)) {
        if (missing) {
            return fail("--profile needs a number from 1 to 3");
        }
        const auto profile = numberFrom(value, 1, 3);
        if (!profile) {
            return fail("bad profile number '" + std::string(value) + "': profiles are 1, 2 and 3");
        }
        m_line.profile = *profile;
        return true;
    }
    if ((options & kNoApply) != 0 && arg == "--no-apply") {
        m_line.noApply = true;
        return true;
    }
    if ((options & kDryRun) != 0 && arg == "--dry-run") {
        m_line.dryRun = true;
        return true;
    }
    if ((options & kKeyboardOnly) != 0 && arg == "--keyboard-only") {
        m_line.keyboardOnly = true;
        return true;
    }
    if ((options & kForce) != 0 && arg == "--force") {
        m_line.force = true;
        return true;
    }
    if ((options & kLightOptions) != 0) {
        // Speed and brightness share the same 1 to 4 check and differ only in the field written
        // through the pointer.
        for (const auto& [name, target] :
             {std::pair{"--speed", &m_line.speed}, {"--brightness", &m_line.brightness}}) {
            if (takeValue(arg, name, nullptr, i, value, missing)) {
                // A missing value and an out-of-range one both produce nullopt; the value is
                // quoted only when one was given, e.g. "--speed 5" gives "--speed takes a step
                // from 1 to 4, not '5'".
                const auto step = missing ? std::nullopt : numberFrom(value, 1, 4);
                if (!step) {
                    return fail(std::string(name) + " takes a step from 1 to 4" +
                                (missing ? "" : ", not '" + std::string(value) + "'"));
                }
                *target = step;
                return true;
            }
        }
        // Both spellings fill the same field; the preset text is stored as given and not checked
        // here.
        if (takeValue(arg, "--colour", nullptr, i, value, missing) ||
            takeValue(arg, "--color", nullptr, i, value, missing)) {
            if (missing) {
                return fail("--colour needs a colour preset (0 to 6 or its name)");
            }
            m_line.colour = std::string(value);
            return true;
        }
    }
    if ((options & kLanguageOption) != 0 && takeValue(arg, "--language", nullptr, i, value, missing)) {
        if (missing) {
            return fail("--language needs a language code (de, ja, zh-TW: the names of the Language files)");
        }
        m_line.language = std::string(value);
        return true;
    }
    if ((options & kPresetOption) != 0 && takeValue(arg, "--preset", nullptr, i, value, missing)) {
        if (missing) {
            return fail("--preset needs a game preset (0 to 3 or its name)");
        }
        m_line.preset = std::string(value);
        return true;
    }
    handled = false;
    return true;
}

bool Parser::parse() {
    // The line is reset first, so nothing from an earlier use of the caller's object remains.
    m_line = CommandLine();
    if (m_argc < 2) {
        return fail("no command given");
    }
    const std::string_view word = m_argv[1];
    if (isHelp(word)) {
        // Help as the command word succeeds with the default command of a fresh CommandLine.
        return true;
    }
    if (word == "__complete") {
        // __complete INDEX WORD...: the shell's words, from the program's own name on.
        const auto index = m_argc > 2 ? numberFrom(m_argv[2], 0, m_argc) : std::nullopt;
        if (!index) {
            return fail("__complete needs the index of the word to complete");
        }
        m_line.command = Command::Complete;
        m_line.profile = *index;
        for (int i = 3; i < m_argc; ++i) {
            m_line.words.emplace_back(m_argv[i]);
        }
        return true;
    }
    // There is no break, so the whole table is scanned; names are unique, so at most one entry
    // matches.
    for (const CommandName& candidate : kCommands) {
        if (word == candidate.name) {
            m_found = &candidate;
        }
    }
    if (m_found == nullptr) {
        return fail("unknown command '" + std::string(word) + "'");
    }
    m_line.command = m_found->command;
    bool haveFile = false;
    for (int i = 2; i < m_argc; ++i) {
        const std::string_view arg = m_argv[i];
        // Help anywhere after the command makes the whole line Help, whatever options were read
        // before it.
        if (isHelp(arg)) {
            m_line.command = Command::Help;
            return true;
        }
        bool handled = false;
        if (!parseOption(arg, i, handled)) {
            return false;
        }
        if (handled) {
            continue;
        }
        // A colour such as -1 never comes up, but "#00FF00" and key names like "-" do.
        const bool looksLikeOption =
            arg.starts_with("--") || (arg.size() == 2 && arg[0] == '-' && arg[1] != '-');
        // Only the first argument not starting with "-" becomes the file; the file-taking commands
        // need no other words, so any further one fails below.
        if (m_found->takesFile && !haveFile && !arg.starts_with("-")) {
            m_line.file = std::string(arg);
            haveFile = true;
            continue;
        }
        // Words are taken up to the command's count; an extra word or an unknown option reaches
        // the failure below.
        if (!looksLikeOption && static_cast<int>(m_line.words.size()) < m_found->words) {
            m_line.words.emplace_back(arg);
            continue;
        }
        return fail("unexpected argument '" + std::string(arg) + "' for '" + m_found->name + "'");
    }
    // The conflict is checked after every argument has been read, so it fails whichever of the two
    // comes first.
    if (m_line.noApply && m_line.dryRun) {
        return fail("--no-apply and --dry-run do not go together");
    }
    // E.g. "key-colour A" has one of its two words and fails with "'key-colour' needs a KEY (or
    // all) and a colour RRGGBB".
    if ((m_found->takesFile && !haveFile) || static_cast<int>(m_line.words.size()) < m_found->words) {
        return fail(std::string("'") + m_found->name + "' needs " + m_found->arguments);
    }
    return true;
}

} // namespace

// words start with the program's name at 0 and the command at 1; current is the index being
// completed, and typed is empty when current is past the end. E.g. {"qxkb", "light", "--speed",
// ""} with current 3 offers 1 to 4.
std::vector<std::string> completeCommandLine(const std::vector<std::string>& words, std::size_t current) {
    const std::string typed = current < words.size() ? words[current] : std::string();
    std::vector<std::string> candidates;
    // The command is looked up only when completing a word after it.
    const CommandName* command = words.size() > 1 && current > 1 ? commandNamed(words[1]) : nullptr;
    // At index 0 or 1 every command name and --help are offered.
    if (current <= 1) {
        for (const CommandName& name : kCommands) {
            candidates.emplace_back(name.name);
        }
        candidates.emplace_back("--help");
    } else if (command == nullptr) {
        // After an unknown command nothing is offered.
        return {};
    } else if (const std::string_view previous = words[current - 1]; takesValue(previous)) {
        if (previous == "--profile" || previous == "-p") {
            candidates = {"1", "2", "3"};
        } else if (previous == "--preset") {
            candidates = qx::wordsOf("presets");
        } else if (previous == "--colour" || previous == "--color") {
            candidates = qx::wordsOf("colours");
        } else if (previous == "--language") {
            candidates = qx::languageCodes();
        } else {
            candidates = {"1", "2", "3", "4"};
        }
    } else if (typed.starts_with("-")) {
        for (const OptionNames& option : optionNames()) {
            if ((command->options & option.bit) != 0) {
                candidates.insert(candidates.end(), option.names.begin(), option.names.end());
            }
        }
    } else {
        std::size_t index = 0;
        // Counts the positional words before current, skipping each value option together with its
        // value and every "--" word; e.g. {"qxkb", "assign", "--profile", "2", "A", ""} gives
        // index 1, the function list.
        for (std::size_t i = 2; i < current && i < words.size(); ++i) {
            if (takesValue(words[i])) {
                ++i;
            } else if (!words[i].starts_with("--")) {
                ++index;
            }
        }
        candidates = argumentWords(*command, index, typed);
        // The file marker goes back as it is, without the prefix filter below.
        if (candidates.size() == 1 && candidates.front() == "!files") {
            return candidates;
        }
    }
    std::vector<std::string> matching;
    // Keeps only the candidates starting with typed; an empty typed keeps all of them.
    for (std::string& candidate : candidates) {
        if (candidate.starts_with(typed)) {
            matching.push_back(std::move(candidate));
        }
    }
    return matching;
}

// A new Parser is used for each call, so no m_found is left over from an earlier parse.
bool parseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& error) {
    return Parser(argc, argv, line, error).parse();
}

// A string literal, so the pointer stays valid for the whole run of the program.
const char* usageText() {
    return "Usage: qxkb COMMAND [OPTIONS]\n"
           "\n"
           "Configure the QX keyboard from the command line, through libtactlink.so beside this program.\n"
           "\n"
           "Commands:\n"
           "  check                 load the device library, list its exports and initialise it\n"
           "  reset [--profile N] [--keyboard-only]\n"
           "                        restore the keyboard's factory settings, then profile N's (1-3,\n"
           "                        default 1) in the configuration file; --keyboard-only leaves the\n"
           "                        file as it is\n"
           "  apply [--profile N]   write profile N (1-3, default 1) of the configuration file to the\n"
           "                        keyboard: key assignments, macros, lighting and game colours\n"
           "  show [--profile N]    print profile N: key assignments, macro slots, lighting, game colours\n"
           "  keycount              print the number of keys the keyboard reports\n"
           "  macro FILE            list the events of a macro file as the macro editor shows them\n"
           "  status                say whether the keyboard is there and usable, and if not, why\n"
           "  light MODE [--speed 1-4] [--brightness 1-4] [--colour PRESET]\n"
           "                        choose a light mode (0-18 or its name), then adjust it\n"
           "  game on|off [--preset ROW]\n"
           "                        game mode on or off, and a game preset (0-3 or its name)\n"
           "  key-colour KEY|all RRGGBB\n"
           "                        a key's game colour, or every key's (game mode only)\n"
           "  assign KEY WHAT       what a key does: a combination (Ctrl+Shift+A), macro:PATH,\n"
           "                        media:NAME or default\n"
           "  export FILE [--profile N]\n"
           "                        write a profile, with its macros, to a text file\n"
           "  import FILE [--profile N] [--force]\n"
           "                        read a profile file into profile N, its macros into the library\n"
           "  list modes|colours|presets|media|keys [--language CODE]\n"
           "                        print the names the commands take, one a line; with --language\n"
           "                        (modes, presets, media) the window's names in that language\n"
           "  --help, -h            show this help\n"
           "\n"
           "The commands that change a profile write the configuration file and then send the profile\n"
           "to the keyboard as 'apply' does; --no-apply only writes the file, --dry-run changes nothing\n"
           "and prints the reports that would be sent, one a line in hex.\n"
           "\n"
           "Exit status:\n"
           "  0   success\n"
           "  1   the keyboard did not take the command (not connected, no access, send failed)\n"
           "  2   usage error (unknown command, option or name, a value out of range)\n"
           "  3   the device library is missing or cannot be initialised\n"
           "  4   a file cannot be read or is not what it should be (a profile file: with its line)\n"
           "  5   status: no keyboard is connected\n"
           "  6   status: the keyboard is connected but this user may not open it\n"
           "  7   status: the keyboard lacks one of its two configuration interfaces\n"
           "  8   apply: written, but a macro slot was sent empty (its file is not in the macro library)\n"
           "  9   the profile does not take the change now (nothing changed)\n"
           "  10  the configuration file or a macro file could not be written (nothing changed)\n";
}

} // namespace qxkb

#pragma once

// A profile as a UTF-8 text file a person can read and edit, in INI form:
//
//   [lighting]  mode, speed, brightness, colour, light-colour
//   [game]      mode, preset, key-colour, background-colour
//   [keys]      one line per key that does not keep its own function: Esc = Ctrl+Shift+A
//   [colours]   one line per key with a game colour: W = #00FF00
//   [macro N]   one section per bound macro slot, N its name in the macro library: slot, repeat,
//               count, then its events numbered from 1 ("A down", "30 ms", "A up after 30 ms")
//
// Lines starting with '#' are comments. Every value is checked; the first fault found is given
// with its line. The writer writes what the reader takes back to the same record.

#include "core/macro/MacroFile.h"
#include "core/profile/ProfileConfig.h"

#include <string>
#include <string_view>
#include <vector>

namespace qx {

/// Longest profile text file read (a full profile with five 80-event macros is about 20 KiB).
inline constexpr std::size_t kProfileTextLimit = 1 << 20;

/// A bound macro slot as the file carries it: the macro itself, not its path.
struct ProfileMacro {
    std::string name; ///< path inside the macro library, '/' between folders
    int slot = 0;     ///< 0..4
    Macro macro;
    int line = 0; ///< line of its section in the file it was read from
};

/// What a profile file holds. The record's macro slots are empty (their paths are the reader's
/// to decide); keys playing a macro hold 129 + slot as stored.
struct ProfileDocument {
    ProfileConfig record{};
    std::vector<ProfileMacro> macros;
};

/// Where and why a file was refused. Line 0: the file as a whole.
struct ProfileTextError {
    int line = 0;
    std::string text; ///< the line as it stands in the file
    std::string why;
};

/// The file's text for a document.
std::string profileText(const ProfileDocument& document);

/// Reads a profile file's text (a UTF-8 byte-order mark at its start is skipped). The record
/// starts as a factory-reset profile (speed 2, brightness 2, everything else 0) and takes what the
/// file says. False with `error` filled at the first fault: invalid UTF-8, a line that is neither a
/// section, a comment nor `key = value`, no section at all (line 0), an unknown or repeated section
/// or key, a value out of its range (colour none for a light mode that has a colour, count 0 for a
/// macro played a number of times), a macro name that leaves the library, a key playing a macro
/// that has no section, two macros in one slot.
bool readProfileText(std::string_view text, ProfileDocument& document, ProfileTextError& error);

/// A macro name as the file may give it: relative, '/' between non-empty parts, no "." or "..",
/// no NUL or backslash. Empty `why` when it is acceptable.
std::string macroNameProblem(std::string_view name);

} // namespace qx

#pragma once

#include "core/macro/MacroFile.h"
#include "core/profile/ProfileConfig.h"

#include <cstdio>
#include <string>

namespace qxkb {

/// What a key assignment does, in words: "A", "Left Ctrl + C", "Ctrl+Alt + Delete",
/// "macro slot 2", "volume-up". Empty for 0 (the key keeps its own function).
std::string assignmentText(qx::KeyAssignment assignment);

/// Prints a profile: key assignments by key name, macro slots, lighting, game mode and colours.
void printProfile(std::FILE* out, const qx::ProfileConfig& profile);

/// Prints a macro's repeat setting and its events as the macro editor lists them: "%d ms" for a
/// pause, the key's name and "down" or "up" for a key; at most 40 keys.
void printMacro(std::FILE* out, const qx::Macro& macro);

} // namespace qxkb

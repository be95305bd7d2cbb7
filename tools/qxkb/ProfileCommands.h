#pragma once

#include "CommandLine.h"

namespace qxkb {

struct Session;

/// light, game, key-colour, assign and import: the change through the profile editor (the rules
/// the window's controls follow), then one write of the store and the upload.
int runProfileChange(const CommandLine& line, Session& session);

/// The second half of reset: profile N's record back to the factory settings, written once (the
/// keyboard, just reset, holds them already: nothing is sent).
int restoreProfileDefaults(const CommandLine& line, Session& session);

/// export: a profile and its macros into a text file.
int runExport(const CommandLine& line, Session& session);

/// list: the names the commands take.
int runList(const CommandLine& line, Session& session);

} // namespace qxkb

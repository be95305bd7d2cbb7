#pragma once

// What the simulated keyboard inside another process holds, as a small text file that the
// keyboard's host (libqxsimhost.so) rewrites after every report and the test reads back:
//
//     qxsim-state 1
//     reports <successful feature-report sends>
//     resets <factory resets received>
//     keys <hex of the key table>
//     slot<1..5> <length byte> <hex of the 123 bytes>
//     light <length byte> <hex of the 4 bytes>
//     game <hex of the game colours>
//     end
//
// An empty table is written as "-".

#include "SimKeyboardState.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace qxsim {

struct SimSnapshot {
    SimKeyboardState state;
    std::size_t reports = 0; ///< successful sends so far
};

std::string formatSnapshot(const SimSnapshot& snapshot);
/// nullopt for a text that is not a complete snapshot.
std::optional<SimSnapshot> parseSnapshot(const std::string& text);

/// Replaces `file` atomically, so a reader never sees half a snapshot.
bool writeSnapshot(const std::filesystem::path& file, const SimSnapshot& snapshot);
/// nullopt while the file is missing or incomplete.
std::optional<SimSnapshot> readSnapshot(const std::filesystem::path& file);

} // namespace qxsim

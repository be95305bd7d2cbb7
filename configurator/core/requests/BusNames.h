#pragma once

// The program's one identity: the reverse-DNS id names the desktop entry, the window's app id
// (Wayland) and class (X11), and the well-known name on the session bus. The interface scripts
// call is versioned; a change that breaks callers gets a new number.

#include "core/requests/ProfileRequests.h"

#include <string>

namespace qx::bus {

inline constexpr const char* kApplicationId = "org.qxkeyboard.qxkeyboarddriver";
inline constexpr const char* kObjectPath = "/org/qxkeyboard/qxkeyboarddriver";
inline constexpr const char* kInterface = "org.qxkeyboard.qxkeyboarddriver.Keyboard1";
/// The freedesktop interface a launcher calls on a D-Bus-activatable desktop entry's program.
inline constexpr const char* kApplicationInterface = "org.freedesktop.Application";

/// The D-Bus error name of a refusal: kInterface + ".Error." + the reason (NotInGameMode,
/// InvalidArgument, ...). Empty for a request that was not refused.
std::string errorName(const RequestRefusal& refusal);
/// The error name of a reason of the program's own (Busy, UploadFailed, Starting).
std::string errorName(const char* reason);

} // namespace qx::bus

#pragma once

// What a key of a profile does, read back from its assignment word, as the key-function dialog
// shows it when it opens.

#include "core/profile/KeyFunctionResult.h"
#include "core/profile/ProfileConfig.h"

#include <string>

namespace qx {

struct KeyFunctionView {
    KeyFunctionMode mode = KeyFunctionMode::None; ///< None: the key does what it says on it
    std::string combination;                      ///< Combination: the key names joined by " + "
    std::string macroPath;                        ///< Macro: the file its slot binds
    int multimediaRow = -1;                       ///< Multimedia: the row of kMultimediaFunctions
};

/// The function of key `key` (0..124) in `profile`. A macro code whose slot is free, or that got
/// no slot, reads as None.
KeyFunctionView keyFunctionOf(const ProfileConfig& profile, int key);

/// What key `key` does in `profile`, in words of the current language for a screen reader: its
/// combination ("Ctrl + Shift + A"), its macro ("Macro: name", the file's name without its
/// extension), its multimedia function ("Volume up"), or "Default" for a key doing its own.
std::string keyFunctionText(const ProfileConfig& profile, int key);

} // namespace qx

#pragma once

// Why the profile and macro rules refuse an edit. Each reason has a text in the language files, which the
// window shows in a message box and qxkb prints (in English), so both front ends say the same.

namespace qx {

enum class EditRefusal {
    None,                ///< not refused
    OutOfRange,          ///< a value outside its range: row, step, colour number, key number, colour
    NoSpeed,             ///< a speed for a light mode without one
    NoColour,            ///< a colour for a light mode that takes none
    NotInGameMode,       ///< a game colour while game mode is off
    MacroPathTooLong,    ///< a macro path of 260 bytes or more, which no slot can hold
    MacroSlotsFull,      ///< a sixth macro while the five slots hold others
    Busy,                ///< another program kept the profiles locked for the whole wait
    LoopCountOutOfRange, ///< a macro repeat count outside 1..65535
    TooManyKeys,         ///< a macro with more than 40 key events
    ChangedElsewhere,    ///< an undo or redo of a profile another program has changed since
};

/// The language key of the reason's text; nullptr for None.
const char* refusalTextKey(EditRefusal refusal);

} // namespace qx

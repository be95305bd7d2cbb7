/*
 * Maps each edit refusal to the language key of its message text, or to no text for None, so the
 * window and the command line look up the same wording for the same refusal.
 */
#include "core/profile/EditRefusal.h"

namespace qx {

const char* refusalTextKey(EditRefusal refusal) {
    switch (refusal) {
    case EditRefusal::None:
        return nullptr;
    case EditRefusal::OutOfRange:
        return "qx_refused_range";
    case EditRefusal::NoSpeed:
        return "qx_refused_nospeed";
    case EditRefusal::NoColour:
        return "qx_refused_nocolour";
    case EditRefusal::NotInGameMode:
        return "qx_refused_notgame";
    case EditRefusal::MacroPathTooLong:
        return "qx_macro_pathlong";
    case EditRefusal::MacroSlotsFull:
        return "qx_refused_slotsfull";
    case EditRefusal::Busy:
        return "qx_refused_busy";
    case EditRefusal::LoopCountOutOfRange:
        return "qx_macro_countrange";
    case EditRefusal::TooManyKeys:
        return "qx_adv_str30";
    case EditRefusal::ChangedElsewhere:
        return "qx_refused_changedelsewhere";
    }
    // Reached only for a value outside the enumeration, such as one cast from a stray integer,
    // which then gets no text, like None.
    return nullptr;
}

} // namespace qx

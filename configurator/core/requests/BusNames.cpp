#include "core/requests/BusNames.h"

namespace qx::bus {

namespace {

/// The error's last word: the profile rules' reason, or the kind of fault.
const char* reasonWord(const RequestRefusal& refusal) {
    switch (refusal.edit) {
    case EditRefusal::None:
        break;
    case EditRefusal::OutOfRange:
        return "OutOfRange";
    case EditRefusal::NoSpeed:
        return "NoSpeed";
    case EditRefusal::NoColour:
        return "NoColour";
    case EditRefusal::NotInGameMode:
        return "NotInGameMode";
    case EditRefusal::MacroPathTooLong:
        return "MacroPathTooLong";
    case EditRefusal::MacroSlotsFull:
        return "MacroSlotsFull";
    case EditRefusal::Busy:
        return "Busy";
    case EditRefusal::LoopCountOutOfRange:
        return "LoopCountOutOfRange";
    case EditRefusal::TooManyKeys:
        return "TooManyKeys";
    }
    switch (refusal.fault) {
    case RequestFault::None:
        return nullptr;
    case RequestFault::InvalidArgument:
        return "InvalidArgument";
    case RequestFault::NotInLibrary:
        return "NotInLibrary";
    case RequestFault::BadProfileText:
        return "BadProfileText";
    case RequestFault::Refused:
        return "Refused";
    case RequestFault::WriteFailed:
        return "WriteFailed";
    }
    return nullptr;
}

} // namespace

std::string errorName(const char* reason) {
    return std::string(kInterface) + ".Error." + reason;
}

std::string errorName(const RequestRefusal& refusal) {
    const char* reason = reasonWord(refusal);
    return reason == nullptr ? std::string() : errorName(reason);
}

} // namespace qx::bus

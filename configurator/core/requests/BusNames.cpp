/*
 * Builds the session-bus error name of a refusal: kInterface, then ".Error.", then one word. The
 * word comes from the edit reason when the table below lists it, and otherwise from the fault
 * kind. A request that was not refused has neither in the tables, so its name comes out empty.
 */
#include "core/requests/BusNames.h"

#include <utility>

namespace qx::bus {

namespace {

/// The error's last word: the profile rules' reason, or else the kind of fault.
const char* reasonWord(const RequestRefusal& refusal) {
    // The edit reasons are searched first, so a Refused fault that carries a listed reason is
    // named by that reason and not by "Refused".
    static constexpr std::pair<EditRefusal, const char*> kReasons[] = {
        {EditRefusal::OutOfRange, "OutOfRange"},
        {EditRefusal::NoSpeed, "NoSpeed"},
        {EditRefusal::NoColour, "NoColour"},
        {EditRefusal::NotInGameMode, "NotInGameMode"},
        {EditRefusal::MacroPathTooLong, "MacroPathTooLong"},
        {EditRefusal::MacroSlotsFull, "MacroSlotsFull"},
        {EditRefusal::Busy, "Busy"},
        {EditRefusal::LoopCountOutOfRange, "LoopCountOutOfRange"},
        {EditRefusal::TooManyKeys, "TooManyKeys"},
    };
    static constexpr std::pair<RequestFault, const char*> kFaults[] = {
        {RequestFault::InvalidArgument, "InvalidArgument"}, {RequestFault::NotInLibrary, "NotInLibrary"},
        {RequestFault::BadProfileText, "BadProfileText"},   {RequestFault::Refused, "Refused"},
        {RequestFault::WriteFailed, "WriteFailed"},
    };
    for (const auto& [reason, word] : kReasons) {
        if (reason == refusal.edit) {
            return word;
        }
    }
    // A Refused fault whose edit reason is not listed still ends here and is named "Refused".
    for (const auto& [fault, word] : kFaults) {
        if (fault == refusal.fault) {
            return word;
        }
    }
    // RequestFault::None and EditRefusal::None are in neither table, so a request that was carried
    // out ends here.
    return nullptr;
}

} // namespace

std::string errorName(const char* reason) {
    return std::string(kInterface) + ".Error." + reason;
}

std::string errorName(const RequestRefusal& refusal) {
    const char* reason = reasonWord(refusal);
    // Empty rather than a bare "kInterface.Error." when no word was found.
    return reason == nullptr ? std::string() : errorName(reason);
}

} // namespace qx::bus

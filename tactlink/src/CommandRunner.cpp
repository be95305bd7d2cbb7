/*
 * Drives one export's ReportSequence over the command or read-back collection kept in
 * LibraryState.
 */
#include "CommandRunner.h"

#include "LibraryState.h"

#include <chrono>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kWaitBeforeSend{200};
constexpr uint16_t kCommandUsage = 1;
constexpr uint16_t kReadBackUsage = 2;

} // namespace

int32_t runCommand(LibraryState& state, const CommandPlan& plan, ReportSequence& sequence) {
    const bool readBack = plan.collection == Collection::ReadBack;
    std::unique_ptr<HidCollection>& slot = readBack ? state.readDevice : state.writeDevice;
    ReportBuffer& buffer = readBack ? state.inReport : state.outReport;
    // One retry per call, not per report. The first failure brings the counter to 0 and loops
    // again; a second failure, even on a later report, brings it to -1 and ends the call.
    int sendAttempts = 1;
    for (;;) {
        // The collection stays open in the state between calls. It is reopened only when missing,
        // including after a failed transfer reset it.
        if (!slot) {
            slot = readBack ? state.hid.open(kReadBackUsage, HidTransport::kReadBackReportId)
                            : state.hid.open(kCommandUsage, HidTransport::kCommandReportId);
            if (!slot) {
                state.logError("can't not found keyboard");
                return kDeviceNotFound;
            }
        }
        // This check comes after opening, so even a sequence with no reports gives kDeviceNotFound
        // when no keyboard is present.
        if (sequence.finished()) {
            return kOk;
        }
        if (plan.waitBeforeEach) {
            // The wait also precedes a retried transfer.
            std::this_thread::sleep_for(kWaitBeforeSend);
        }
        if (sequence.transfer(state.hid, *slot, buffer)) {
            continue;
        }
        state.logError(plan.failFormat, state.hid.errorText(*slot).c_str());
        // Dropping the collection closes it, so the next loop turn reopens it before retrying the
        // same report.
        slot.reset();
        if (--sendAttempts < 0) {
            return plan.secondFailResult;
        }
    }
}

#include "CommandRunner.h"

#include "LibraryState.h"
#include "tactlink/tactlink.h"

#include <chrono>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kWaitBeforeSend{200};
constexpr uint16_t kCommandUsage = 1;
constexpr uint16_t kReadBackUsage = 2;

} // namespace

int32_t runCommand(const CommandPlan& plan, ReportSequence& sequence) {
    LibraryState& state = libraryState();
    std::unique_ptr<HidCollection>& slot = plan.readDevice ? state.readDevice : state.writeDevice;
    int sendAttempts = 1;
    for (;;) {
        if (!slot) {
            slot = plan.readDevice ? state.hid.open(kReadBackUsage, HidTransport::kReadBackReportId)
                                   : state.hid.open(kCommandUsage, HidTransport::kCommandReportId);
            if (!slot) {
                logUsbError("can't not found keyboard");
                return kDeviceNotFound;
            }
        }
        if (sequence.finished()) {
            return kOk;
        }
        if (plan.waitBeforeEach) {
            std::this_thread::sleep_for(kWaitBeforeSend);
        }
        if (sequence.transfer(state.hid, *slot)) {
            continue;
        }
        logUsbError(plan.failFormat, state.hid.errorText(*slot).c_str());
        slot.reset();
        if (--sendAttempts < 0) {
            return plan.secondFailResult;
        }
    }
}

bool sendOutReport(HidTransport& hid, HidCollection& device) {
    return hid.sendFeature(device, libraryState().outReport.data()) > 0;
}

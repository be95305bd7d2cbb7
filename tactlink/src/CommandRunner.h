#pragma once

#include "HidTransport.h"
#include "tactlink/tactlink.h"

#include <array>
#include <cstdint>

struct LibraryState;

/// The buffer a report is built in (command reports) or read into (the read-back).
using ReportBuffer = std::array<uint8_t, HidTransport::kReportLength>;

/// The reports of one export's call, produced one at a time.
class ReportSequence {
public:
    virtual ~ReportSequence() = default;
    /// True once every report of the call has been transferred.
    virtual bool finished() const = 0;
    /// Builds the current report in `buffer` and transfers it on device (or reads into `buffer`);
    /// true on success, after which the sequence moves on to its next report. On failure it stays
    /// on the same report.
    virtual bool transfer(HidTransport& hid, HidCollection& device, ReportBuffer& buffer) = 0;
};

/// Which of the keyboard's two vendor collections a command talks to.
enum class Collection {
    Command,  ///< usage 1, feature report 0x41: every command
    ReadBack, ///< usage 2, feature report 0x40: the key count
};

/// How an export's reports travel.
struct CommandPlan {
    Collection collection = Collection::Command;
    bool waitBeforeEach = false;            ///< 200 ms before every transfer
    const char* failFormat = "";            ///< logged with the device's error text after a failed transfer
    int32_t secondFailResult = kSendFailed; ///< returned when a transfer fails a second time in the call
};

/// The command procedure, called with the library lock held: opens the collection when it is not
/// open ("can't not found keyboard" and kDeviceNotFound when there is none), transfers every
/// report of the sequence through the collection's buffer (outReport, or inReport for the
/// read-back) and returns kOk. A failed transfer logs the error text and closes the collection;
/// the first failure of the call is retried on a freshly opened one, the second ends the call
/// with plan.secondFailResult.
int32_t runCommand(LibraryState& state, const CommandPlan& plan, ReportSequence& sequence);

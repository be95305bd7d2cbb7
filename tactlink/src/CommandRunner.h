#pragma once

#include "HidTransport.h"

#include <cstdint>

/// The reports of one export's call, produced one at a time.
class ReportSequence {
public:
    virtual ~ReportSequence() = default;
    /// True once every report of the call has been transferred.
    virtual bool finished() const = 0;
    /// Builds the current report and transfers it on device; true on success, after which the
    /// sequence moves on to its next report. On failure it stays on the same report.
    virtual bool transfer(HidTransport& hid, HidCollection& device) = 0;
};

/// How an export's reports travel.
struct CommandPlan {
    bool readDevice;          ///< read-back collection (usage 2) instead of the command collection
    bool waitBeforeEach;      ///< 200 ms before every transfer
    const char* failFormat;   ///< logged with the device's error text after a failed transfer
    int32_t secondFailResult; ///< returned when a transfer fails a second time in the call
};

/// The command procedure, called with the library lock held: opens the collection when it is not
/// open ("can't not found keyboard" and kDeviceNotFound when there is none), transfers every
/// report of the sequence and returns kOk. A failed transfer logs the error text and closes the
/// collection; the first failure of the call is retried on a freshly opened one, the second ends
/// the call with plan.secondFailResult.
int32_t runCommand(const CommandPlan& plan, ReportSequence& sequence);

/// Sends the library's outReport on device; true on success.
bool sendOutReport(HidTransport& hid, HidCollection& device);

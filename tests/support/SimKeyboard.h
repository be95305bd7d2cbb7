#pragma once

// The simulated keyboard: USB HID device 1A86:0009 emulated with umockdev, so that the real
// hidapi hidraw backend (and libtactlink.so on top of it) talks to it end to end. No kernel
// support, root or hardware is needed; the process must run under `umockdev-wrapper`
// (qx_add_test(... UMOCKDEV) does that for ctest).
//
//     qxsim::SimKeyboard keyboard;               // one keyboard, 256-byte feature report 0x41
//     ASSERT_TRUE(keyboard.start(&error)) << error;
//     ... InitTactlink(); KeySet(table, 250); FreeTactlink(); ...
//     EXPECT_EQ(keyboard.state().keyTable, expectedTable);
//     EXPECT_EQ(keyboard.sentReports().size(), 1u);
//
// Each keyboard is a hidraw node (/dev/hidraw0, /dev/hidraw1, ...) whose report descriptor has
// two vendor collections on usage page 0xFF00: usage 1 takes feature report 0x41 (commands),
// usage 2 answers feature report 0x40 (read-back). The keyboard records every feature report
// with its time, answers 0x40 with chosen bytes, fails chosen transfers with an errno, and
// decodes the commands into SimKeyboardState.
//
// Thread safety: every method may be called from any thread while the host's calls run; the
// emulation itself answers on umockdev's worker thread. Destroy the object only after the host
// has closed the nodes (FreeTactlink), and keep one SimKeyboard alive at a time.
#include "SimKeyboardState.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qxsim {

/// How the simulated keyboard looks; fixed once start() ran.
struct SimKeyboardOptions {
    /// Number of keyboards with the same IDs: 0 = none attached, 2 = a second keyboard. The first
    /// keyboard (index 0) comes first in hidapi's enumeration order.
    int keyboards = 1;
    /// The read-back collection (usage 2) comes before the command collection in the descriptor,
    /// and so in the enumeration.
    bool readBackFirst = false;
    /// An extra vendor collection with usage 3 (feature report 0x42), first in the descriptor.
    bool extraUsage3 = false;
    /// Length of feature report 0x41 that the descriptor declares, report ID byte included
    /// (e.g. 64, 256, 512).
    int featureReportLength = 256;
    /// The answer to a read of feature report 0x40: byte 0 the report ID, byte 1 the key count.
    /// A read returns as many of these bytes as the host asks for.
    std::vector<uint8_t> readReply = {0x40, 0x68, 0, 0, 0, 0, 0, 0};
    /// Whether the keyboards are plugged in when start() returns; plugIn() brings them later.
    bool pluggedIn = true;
};

/// One feature report the host transferred (or tried to).
struct RecordedReport {
    enum class Kind { SetFeature, GetFeature };
    Kind kind = Kind::SetFeature;
    int keyboard = 0; ///< index of the keyboard
    int openId = 0;   ///< which open of that keyboard's node carried it: 1 for the first open, ...
    /// SetFeature: every byte the host sent (the full ioctl length). GetFeature: the bytes
    /// answered (empty when the read failed).
    std::vector<uint8_t> bytes;
    size_t requestedLength = 0; ///< length of the host's ioctl buffer
    uint8_t reportId = 0;       ///< byte 0 of the host's buffer
    int error = 0;              ///< 0 on success, else the errno the host got
    std::chrono::steady_clock::time_point time;

    bool ok() const { return error == 0; }
};

class SimKeyboard {
public:
    explicit SimKeyboard(SimKeyboardOptions options = {});
    ~SimKeyboard();
    SimKeyboard(const SimKeyboard&) = delete;
    SimKeyboard& operator=(const SimKeyboard&) = delete;

    /// Builds the emulated device tree. False (with the reason in *error) when the process does
    /// not run under umockdev-wrapper or umockdev refuses the device.
    bool start(std::string* error = nullptr);
    const SimKeyboardOptions& options() const;
    /// The hidraw node of a keyboard, e.g. "/dev/hidraw0".
    static std::string nodePath(int keyboard);
    /// Its node now: nodePath() until it is plugged in a second time, then a new one each time.
    std::string currentNodePath(int keyboard = 0) const;

    // --- Plugging. Each sends the udev event the kernel would, to every monitor in the process.
    /// Plugs a keyboard in: its device appears in sysfs and /dev ("add" event). What it holds stays
    /// what it was before it was unplugged. Call from one thread at a time.
    bool plugIn(int keyboard = 0, std::string* error = nullptr);
    /// Unplugs a keyboard: the "remove" event, then its device leaves sysfs and /dev.
    void unplug(int keyboard = 0);
    /// The "change" event of a keyboard's node, as `udevadm trigger --action=change` sends it
    /// after a udev rule was installed.
    void sendChangeEvent(int keyboard = 0);

    // --- Failures. Transfers are counted over all keyboards; "nth" counts from now, 1 = next.
    /// Fails the nth feature-report send from now with errno error.
    void failSend(int nth, int error = EIO);
    /// Fails the next count sends.
    void failNextSends(int count, int error = EIO);
    /// Fails the nth feature-report read from now.
    void failRead(int nth, int error = EIO);
    /// Fails the next count reads.
    void failNextReads(int count, int error = EIO);
    /// Forgets every planned failure.
    void clearFailures();
    /// Changes the answer to reads of feature report 0x40.
    void setReadReply(std::vector<uint8_t> reply);

    // --- What the host did.
    /// Every feature report transferred or attempted, in order, on all keyboards.
    std::vector<RecordedReport> reports() const;
    /// The successful sends to one keyboard, in order.
    std::vector<RecordedReport> sentReports(int keyboard = 0) const;
    /// Forgets the recorded reports (the decoded state stays).
    void clearReports();
    /// Waits until at least count successful sends are recorded (all keyboards); false on timeout.
    bool waitForSentReports(size_t count, std::chrono::milliseconds timeout) const;
    /// How often the host opened a keyboard's node.
    int openCount(int keyboard = 0) const;

    // --- What the keyboard holds.
    SimKeyboardState state(int keyboard = 0) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace qxsim

// The single-report exports: ReadKBKeyNum, KeySet, Reset, SetBluetoothName, Reserve.
#include "CTtxAutoLock.h"
#include "CommandCodes.h"
#include "KeyCountRead.h"
#include "LibraryState.h"
#include "ReportFrames.h"
#include "tactlink/tactlink.h"

namespace {

// Largest payload these exports accept; singleReport places it after the three header bytes
// (report ID, code, length byte).
constexpr int32_t kMaxPayload = 253;

/// SetBluetoothName and Reserve: the payload goes out with its length in byte 2. A payload that
/// cannot fit the report or a null pointer with a length is refused instead of being read.
int32_t sendNamedPayload(uint8_t code, const uint8_t* data, int32_t len, const char* paramMessage,
                         const char* failMessage) {
    LibraryState& state = libraryState();
    CTtxAutoLock guard(&state.lock);
    // Checked before initialisation, so a bad call is refused even when the HID support cannot
    // load. A zero length with a null pointer passes and sends a report with an empty payload.
    if (len < 0 || len > kMaxPayload || (data == nullptr && len > 0)) {
        state.logError("%s", paramMessage);
        return kBadParam;
    }
    if (const int32_t init = state.ensureInitialized(); init != kOk) {
        return init;
    }
    // Here the length byte is the payload length itself, unlike KeySet, whose length byte is the
    // length plus 3.
    FrameSequence report({singleReport(code, static_cast<uint8_t>(len), data, static_cast<size_t>(len))});
    return runCommand(state, {.waitBeforeEach = true, .failFormat = failMessage}, report);
}

} // namespace

int32_t ReadKBKeyNum(int32_t* keyCount) {
    LibraryState& state = libraryState();
    CTtxAutoLock guard(&state.lock);
    if (keyCount == nullptr) {
        state.logError("readkbkeynum param is null");
        return kBadParam;
    }
    if (const int32_t init = state.ensureInitialized(); init != kOk) {
        return init;
    }
    // KeyCountRead writes through keyCount only after a successful read, so the caller's value is
    // left untouched when the read fails.
    KeyCountRead read(keyCount);
    // Unlike the send commands, this one runs on the read-back collection and sets no wait before
    // the transfer.
    return runCommand(state,
                      {.collection = Collection::ReadBack,
                       .failFormat = "get feature report error %s",
                       .secondFailResult = kReadFailed},
                      read);
}

int32_t KeySet(const uint8_t* data, int32_t len) {
    LibraryState& state = libraryState();
    CTtxAutoLock guard(&state.lock);
    // Unlike SetBluetoothName and Reserve, a zero length is refused. A bad length logs the same
    // text as a null pointer.
    if (data == nullptr || len < 1 || len > kMaxPayload) {
        state.logError("keyset param is null");
        return kBadParam;
    }
    FrameSequence report(keySetReports(data, static_cast<size_t>(len)));
    return runCommand(state, {.waitBeforeEach = true, .failFormat = "keyset send feature report error %s"},
                      report);
}

int32_t Reset(void) {
    LibraryState& state = libraryState();
    CTtxAutoLock guard(&state.lock);
    if (const int32_t init = state.ensureInitialized(); init != kOk) {
        return init;
    }
    // The factory reset goes out at once, without the wait of the other commands.
    FrameSequence report({singleReport(command::kReset, 0, nullptr, 0)});
    // Reset carries no payload, so byte 2 is 0 and every byte after the header stays zero.
    return runCommand(state, {.failFormat = "reset send feature report error %s"}, report);
}

int32_t SetBluetoothName(const uint8_t* data, int32_t len) {
    return sendNamedPayload(command::kBluetoothName, data, len, "setbluetoothname param is null",
                            "setbluetoothname send feature report error %s");
}

// Reserve shares every check with SetBluetoothName; only the command code and the log texts
// differ.
int32_t Reserve(const uint8_t* data, int32_t len) {
    return sendNamedPayload(command::kReserve, data, len, "reserve param is null",
                            "reserve send feature report error %s");
}

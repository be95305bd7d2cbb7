/*
 * Turns each host command report into changes of SimKeyboardState. apply accepts only full
 * 256-byte reports with ID 0x41 and switches on byte 1. Codes 0x81 and up go through applyHalf
 * once for each 128-byte half. factoryReset replaces the whole state but keeps the counts of
 * unknown input.
 */
#include "SimKeyboardState.h"

#include <algorithm>

namespace qxsim {

namespace {

constexpr uint8_t kCommandReportId = 0x41;
constexpr size_t kReportLength = 256;
constexpr size_t kHalf = 128;
// 256 minus the three header bytes: the most any payload can hold.
constexpr size_t kMaxPayload = 253;

/// Bytes 3.. of a report, count of them.
std::vector<uint8_t> payload(const uint8_t* report, size_t count) {
    // A length byte of 5 gives bytes 3..7; anything larger stops at 253 bytes.
    count = std::min(count, kMaxPayload);
    return std::vector<uint8_t>(report + 3, report + 3 + count);
}

} // namespace

void SimKeyboardState::apply(const std::vector<uint8_t>& report) {
    if (report.size() < kReportLength || report[0] != kCommandReportId) {
        ++unknownReports;
        return;
    }
    const uint8_t* r = report.data();
    switch (r[1]) {
    case 0x02:
        // Byte 2 counts the three header bytes in: n + 3 modulo 256 (253 bytes give 0).
        keyTable = payload(r, (r[2] + 256u - 3u) % 256u);
        break;
    case 0x03:
        factoryReset();
        break;
    case 0x04:
        // Flag 2 appends to the string; any other flag starts it anew.
        if (r[2] != 2) {
            gameColours.clear();
            gameColourFlags.clear();
        }
        gameColourFlags.push_back(r[2]);
        gameColours.insert(gameColours.end(), r + 3, r + 3 + kMaxPayload);
        break;
    case 0x05:
        bluetoothName = payload(r, r[2]);
        break;
    case 0x06:
        reservePayload = payload(r, r[2]);
        break;
    default:
        // Both halves are decoded even when the second one carries a different code.
        if (r[1] >= 0x81) {
            applyHalf(r);
            applyHalf(r + kHalf);
        } else {
            ++unknownReports;
        }
        break;
    }
}

void SimKeyboardState::applyHalf(const uint8_t* half) {
    const uint8_t code = half[1];
    // Codes 0x81..0x85 map to slots 0..4; any other code is recorded as unknown.
    if (code >= 0x81 && code < 0x81 + kMacroSlots) {
        const size_t slot = code - 0x81u;
        std::copy_n(half + 3, kBlockLength, macroSlots[slot].begin());
        macroSlotLengthBytes[slot] = half[2];
    } else if (code == 0x01) {
        std::copy_n(half + 3, lightBlock.size(), lightBlock.begin());
        lightLengthByte = half[2];
    } else {
        unknownBlockCodes.push_back(code);
    }
}

void SimKeyboardState::factoryReset() {
    SimKeyboardState fresh;
    fresh.resetCount = resetCount + 1;
    // The reset count and the unknown-input records carry over the reset.
    fresh.unknownBlockCodes = std::move(unknownBlockCodes);
    fresh.unknownReports = unknownReports;
    *this = std::move(fresh);
}

} // namespace qxsim

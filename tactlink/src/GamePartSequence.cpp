/*
 * Sends the colour string in 253-byte parts. m_offset advances only after a successful send, so a
 * retry repeats the same part with the same flag.
 */
#include "GamePartSequence.h"

#include "CommandCodes.h"

#include <algorithm>

bool GamePartSequence::transfer(HidTransport& hid, HidCollection& device, ReportBuffer& report) {
    // For 600 bytes, the parts are 253 (flag 1), 253 (flag 2) and 94 (flag 2). For 253 bytes or
    // fewer, one part is sent with flag 0.
    const uint8_t part =
        !m_several ? gamepart::kWhole : (m_offset == 0 ? gamepart::kFirst : gamepart::kLater);
    startCommandReport(report, command::kGameModeLight, part);
    const size_t length = std::min(kPartLength, m_length - m_offset);
    std::copy_n(m_data + m_offset, length, report.begin() + 3);
    if (hid.sendFeature(device, report.data()) <= 0) {
        return false;
    }
    m_offset += length;
    return true;
}

/*
 * Builds its one command report afresh on each transfer and counts as finished only after a
 * successful send, so a failed send leaves it unfinished.
 */
#include "SingleReport.h"

#include <algorithm>

bool SingleReport::transfer(HidTransport& hid, HidCollection& device, ReportBuffer& report) {
    startCommandReport(report, m_code, m_lengthByte);
    if (m_payloadLength > 0) {
        std::copy_n(m_payload, std::min(m_payloadLength, report.size() - 3), report.begin() + 3);
    }
    m_sent = hid.sendFeature(device, report.data()) > 0;
    return m_sent;
}

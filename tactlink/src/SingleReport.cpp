#include "SingleReport.h"

#include "LibraryState.h"

#include <algorithm>

bool SingleReport::transfer(HidTransport& hid, HidCollection& device) {
    auto& out = libraryState().outReport;
    out.fill(0);
    out[0] = HidTransport::kCommandReportId;
    out[1] = m_code;
    out[2] = m_lengthByte;
    if (m_payloadLength > 0) {
        std::copy_n(m_payload, std::min(m_payloadLength, out.size() - 3), out.begin() + 3);
    }
    m_sent = sendOutReport(hid, device);
    return m_sent;
}

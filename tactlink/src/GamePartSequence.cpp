#include "GamePartSequence.h"

#include "LibraryState.h"

#include <algorithm>

bool GamePartSequence::transfer(HidTransport& hid, HidCollection& device) {
    auto& out = libraryState().outReport;
    out.fill(0);
    out[0] = HidTransport::kCommandReportId;
    out[1] = 0x04;
    out[2] = !m_several ? 0 : (m_offset == 0 ? 1 : 2);
    const size_t part = std::min(kPartLength, m_length - m_offset);
    std::copy_n(m_data + m_offset, part, out.begin() + 3);
    if (!sendOutReport(hid, device)) {
        return false;
    }
    m_offset += part;
    return true;
}

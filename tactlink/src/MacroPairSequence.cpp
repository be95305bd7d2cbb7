#include "MacroPairSequence.h"

#include "LibraryState.h"

#include <algorithm>

namespace {

constexpr size_t kHalf = 128;

void fillHalf(uint8_t* half, const MacroLightNode& node, size_t code) {
    const uint16_t len = std::min(node.len, MacroPairSequence::kMaxNodeLength);
    half[0] = HidTransport::kCommandReportId;
    half[1] = static_cast<uint8_t>(code);
    half[2] = static_cast<uint8_t>(len + 3);
    std::copy_n(node.data, len, half + 3);
}

} // namespace

bool MacroPairSequence::transfer(HidTransport& hid, HidCollection& device) {
    auto& out = libraryState().outReport;
    out.fill(0);
    const size_t j = m_first;
    fillHalf(out.data(), *m_nodes[j], 0x81 + j);
    fillHalf(out.data() + kHalf, *m_nodes[j + 1], j < 3 ? 0x82 + j : 0x01);
    if (!sendOutReport(hid, device)) {
        return false;
    }
    m_first += 2;
    return true;
}

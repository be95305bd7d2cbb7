#include "MacroPairSequence.h"

#include "CommandCodes.h"

#include <algorithm>

namespace {

constexpr size_t kHalf = 128;
/// Pairs whose first node comes before this one carry a macro node in their second half; later
/// pairs carry the light block there.
constexpr size_t kLastMacroPairStart = 3;

void fillHalf(uint8_t* half, const MacroLightNode& node, uint8_t code) {
    const uint16_t len = std::min(node.len, MacroPairSequence::kMaxNodeLength);
    half[0] = HidTransport::kCommandReportId;
    half[1] = code;
    half[2] = static_cast<uint8_t>(len + 3);
    std::copy_n(node.data, len, half + 3);
}

} // namespace

bool MacroPairSequence::transfer(HidTransport& hid, HidCollection& device, ReportBuffer& report) {
    report.fill(0);
    const size_t j = m_first;
    // Byte 1 keeps the low 8 bits of the node's code.
    fillHalf(report.data(), *m_nodes[j], static_cast<uint8_t>(command::kFirstMacroNode + j));
    fillHalf(report.data() + kHalf, *m_nodes[j + 1],
             j < kLastMacroPairStart ? static_cast<uint8_t>(command::kFirstMacroNode + j + 1)
                                     : command::kLightBlock);
    if (hid.sendFeature(device, report.data()) <= 0) {
        return false;
    }
    m_first += 2;
    return true;
}

#include "ReportFrames.h"

#include "CommandCodes.h"

#include <algorithm>

namespace {

constexpr size_t kHalf = 128;
/// Pairs whose first node comes before this one carry a macro node in their second half; later
/// pairs carry the light block there.
constexpr size_t kLastMacroPairStart = 3;

void fillHalf(uint8_t* half, const MacroLightNode& node, uint8_t code) {
    const uint16_t len = std::min(node.len, kMaxMacroNodeLength);
    half[0] = HidTransport::kCommandReportId;
    half[1] = code;
    half[2] = static_cast<uint8_t>(len + 3);
    std::copy_n(node.data, len, half + 3);
}

/// Clears `report` and writes the command header: report ID 0x41, code, length byte.
void startCommandReport(ReportBuffer& report, uint8_t code, uint8_t lengthByte) {
    report.fill(0);
    report[0] = HidTransport::kCommandReportId;
    report[1] = code;
    report[2] = lengthByte;
}

} // namespace

ReportBuffer singleReport(uint8_t code, uint8_t lengthByte, const uint8_t* payload, size_t payloadLength) {
    ReportBuffer report;
    startCommandReport(report, code, lengthByte);
    if (payloadLength > 0) {
        std::copy_n(payload, std::min(payloadLength, report.size() - 3), report.begin() + 3);
    }
    return report;
}

ReportFrames keySetReports(const uint8_t* data, size_t length) {
    return {singleReport(command::kKeySet, static_cast<uint8_t>(length + 3), data, length)};
}

ReportFrames macroAndLightReports(const std::vector<const MacroLightNode*>& nodes) {
    ReportFrames frames;
    for (size_t j = 0; j + 1 < nodes.size(); j += 2) {
        ReportBuffer& report = frames.emplace_back();
        report.fill(0);
        // Byte 1 keeps the low 8 bits of the node's code.
        fillHalf(report.data(), *nodes[j], static_cast<uint8_t>(command::kFirstMacroNode + j));
        fillHalf(report.data() + kHalf, *nodes[j + 1],
                 j < kLastMacroPairStart ? static_cast<uint8_t>(command::kFirstMacroNode + j + 1)
                                         : command::kLightBlock);
    }
    return frames;
}

ReportFrames gameModeLightReports(const uint8_t* data, size_t length) {
    ReportFrames frames;
    const bool several = length > kGamePartLength;
    for (size_t offset = 0; offset < length; offset += kGamePartLength) {
        const uint8_t part =
            !several ? gamepart::kWhole : (offset == 0 ? gamepart::kFirst : gamepart::kLater);
        frames.push_back(singleReport(command::kGameModeLight, part, data + offset,
                                      std::min(kGamePartLength, length - offset)));
    }
    return frames;
}

#pragma once

// The command reports of the exports that send what their caller gives them, built before any is
// sent: the exports transfer them in order (FrameSequence), and a dry run prints them. One place
// says what goes into each report.

#include "CommandRunner.h"
#include "tactlink/tactlink.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using ReportFrames = std::vector<ReportBuffer>;

/// Longest node KeyMacroAndLight sends (a half-report of 128 bytes less its 3-byte header).
inline constexpr uint16_t kMaxMacroNodeLength = 123;
/// Colour bytes one GameModeLight report carries.
inline constexpr size_t kGamePartLength = 253;

/// One command report: 0x41, command code, length byte, then the payload (cut to the report).
ReportBuffer singleReport(uint8_t code, uint8_t lengthByte, const uint8_t* payload, size_t payloadLength);

/// KeySet's report: the table with its length + 3 in byte 2.
ReportFrames keySetReports(const uint8_t* data, size_t length);

/// KeyMacroAndLight's reports: the nodes two to a report, each in a half-report of 128 bytes
/// (0x41, code, len + 3, up to 123 bytes). A pair's first node carries code 0x81 + j, where j is
/// the number of nodes sent before it in the call; its second node 0x82 + j while j < 3, else
/// 0x01 (the light block). A final node without a partner is not sent.
ReportFrames macroAndLightReports(const std::vector<const MacroLightNode*>& nodes);

/// GameModeLight's reports: 0x41, 0x04, part flag, then the next 253 bytes of the colour string.
/// The flag is 0 when the string fits one report, else 1 for the first part and 2 for the others.
ReportFrames gameModeLightReports(const uint8_t* data, size_t length);

/// Sends prepared reports one after another; a failed one is sent again on the retry.
class FrameSequence : public ReportSequence {
public:
    explicit FrameSequence(ReportFrames frames) : m_frames(std::move(frames)) {}
    bool finished() const override { return m_next >= m_frames.size(); }
    bool transfer(HidTransport& hid, HidCollection& device, ReportBuffer& report) override;

private:
    ReportFrames m_frames;
    size_t m_next = 0;
};

#pragma once

#include "CommandRunner.h"
#include "tactlink/tactlink.h"

#include <vector>

/// KeyMacroAndLight's reports: the nodes two to a report, each in a half-report of 128 bytes
/// (0x41, code, len + 3, up to 123 bytes). A pair's first node carries code 0x81 + j, where j is
/// the number of nodes sent before it in the call; its second node 0x82 + j while j < 3, else
/// 0x01 (the light block). A final node without a partner is not sent.
class MacroPairSequence : public ReportSequence {
public:
    static constexpr uint16_t kMaxNodeLength = 123;

    explicit MacroPairSequence(std::vector<const MacroLightNode*> nodes) : m_nodes(std::move(nodes)) {}

    bool finished() const override { return m_first + 1 >= m_nodes.size(); }
    bool transfer(HidTransport& hid, HidCollection& device, ReportBuffer& report) override;

private:
    std::vector<const MacroLightNode*> m_nodes;
    size_t m_first = 0; ///< index of the pair's first node = number of nodes already sent
};

#pragma once

#include "tactlink/tactlink.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/// A linked MacroLightNode list over blocks the object owns, as the configurator builds it.
class MacroList {
public:
    /// Blocks of the given lengths; block i is filled with bytes counting up from 0x10 * (i + 1).
    explicit MacroList(const std::vector<int>& lengths);

    const MacroLightNode* first() const { return m_nodes.empty() ? nullptr : &m_nodes.front(); }
    MacroLightNode& node(size_t i) { return m_nodes[i]; }
    const std::vector<uint8_t>& block(size_t i) const { return m_blocks[i]; }
    size_t size() const { return m_nodes.size(); }

private:
    std::vector<std::vector<uint8_t>> m_blocks;
    std::vector<MacroLightNode> m_nodes;
};

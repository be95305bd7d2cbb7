/*
 * Fills one ramp block per length, then links one node per block in order, ending with a null
 * next.
 */
#include "MacroList.h"

#include "ReportBytes.h"

MacroList::MacroList(const std::vector<int>& lengths) {
    for (size_t i = 0; i < lengths.size(); ++i) {
        m_blocks.push_back(ramp(static_cast<size_t>(lengths[i]), static_cast<uint8_t>(0x10 * (i + 1))));
    }
    // Sized once before linking, so the next pointers taken below stay valid; a later resize could
    // leave them dangling.
    m_nodes.resize(lengths.size());
    for (size_t i = 0; i < lengths.size(); ++i) {
        m_nodes[i].data = m_blocks[i].data();
        m_nodes[i].len = static_cast<uint16_t>(lengths[i]);
        m_nodes[i].next = i + 1 < lengths.size() ? &m_nodes[i + 1] : nullptr;
    }
}

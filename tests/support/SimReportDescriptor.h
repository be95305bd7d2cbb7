#pragma once

#include <cstdint>
#include <vector>

namespace qxsim {

/// Layout of the simulated keyboard's HID report descriptor.
struct SimDescriptorLayout {
    /// Declared length of feature report 0x41 (report ID byte included), 2..4096.
    int featureReportLength = 256;
    /// The read-back collection (usage 2) comes before the command collection (usage 1).
    bool readBackFirst = false;
    /// A third vendor collection, usage 3 with feature report 0x42, comes first of all.
    bool extraUsage3 = false;
};

/// Report descriptor of the keyboard's vendor interface: application collections on usage page
/// 0xFF00; usage 1 has feature report 0x41, usage 2 feature report 0x40 of 8 bytes.
std::vector<uint8_t> simReportDescriptor(const SimDescriptorLayout& layout);

} // namespace qxsim

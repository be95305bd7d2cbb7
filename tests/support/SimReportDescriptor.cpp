#include "SimReportDescriptor.h"

#include <algorithm>

namespace qxsim {

namespace {

/// One application collection with a single feature report of reportLength bytes (ID included).
void appendCollection(std::vector<uint8_t>& out, uint8_t usage, uint8_t reportId, int reportLength) {
    const int count = reportLength - 1;
    // clang-format off
    const std::vector<uint8_t> head = {
        0x06, 0x00, 0xFF,       // Usage Page (Vendor 0xFF00)
        0x09, usage,            // Usage
        0xA1, 0x01,             // Collection (Application)
        0x85, reportId,         //   Report ID
        0x09, usage,            //   Usage
        0x15, 0x00,             //   Logical Minimum (0)
        0x26, 0xFF, 0x00,       //   Logical Maximum (255)
        0x75, 0x08,             //   Report Size (8)
    };
    // clang-format on
    out.insert(out.end(), head.begin(), head.end());
    if (count <= 0xFF) {
        out.insert(out.end(), {0x95, static_cast<uint8_t>(count)}); // Report Count
    } else {
        out.insert(out.end(), {0x96, static_cast<uint8_t>(count & 0xFF), static_cast<uint8_t>(count >> 8)});
    }
    out.insert(out.end(), {0xB1, 0x02, 0xC0}); // Feature (Data,Var,Abs), End Collection
}

} // namespace

std::vector<uint8_t> simReportDescriptor(const SimDescriptorLayout& layout) {
    const int featureLength = std::clamp(layout.featureReportLength, 2, 4096);
    std::vector<uint8_t> out;
    if (layout.extraUsage3) {
        appendCollection(out, 3, 0x42, 8);
    }
    if (layout.readBackFirst) {
        appendCollection(out, 2, 0x40, 8);
        appendCollection(out, 1, 0x41, featureLength);
    } else {
        appendCollection(out, 1, 0x41, featureLength);
        appendCollection(out, 2, 0x40, 8);
    }
    return out;
}

} // namespace qxsim

/*
 * Walks the HID short items once, keeping the Report Size, Report Count and Report ID globals,
 * with Push and Pop saving and restoring them on a stack. At each Feature main item it adds size
 * times count bits to the current ID's total. Long items are skipped whole. Afterwards the
 * requested ID's bit total is rounded up to bytes, one byte is added for a nonzero ID, and the
 * result is capped. An item running past the end, or a Pop on an empty stack, makes the answer 0.
 */
#include "ReportDescriptor.h"

#include <algorithm>
#include <map>

namespace {

// Short item prefix: bits 0-1 size (3 means 4 bytes), bits 2-3 type, bits 4-7 tag.
constexpr uint8_t kTypeMain = 0;
constexpr uint8_t kTypeGlobal = 1;
constexpr uint8_t kMainFeature = 0xB;
constexpr uint8_t kGlobalReportSize = 0x7;
constexpr uint8_t kGlobalReportId = 0x8;
constexpr uint8_t kGlobalReportCount = 0x9;
constexpr uint8_t kGlobalPush = 0xA;
constexpr uint8_t kGlobalPop = 0xB;
constexpr uint8_t kLongItem = 0xFE;
// Lengths are 16-bit, as in the platform's collection capabilities; larger sums saturate.
constexpr uint64_t kMaxBits = uint64_t{kMaxFeatureReportLength} * 8;

struct GlobalState {
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint8_t reportId = 0;
};

} // namespace

size_t featureReportLength(const std::vector<uint8_t>& descriptor, uint8_t reportId) {
    std::map<uint8_t, uint64_t> featureBits;
    std::vector<GlobalState> stack;
    GlobalState global;
    size_t pos = 0;
    while (pos < descriptor.size()) {
        const uint8_t prefix = descriptor[pos++];
        if (prefix == kLongItem) {
            // A long item needs its size byte and tag byte; when its data runs past the end, the
            // walk simply ends.
            if (pos + 2 > descriptor.size()) {
                return 0;
            }
            pos += 2 + descriptor[pos];
            continue;
        }
        const size_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
        if (pos + size > descriptor.size()) {
            return 0;
        }
        // Data bytes are little-endian: a two-byte Report Count with data 0x08 0x01 gives 264.
        uint32_t value = 0;
        for (size_t i = 0; i < size; ++i) {
            value |= static_cast<uint32_t>(descriptor[pos + i]) << (8 * i);
        }
        pos += size;
        const uint8_t type = (prefix >> 2) & 3;
        const uint8_t tag = prefix >> 4;
        if (type == kTypeMain && tag == kMainFeature) {
            uint64_t& bits = featureBits[global.reportId];
            // Bits are summed per report ID and saturate at kMaxBits. For example, Report Size 8
            // with Report Count 63 under ID 5 adds 504 bits.
            bits = std::min(kMaxBits, bits + uint64_t{global.reportSize} * global.reportCount);
        } else if (type == kTypeGlobal) {
            switch (tag) {
            case kGlobalReportSize:
                global.reportSize = value;
                break;
            case kGlobalReportCount:
                global.reportCount = value;
                break;
            case kGlobalReportId:
                // Only the low byte of a Report ID value is kept.
                global.reportId = static_cast<uint8_t>(value);
                break;
            case kGlobalPush:
                stack.push_back(global);
                break;
            case kGlobalPop:
                if (stack.empty()) {
                    return 0;
                }
                global = stack.back();
                stack.pop_back();
                break;
            default:
                break;
            }
        }
    }
    const auto found = featureBits.find(reportId);
    if (found == featureBits.end() || found->second == 0) {
        return 0;
    }
    // Example: 504 bits for ID 5 give 63 bytes plus the ID byte, 64 in all; for ID 0 the result
    // would be 63.
    const size_t bytes = static_cast<size_t>((found->second + 7) / 8) + (reportId != 0 ? 1 : 0);
    return std::min(bytes, kMaxFeatureReportLength);
}

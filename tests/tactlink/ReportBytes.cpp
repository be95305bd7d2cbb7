/*
 * Builds the byte strings the tests expect: a zeroed 256-byte report with a header and payload
 * written in, and ramp payloads whose bytes differ from their neighbours.
 */
#include "ReportBytes.h"

#include <algorithm>

std::vector<uint8_t> report256(std::initializer_list<uint8_t> header, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> report(256, 0);
    putBlock(report, 0, header, payload);
    return report;
}

void putBlock(std::vector<uint8_t>& report, size_t offset, std::initializer_list<uint8_t> header,
              const std::vector<uint8_t>& payload) {
    std::copy(header.begin(), header.end(), report.begin() + static_cast<std::ptrdiff_t>(offset));
    // The payload starts three bytes past offset, after a three-byte header; nothing is
    // bounds-checked, so report must hold offset + 3 + payload.size().
    std::copy(payload.begin(), payload.end(), report.begin() + static_cast<std::ptrdiff_t>(offset + 3));
}

std::vector<uint8_t> ramp(size_t count, uint8_t first) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) {
        // Wraps mod 256: ramp(600) gives 1..255, then 0 at index 255.
        bytes[i] = static_cast<uint8_t>(first + i);
    }
    return bytes;
}

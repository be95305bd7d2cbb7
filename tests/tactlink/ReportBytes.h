#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/// A 256-byte command report as the keyboard should receive it: header at byte 0, then the
/// payload from byte 3 (or from offset), the rest zero.
std::vector<uint8_t> report256(std::initializer_list<uint8_t> header,
                               const std::vector<uint8_t>& payload = {});

/// Writes a block at offset into a report (for the half-reports of the macro command).
void putBlock(std::vector<uint8_t>& report, size_t offset, std::initializer_list<uint8_t> header,
              const std::vector<uint8_t>& payload);

/// count bytes counting up from first (wrapping at 256): distinct, recognisable payloads.
std::vector<uint8_t> ramp(size_t count, uint8_t first = 1);

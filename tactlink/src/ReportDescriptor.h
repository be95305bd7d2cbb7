#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/// Largest length reported; bigger declarations are cut to it.
inline constexpr size_t kMaxFeatureReportLength = 65535;

/// Declared length in bytes of the feature report with the given report ID, as a host sends it:
/// the report ID byte plus the sum of Report Size x Report Count of every Feature item with that
/// ID, rounded up to whole bytes. Report ID 0 stands for a descriptor without report IDs (no ID
/// byte is counted). 0 when the descriptor declares no such feature report or is malformed.
size_t featureReportLength(const std::vector<uint8_t>& descriptor, uint8_t reportId);

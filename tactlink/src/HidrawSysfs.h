#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// What sysfs tells about the HID device behind a hidraw node such as /dev/hidraw3
/// (/sys/class/hidraw/hidraw3/device/...). hidapi does not pass these on.

/// The kernel driver bound to the HID device (e.g. "hid-generic"); "" when unknown.
std::string hidrawDriverName(const std::string& nodePath);

/// The device's HID report descriptor; empty when it cannot be read.
std::vector<uint8_t> hidrawReportDescriptor(const std::string& nodePath);

#pragma once

#include "log/LogSwitches.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct hid_device_;

/// One opened collection of the keyboard; closes its hidapi handle when destroyed.
class HidCollection {
public:
    HidCollection(hid_device_* handle, size_t featureLength)
        : m_handle(handle), m_featureLength(featureLength) {}
    HidCollection(const HidCollection&) = delete;
    HidCollection& operator=(const HidCollection&) = delete;
    ~HidCollection();

    hid_device_* handle() const { return m_handle; }
    /// Feature report length the collection declares (0 when unknown).
    size_t featureLength() const { return m_featureLength; }
    /// Buffer for reports padded to a declared length above 256 bytes; made on first use.
    std::vector<uint8_t>& paddedBuffer() { return m_padded; }

private:
    hid_device_* m_handle;
    size_t m_featureLength;
    std::vector<uint8_t> m_padded;
};

/// The library's HID layer over hidapi: finds the keyboard's vendor collections, opens them and
/// transfers feature reports. It logs with tag "hid" through its own copy of the output switches.
class HidTransport {
public:
    static constexpr uint16_t kVendorId = 0x1A86;
    static constexpr uint16_t kProductId = 0x0009;
    static constexpr uint16_t kUsagePage = 0xFF00;
    static constexpr uint8_t kCommandReportId = 0x41;  ///< feature report of the usage-1 collection
    static constexpr uint8_t kReadBackReportId = 0x40; ///< feature report of the usage-2 collection
    static constexpr size_t kReportLength = 256;       ///< every command report, report ID included
    static constexpr size_t kReadLength = 8;           ///< the read-back report 0x40, report ID included

    void setSwitches(const LogSwitches& switches) { m_switches = switches; }
    bool loaded() const { return m_loaded; }
    /// Initialises hidapi once; 0 on success, -1 after logging the cause.
    int load();
    /// Releases hidapi. Every collection must be closed before.
    void unload();

    /// The first collection of the keyboard, in enumeration order, with usage page 0xFF00 and the
    /// wanted usage, opened; nullptr when there is none or it cannot be opened. Its feature report
    /// length is the one the descriptor declares for reportId, the collection's feature report
    /// (the hidraw node carries the descriptor of all collections of the device).
    std::unique_ptr<HidCollection> open(uint16_t usage, uint8_t reportId);
    /// Sends a kReportLength-byte report, padded with zeros to the device's declared feature
    /// report length when that is longer. kReportLength on success, -1 on failure.
    int sendFeature(HidCollection& device, const uint8_t* report);
    /// Reads kReadLength bytes of the feature report whose ID is in buffer[0]. The number of
    /// bytes read, or -1 on failure.
    int readFeature(HidCollection& device, uint8_t* buffer);
    /// The device's last error text in UTF-8.
    std::string errorText(const HidCollection& device) const;

private:
    void log(int level, const char* format, ...) const __attribute__((format(printf, 3, 4)));

    LogSwitches m_switches;
    bool m_loaded = false;
};

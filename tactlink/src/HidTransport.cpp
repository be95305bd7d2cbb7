/*
 * Wraps hidapi for the library. open finds the keyboard's collection by vendor, product, usage
 * page and usage, then reads the declared feature length from the descriptor. sendFeature and
 * readFeature move reports through the handle that the HidCollection owns. Log messages go through
 * logMessageV with this object's switches.
 */
#include "HidTransport.h"

#include "HidrawSysfs.h"
#include "ReportDescriptor.h"
#include "WideText.h"
#include "log/LogMessage.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <hidapi.h>

HidCollection::~HidCollection() {
    hid_close(m_handle);
}

void HidTransport::log(int level, const char* format, ...) const {
    va_list args;
    va_start(args, format);
    logMessageV(m_switches, "hid", level, format, args);
    va_end(args);
}

int HidTransport::load() {
    // Because open calls load, the first open initialises hidapi. Later calls return at once.
    if (m_loaded) {
        return 0;
    }
    // On failure m_loaded stays false, so the next open tries hid_init again.
    if (hid_init() != 0) {
        log(kLevelError, "can't init hidapi: %s", utf8FromWide(hid_error(nullptr)).c_str());
        return -1;
    }
    m_loaded = true;
    return 0;
}

// Clears the flag whether or not load succeeded, so a later load initialises hidapi afresh.
void HidTransport::unload() {
    hid_exit();
    m_loaded = false;
}

std::unique_ptr<HidCollection> HidTransport::open(uint16_t usage, uint8_t reportId) {
    if (load() != 0) {
        return nullptr;
    }
    hid_device_info* list = hid_enumerate(kVendorId, kProductId);
    std::string chosen;
    for (const hid_device_info* entry = list; entry != nullptr; entry = entry->next) {
        if (entry->vendor_id != kVendorId || entry->product_id != kProductId) {
            continue;
        }
        const char* path = entry->path != nullptr ? entry->path : "";
        // Every matching entry up to the chosen one is printed and logged, so the output shows the
        // collections that were passed over.
        std::printf("driver: %s\n", hidrawDriverName(path).c_str());
        log(kLevelInfo, "found hid path: %s usage_page:%04X usage:%04X", path, entry->usage_page,
            entry->usage);
        // The loop stops at the first entry with a path, usage page 0xFF00 and the wanted usage.
        // Entries without a path are only logged.
        if (entry->path != nullptr && entry->usage_page == kUsagePage && entry->usage == usage) {
            chosen = entry->path;
            break;
        }
    }
    // The path was copied into chosen, because the enumeration list owns the entry strings that
    // are freed here.
    hid_free_enumeration(list);
    if (chosen.empty()) {
        // Flushed here too, so the printed lines appear even when no collection matched.
        std::fflush(stdout);
        return nullptr;
    }
    std::printf("HandleName: %s\n", chosen.c_str());
    std::fflush(stdout);
    hid_device* handle = hid_open_path(chosen.c_str());
    if (handle == nullptr) {
        return nullptr;
    }
    // This is 0 when the descriptor declares no length for reportId; sendFeature then sends the
    // plain 256 bytes.
    const size_t featureLength = featureReportLength(hidrawReportDescriptor(chosen), reportId);
    log(kLevelInfo, "FeatureReport: %d", static_cast<int>(featureLength));
    return std::make_unique<HidCollection>(handle, featureLength);
}

int HidTransport::sendFeature(HidCollection& device, const uint8_t* report) {
    const uint8_t* data = report;
    size_t length = kReportLength;
    // Padding example: with a declared length of 512, the 256 report bytes are copied, 256 zeros
    // follow, and 512 bytes are sent. A declared length of 0 or 64 sends the 256 bytes unchanged.
    if (device.featureLength() > kReportLength) {
        std::vector<uint8_t>& padded = device.paddedBuffer();
        padded.assign(device.featureLength(), 0);
        std::copy_n(report, kReportLength, padded.begin());
        data = padded.data();
        length = padded.size();
    }
    // Success always reports kReportLength, even when a padded, longer buffer went out.
    return hid_send_feature_report(device.handle(), data, length) < 0 ? -1 : static_cast<int>(kReportLength);
}

int HidTransport::readFeature(HidCollection& device, uint8_t* buffer) {
    const int result = hid_get_feature_report(device.handle(), buffer, kReadLength);
    if (result < 0) {
        // errno is saved before logging, since the logging calls can change it.
        const int error = errno;
        log(kLevelError, "DeviceIoControl %d", error);
        return -1;
    }
    return result;
}

std::string HidTransport::errorText(const HidCollection& device) const {
    return utf8FromWide(hid_error(device.handle()));
}

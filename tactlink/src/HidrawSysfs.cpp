/*
 * Reads two facts about a hidraw node from sysfs, its bound driver and its raw report descriptor.
 * An unreadable file gives an empty result, not an error.
 */
#include "HidrawSysfs.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

fs::path deviceFolder(const std::string& nodePath) {
    // Only the node's file name is used, so /dev/hidraw3 maps to /sys/class/hidraw/hidraw3/device
    // whatever directory the path names.
    return fs::path("/sys/class/hidraw") / fs::path(nodePath).filename() / "device";
}

} // namespace

std::string hidrawDriverName(const std::string& nodePath) {
    const fs::path folder = deviceFolder(nodePath);
    std::ifstream uevent(folder / "uevent");
    const std::string key = "DRIVER=";
    // The uevent DRIVER= line wins; only when none is found is the driver symlink's target name
    // used.
    for (std::string line; std::getline(uevent, line);) {
        if (line.compare(0, key.size(), key) == 0) {
            return line.substr(key.size());
        }
    }
    std::error_code ec;
    const fs::path driver = fs::read_symlink(folder / "driver", ec);
    return ec ? std::string() : driver.filename().string();
}

std::vector<uint8_t> hidrawReportDescriptor(const std::string& nodePath) {
    std::ifstream file(deviceFolder(nodePath) / "report_descriptor", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

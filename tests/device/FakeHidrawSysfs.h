#pragma once

// A sysfs tree laid out as the kernel lays out hidraw nodes (/sys/class/hidraw/hidrawN/device/
// uevent and report_descriptor) with a /dev folder beside it, and the report descriptors the
// keyboard and other devices have.

#include "TempFolder.h"
#include "core/device/KeyboardDiagnosis.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace qxtest {

using Bytes = std::vector<std::uint8_t>;

/// A top-level application collection on usage page 0xFF00 with one feature report.
inline Bytes vendorCollection(std::uint8_t usage, std::uint8_t reportId) {
    return {0x06, 0x00, 0xFF, 0x09, usage, 0xA1, 0x01, 0x85,  reportId, 0x15, 0x00, 0x26,
            0xFF, 0x00, 0x75, 0x08, 0x95,  0x07, 0x09, usage, 0xB1,     0x02, 0xC0};
}

/// A boot keyboard collection (usage page 1, usage 6), as the keyboard's first interface has.
inline Bytes bootKeyboard() {
    return {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7,
            0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0xC0};
}

inline Bytes join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

/// Both of the keyboard's vendor collections, commands (usage 1) and read-back (usage 2).
inline Bytes keyboardCollections() {
    return join({vendorCollection(1, 0x41), vendorCollection(2, 0x40)});
}

inline constexpr const char* kKeyboardId = "HID_ID=0003:00001A86:00000009";
inline constexpr const char* kOtherId = "HID_ID=0003:0000046D:0000C31C";

class FakeHidrawSysfs {
public:
    /// Adds hidrawN under the fake /sys/class/hidraw with the given IDs and descriptor, and its node.
    void addNode(int n, const char* hidId, const Bytes& descriptor) {
        const std::filesystem::path dir = device(n);
        std::filesystem::create_directories(dir);
        qx::test::writeText(dir / "uevent", std::string("DRIVER=hid-generic\n") + hidId + "\nHID_NAME=x\n");
        qx::test::writeAll(dir / "report_descriptor", descriptor);
        qx::test::writeText(m_dev.path() / ("hidraw" + std::to_string(n)), "");
    }
    /// The device folder of hidrawN.
    std::filesystem::path device(int n) const {
        return m_sys.path() / ("hidraw" + std::to_string(n)) / "device";
    }
    /// Removes every node.
    void clear() {
        std::filesystem::remove_all(m_sys.path());
        std::filesystem::create_directories(m_sys.path());
    }
    const std::filesystem::path& sys() const { return m_sys.path(); }
    const std::filesystem::path& dev() const { return m_dev.path(); }
    /// The diagnosis of this tree, where opening a node fails with `openError` (0: it opens).
    qx::KeyboardDiagnosis diagnose(int openError = 0) const {
        return qx::diagnoseKeyboard(sys(), dev(), [=](const std::filesystem::path&) { return openError; });
    }

private:
    qx::test::TempFolder m_sys{"sys"};
    qx::test::TempFolder m_dev{"dev"};
};

} // namespace qxtest

// qxkb status: which of "no keyboard", "no permission", "a collection missing" and "ready" a
// machine is in, from a sysfs tree laid out as the kernel lays out hidraw nodes.
#include "CapturedOutput.h"
#include "Commands.h"
#include "FakeLibrary.h"
#include "KeyboardDiagnosis.h"
#include "TempFolder.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <tactlink/tactlink.h>

namespace {

namespace fs = std::filesystem;
using qx::test::TempFolder;
using qxkb::KeyboardState;
using qxtest::CapturedOutput;
using Bytes = std::vector<uint8_t>;

/// A top-level application collection on usage page 0xFF00 with one feature report.
Bytes vendorCollection(uint8_t usage, uint8_t reportId) {
    return {0x06, 0x00, 0xFF, 0x09, usage, 0xA1, 0x01, 0x85,  reportId, 0x15, 0x00, 0x26,
            0xFF, 0x00, 0x75, 0x08, 0x95,  0x07, 0x09, usage, 0xB1,     0x02, 0xC0};
}

/// A boot keyboard collection (usage page 1, usage 6), as the keyboard's first interface has.
Bytes bootKeyboard() {
    return {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7,
            0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0xC0};
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

class KeyboardStatus : public ::testing::Test {
protected:
    /// Adds hidrawN under the fake /sys/class/hidraw with the given IDs and descriptor, and its node.
    void addNode(int n, const char* hidId, const Bytes& descriptor) {
        const fs::path device = sys.path() / ("hidraw" + std::to_string(n)) / "device";
        fs::create_directories(device);
        qx::test::writeText(device / "uevent",
                            std::string("DRIVER=hid-generic\n") + hidId + "\nHID_NAME=x\n");
        qx::test::writeAll(device / "report_descriptor", descriptor);
        qx::test::writeText(dev.path() / ("hidraw" + std::to_string(n)), "");
    }
    qxkb::KeyboardDiagnosis diagnose(int openError = 0) {
        return qxkb::diagnoseKeyboard(sys.path(), dev.path(), [=](const fs::path&) { return openError; });
    }

    static constexpr const char* kKeyboardId = "HID_ID=0003:00001A86:00000009";
    static constexpr const char* kOtherId = "HID_ID=0003:0000046D:0000C31C";
    TempFolder sys{"sys"};
    TempFolder dev{"dev"};
};

TEST_F(KeyboardStatus, TellsEachStateApart) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, Bytes>> nodes;
        int openError;
        KeyboardState state;
        const char* node; ///< the node named, "" for none
    };
    const Bytes both = join({vendorCollection(1, 0x41), vendorCollection(2, 0x40)});
    const Case cases[] = {
        {"nothing attached", {}, 0, KeyboardState::NoKeyboard, ""},
        {"only another device", {{kOtherId, both}}, 0, KeyboardState::NoKeyboard, ""},
        {"ready",
         {{kOtherId, both}, {kKeyboardId, bootKeyboard()}, {kKeyboardId, both}},
         0,
         KeyboardState::Ready,
         "hidraw2"},
        {"collections on two nodes",
         {{kKeyboardId, vendorCollection(2, 0x40)}, {kKeyboardId, vendorCollection(1, 0x41)}},
         0,
         KeyboardState::Ready,
         "hidraw1"},
        {"no read-back collection",
         {{kKeyboardId, join({bootKeyboard(), vendorCollection(1, 0x41)})}},
         0,
         KeyboardState::CollectionMissing,
         "hidraw0"},
        {"only usage 3",
         {{kKeyboardId, vendorCollection(3, 0x42)}},
         0,
         KeyboardState::CollectionMissing,
         "hidraw0"},
        {"garbled descriptor",
         {{kKeyboardId, Bytes{0x06, 0x00}}},
         0,
         KeyboardState::CollectionMissing,
         "hidraw0"},
        {"no permission",
         {{kKeyboardId, bootKeyboard()}, {kKeyboardId, both}},
         EACCES,
         KeyboardState::NoPermission,
         "hidraw1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(sys.path());
        fs::create_directories(sys.path());
        int n = 0;
        for (const auto& [id, descriptor] : c.nodes) {
            addNode(n++, id, descriptor);
        }
        const qxkb::KeyboardDiagnosis diagnosis = diagnose(c.openError);
        EXPECT_EQ(diagnosis.state, c.state);
        EXPECT_EQ(diagnosis.node, *c.node ? dev.path() / c.node : fs::path());
    }
}

TEST_F(KeyboardStatus, EachProblemHasItsExitStatusAndSaysWhatToDo) {
    struct Case {
        const char* what;
        Bytes descriptor; ///< empty: no keyboard
        int openError;
        int status;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"no keyboard", {}, 0, qxkb::kExitNoKeyboard, {"no keyboard", "1A86:0009"}},
        {"no permission",
         join({vendorCollection(1, 0x41), vendorCollection(2, 0x40)}),
         EACCES,
         qxkb::kExitNoPermission,
         {"may not open it (Permission denied)", "70-qxkeyboard.rules", "sudo udevadm control --reload-rules",
          "sudo udevadm trigger --subsystem-match=hidraw --action=change", "README"}},
        {"collection missing",
         vendorCollection(2, 0x40),
         0,
         qxkb::kExitCollectionMissing,
         {"does not offer its command interface (vendor collection 1)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(sys.path());
        fs::create_directories(sys.path());
        if (!c.descriptor.empty()) {
            addNode(0, kKeyboardId, c.descriptor);
        }
        CapturedOutput err;
        EXPECT_EQ(qxkb::reportKeyboardProblem(diagnose(c.openError), err.file()), c.status);
        for (const std::string& text : c.said) {
            EXPECT_NE(err.text().find(text), std::string::npos) << text << "\n" << err.text();
        }
        if (c.openError != 0) {
            EXPECT_NE(err.text().find((dev.path() / "hidraw0").string()), std::string::npos)
                << "names the node";
        }
    }
}

TEST_F(KeyboardStatus, AReadyKeyboardIsNamedWithItsKeyCount) {
    qxtest::FakeLibrary fake(QX_FAKE_TACTLINK_DIR);
    fake.state().keyCount = 104;
    addNode(0, kKeyboardId, bootKeyboard());
    addNode(1, kKeyboardId, join({vendorCollection(1, 0x41), vendorCollection(2, 0x40)}));
    TempFolder data("status");
    CapturedOutput out;
    CapturedOutput err;
    qxkb::CommandLine line;
    line.command = qxkb::Command::Status;
    const qxkb::Folders folders{QX_FAKE_TACTLINK_DIR, data.path(), sys.path(), dev.path()};
    EXPECT_EQ(qxkb::runCommand(line, folders, out.file(), err.file()), qxkb::kExitOk);
    EXPECT_EQ(out.text(),
              "ready: the keyboard is at " + (dev.path() / "hidraw1").string() + " and reports 104 keys\n");

    fake.state().results["ReadKBKeyNum"] = kReadFailed;
    EXPECT_EQ(qxkb::runCommand(line, folders, out.file(), err.file()), qxkb::kExitDevice);
}

} // namespace

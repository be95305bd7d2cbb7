// The keyboard diagnosis the window's status line and `qxkb status` share: which of "no keyboard",
// "no permission", "a collection missing" and "ready" a machine is in, from a sysfs tree laid out
// as the kernel lays out hidraw nodes, and what it makes of sysfs entries that are not what they
// should be.
#include "core/device/KeyboardDiagnosis.h"

#include "FakeHidrawSysfs.h"

#include <cerrno>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using qx::KeyboardState;
using namespace qxtest;

class KeyboardDiagnosisTest : public ::testing::Test {
protected:
    qx::KeyboardDiagnosis diagnose(int openError = 0) const { return m_fake.diagnose(openError); }
    FakeHidrawSysfs m_fake;
};

TEST_F(KeyboardDiagnosisTest, TellsEachStateApart) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, Bytes>> nodes;
        int openError;
        KeyboardState state;
        const char* node; ///< the node named, "" for none
    };
    const Bytes both = keyboardCollections();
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
        {"a long item claiming more bytes than there are",
         {{kKeyboardId, join({Bytes{0xFE, 0xFF, 0x00}, both})}},
         0,
         KeyboardState::CollectionMissing,
         "hidraw0"},
        {"descriptor of 1 MiB",
         {{kKeyboardId, join({both, Bytes(1 << 20, 0x00)})}},
         0,
         KeyboardState::CollectionMissing,
         "hidraw0"},
        {"no permission",
         {{kKeyboardId, bootKeyboard()}, {kKeyboardId, both}},
         EACCES,
         KeyboardState::NoPermission,
         "hidraw1"},
        {"not permitted", {{kKeyboardId, both}}, EPERM, KeyboardState::NoPermission, "hidraw0"},
        {"the node vanished before the open", {{kKeyboardId, both}}, ENOENT, KeyboardState::NoKeyboard, ""},
        {"the device went away before the open",
         {{kKeyboardId, both}},
         ENODEV,
         KeyboardState::NoKeyboard,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_fake.clear();
        int n = 0;
        for (const auto& [id, descriptor] : c.nodes) {
            m_fake.addNode(n++, id, descriptor);
        }
        const qx::KeyboardDiagnosis diagnosis = diagnose(c.openError);
        EXPECT_EQ(diagnosis.state, c.state);
        EXPECT_EQ(diagnosis.node, *c.node ? m_fake.dev() / c.node : fs::path());
    }
}

TEST_F(KeyboardDiagnosisTest, OnlyTheKeyboardsVendorNodesAreOpened) {
    m_fake.addNode(0, kOtherId, keyboardCollections());
    m_fake.addNode(1, kKeyboardId, bootKeyboard());
    m_fake.addNode(2, kKeyboardId, keyboardCollections());
    std::vector<fs::path> opened;
    const qx::KeyboardDiagnosis diagnosis =
        qx::diagnoseKeyboard(m_fake.sys(), m_fake.dev(), [&](const fs::path& p) {
            opened.push_back(p);
            return 0;
        });
    EXPECT_EQ(diagnosis.state, KeyboardState::Ready);
    EXPECT_EQ(opened, std::vector<fs::path>{m_fake.dev() / "hidraw2"});
}

TEST_F(KeyboardDiagnosisTest, OneOfTwoKeyboardsGoneWhileLookedAtLeavesTheOther) {
    m_fake.addNode(0, kKeyboardId, keyboardCollections());
    m_fake.addNode(1, kKeyboardId, keyboardCollections());
    const qx::KeyboardDiagnosis diagnosis =
        qx::diagnoseKeyboard(m_fake.sys(), m_fake.dev(),
                             [&](const fs::path& p) { return p.filename() == "hidraw0" ? ENOENT : 0; });
    EXPECT_EQ(diagnosis.state, KeyboardState::Ready);
    EXPECT_EQ(diagnosis.node, m_fake.dev() / "hidraw1");
}

// sysfs entries that are not small regular files are not read, and never block: a FIFO in place
// of the uevent file would hang a plain read until someone writes to it.
TEST_F(KeyboardDiagnosisTest, EntriesThatAreNotRegularFilesEndInAClearState) {
    struct Case {
        const char* what;
        const char* replaced; ///< the file in device/ that is replaced
        bool fifo;            ///< by a FIFO, else by a folder
        KeyboardState state;
    };
    const Case cases[] = {
        {"uevent is a FIFO", "uevent", true, KeyboardState::NoKeyboard},
        {"uevent is a folder", "uevent", false, KeyboardState::NoKeyboard},
        {"report_descriptor is a FIFO", "report_descriptor", true, KeyboardState::CollectionMissing},
        {"report_descriptor is a folder", "report_descriptor", false, KeyboardState::CollectionMissing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_fake.clear();
        m_fake.addNode(0, kKeyboardId, keyboardCollections());
        const fs::path file = m_fake.device(0) / c.replaced;
        fs::remove(file);
        if (c.fifo) {
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        } else {
            fs::create_directory(file);
        }
        auto result = std::async(std::launch::async, [this] { return diagnose(0).state; });
        ASSERT_EQ(result.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "hangs";
        EXPECT_EQ(result.get(), c.state);
    }
}

TEST_F(KeyboardDiagnosisTest, AMissingSysfsFolderMeansNoKeyboard) {
    EXPECT_EQ(qx::diagnoseKeyboard(m_fake.sys() / "absent", m_fake.dev()).state, KeyboardState::NoKeyboard);
}

// The real open test: a node that is a plain file opens; one that is gone gives ENOENT.
TEST_F(KeyboardDiagnosisTest, TheOpenTestGivesTheErrno) {
    m_fake.addNode(0, kKeyboardId, keyboardCollections());
    EXPECT_EQ(qx::tryOpenNode(m_fake.dev() / "hidraw0"), 0);
    EXPECT_EQ(qx::tryOpenNode(m_fake.dev() / "hidraw9"), ENOENT);
    const qx::KeyboardDiagnosis diagnosis = qx::diagnoseKeyboard(m_fake.sys(), m_fake.dev());
    EXPECT_EQ(diagnosis.state, KeyboardState::Ready);
}

} // namespace

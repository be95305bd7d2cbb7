// qxkb status: what it says for each state of the keyboard and its exit status, from a sysfs tree
// laid out as the kernel lays out hidraw nodes.
#include "CapturedOutput.h"
#include "Commands.h"
#include "FakeHidrawSysfs.h"
#include "FakeLibrary.h"
#include "TempFolder.h"
#include "core/device/KeyboardDiagnosis.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <tactlink/tactlink.h>

namespace {

namespace fs = std::filesystem;
using qx::test::TempFolder;
using qxtest::CapturedOutput;
using namespace qxtest;

// Each test builds a fresh fake sysfs and /dev tree in m_fake; the helpers below only forward to
// it, and its sys() and dev() paths are what runCommand is given to search.
class KeyboardStatus : public ::testing::Test {
protected:
    void addNode(int n, const char* hidId, const Bytes& descriptor) { m_fake.addNode(n, hidId, descriptor); }
    // openError is an errno value the fake makes opening the node report, with 0 meaning the open
    // succeeds; EACCES below is expected to come out as "Permission denied".
    qx::KeyboardDiagnosis diagnose(int openError = 0) const { return m_fake.diagnose(openError); }

    FakeHidrawSysfs m_fake;
};

TEST_F(KeyboardStatus, EachProblemHasItsExitStatusAndSaysWhatToDo) {
    struct Case {
        const char* what;
        Bytes descriptor; ///< empty: no keyboard
        int openError;
        int status;
        std::vector<std::string> said;
    };
    // Each row is one diagnosis: the descriptor given to node 0, the exit status
    // reportKeyboardProblem must return, and the pieces of advice that must each appear somewhere
    // on stderr.
    const Case cases[] = {
        {"no keyboard", {}, 0, qxkb::kExitNoKeyboard, {"no keyboard", "1A86:0009"}},
        {"no permission",
         keyboardCollections(),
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
        // Cleared first so that a node added by the previous row does not leave the "no keyboard"
        // row with a keyboard.
        m_fake.clear();
        // An empty descriptor adds no node at all, which is what makes the diagnosis "no
        // keyboard".
        if (!c.descriptor.empty()) {
            addNode(0, kKeyboardId, c.descriptor);
        }
        CapturedOutput err;
        EXPECT_EQ(qxkb::reportKeyboardProblem(diagnose(c.openError), err.file()), c.status);
        for (const std::string& text : c.said) {
            EXPECT_NE(err.text().find(text), std::string::npos) << text << "\n" << err.text();
        }
        // Only the permission row has an open error; its message must name the node, and hidraw0
        // is the node number 0 added above.
        if (c.openError != 0) {
            EXPECT_NE(err.text().find((m_fake.dev() / "hidraw0").string()), std::string::npos)
                << "names the node";
        }
    }
}

// Both nodes carry the keyboard id, but the status names hidraw1, so the node with the command
// collections is picked over the one with the boot keyboard descriptor.
TEST_F(KeyboardStatus, AReadyKeyboardIsNamedWithItsKeyCount) {
    qxtest::FakeLibrary fake(QX_FAKE_TACTLINK_DIR);
    fake.state().keyCount = 104;
    addNode(0, kKeyboardId, bootKeyboard());
    addNode(1, kKeyboardId, keyboardCollections());
    TempFolder data("status");
    CapturedOutput out;
    CapturedOutput err;
    qxkb::CommandLine line;
    line.command = qxkb::Command::Status;
    const qxkb::Folders folders{QX_FAKE_TACTLINK_DIR, data.path(), m_fake.sys(), m_fake.dev()};
    EXPECT_EQ(qxkb::runCommand(line, folders, out.file(), err.file()), qxkb::kExitOk);
    EXPECT_EQ(out.text(),
              "ready: the keyboard is at " + (m_fake.dev() / "hidraw1").string() + " and reports 104 keys\n");

    // The same ready keyboard whose key count cannot be read makes status exit with kExitDevice
    // rather than kExitOk.
    fake.state().results["ReadKBKeyNum"] = kReadFailed;
    EXPECT_EQ(qxkb::runCommand(line, folders, out.file(), err.file()), qxkb::kExitDevice);
}

} // namespace

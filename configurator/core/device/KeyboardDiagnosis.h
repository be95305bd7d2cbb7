#pragma once

// Why the keyboard cannot be used, found from sysfs and the hidraw nodes (not through the device
// library, whose results do not tell "not connected" from "no permission"). The window's status
// line and `qxkb status` both say what this finds.

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qx {

/// One hidraw node of a USB 1A86:0009 device.
struct KeyboardNode {
    std::filesystem::path path;      ///< e.g. /dev/hidraw3
    bool commandCollection = false;  ///< vendor collection usage 1 (commands) in its descriptor
    bool readBackCollection = false; ///< vendor collection usage 2 (key count) in its descriptor
    int openError = 0;               ///< errno of opening it for reading and writing; 0 when it opens
};

enum class KeyboardState {
    NoKeyboard,        ///< no hidraw node of USB 1A86:0009
    CollectionMissing, ///< nodes found, but not both vendor collections
    NoPermission,      ///< a node with a vendor collection cannot be opened by this user
    Ready,
};

struct KeyboardDiagnosis {
    KeyboardState state = KeyboardState::NoKeyboard;
    std::vector<KeyboardNode> nodes;
    /// The node that decided the state: the one that cannot be opened, or the command node.
    std::filesystem::path node;

    /// Whether any node holds the command collection (usage 1) / the read-back collection (usage 2).
    bool hasCommandCollection() const;
    bool hasReadBackCollection() const;
    /// The errno of opening `node`; 0 when it opened.
    int decidingOpenError() const;
};

/// The udev rule that gives the user at the local seat access to the keyboard's nodes, and the
/// commands that install it from the sources (README section kUdevReadmeSection).
inline constexpr const char* kUdevRuleFile = "70-qxkeyboard.rules";
inline constexpr const char* kUdevReadmeSection = "Keyboard access for a normal user";
inline constexpr std::array<const char*, 3> kUdevRuleCommands = {
    "sudo cp packaging/70-qxkeyboard.rules /etc/udev/rules.d/",
    "sudo udevadm control --reload-rules",
    "sudo udevadm trigger --subsystem-match=hidraw --action=change",
};

/// Opens a node for reading and writing without blocking and closes it again; 0 or the errno.
int tryOpenNode(const std::filesystem::path& node);

/// Looks at every hidraw node under `sysClassHidraw` (its device/uevent and
/// device/report_descriptor, read only when they are small regular files), takes those of
/// USB 1A86:0009 as `devFolder`/<name> and tries to open the ones that hold a vendor collection
/// with `openNode`. A node that is gone by the time it is opened (unplugged meanwhile) counts as
/// not there.
KeyboardDiagnosis
diagnoseKeyboard(const std::filesystem::path& sysClassHidraw = "/sys/class/hidraw",
                 const std::filesystem::path& devFolder = "/dev",
                 const std::function<int(const std::filesystem::path&)>& openNode = tryOpenNode);

/// The usages of the top-level collections on the vendor usage page 0xFF00 that a HID report
/// descriptor declares.
std::vector<unsigned> vendorCollectionUsages(const std::vector<unsigned char>& descriptor);

} // namespace qx

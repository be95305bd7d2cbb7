#pragma once

// Why the keyboard cannot be used, found from sysfs and the hidraw nodes (not through the device
// library, whose results do not tell "not connected" from "no permission").

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qxkb {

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
};

/// Opens a node for reading and writing without blocking and closes it again; 0 or the errno.
int tryOpenNode(const std::filesystem::path& node);

/// Looks at every hidraw node under `sysClassHidraw` (its device/uevent and
/// device/report_descriptor), takes those of USB 1A86:0009 as `devFolder`/<name> and tries to
/// open the ones that hold a vendor collection with `openNode`.
KeyboardDiagnosis
diagnoseKeyboard(const std::filesystem::path& sysClassHidraw = "/sys/class/hidraw",
                 const std::filesystem::path& devFolder = "/dev",
                 const std::function<int(const std::filesystem::path&)>& openNode = tryOpenNode);

/// The usages of the top-level collections on the vendor usage page 0xFF00 that a HID report
/// descriptor declares.
std::vector<unsigned> vendorCollectionUsages(const std::vector<unsigned char>& descriptor);

} // namespace qxkb

/*
 * Finds the keyboard among the sysfs hidraw devices and works out whether it can be used.
 * diagnoseKeyboard lists entries in name order and keeps those whose uevent carries the keyboard's
 * HID_ID line. It marks their command and read-back collections with vendorCollectionUsages, then
 * probes the marked nodes with openNode. The state becomes CollectionMissing, NoKeyboard when
 * probed nodes are gone, NoPermission or Ready.
 */
#include "core/device/KeyboardDiagnosis.h"

#include "RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace qx {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kKeyboardHidId = "HID_ID=0003:00001A86:00000009";
constexpr unsigned kVendorPage = 0xFF00;
constexpr unsigned kCommandUsage = 1;
constexpr unsigned kReadBackUsage = 2;
constexpr std::size_t kMaxSysfsFile = 64 * 1024;

std::string readSmallFile(const fs::path& file) {
    std::string content;
    qx::readRegularFileText(file, content, kMaxSysfsFile);
    return content;
}

bool isKeyboard(const std::string& uevent) {
    // Only whole lines match. find gives npos on the last line, which is clamped to the size, so a
    // file without a trailing newline still has its last line checked.
    for (std::size_t start = 0; start < uevent.size();) {
        const std::size_t end = std::min(uevent.find('\n', start), uevent.size());
        if (std::string_view(uevent).substr(start, end - start) == kKeyboardHidId) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

/// The node vanished between the listing and the open: the keyboard was unplugged meanwhile.
bool nodeIsGone(int openError) {
    return openError == ENOENT || openError == ENODEV || openError == ENXIO;
}

} // namespace

bool KeyboardDiagnosis::hasCommandCollection() const {
    return std::any_of(nodes.begin(), nodes.end(), [](const KeyboardNode& n) { return n.commandCollection; });
}

bool KeyboardDiagnosis::hasReadBackCollection() const {
    return std::any_of(nodes.begin(), nodes.end(),
                       [](const KeyboardNode& n) { return n.readBackCollection; });
}

int KeyboardDiagnosis::decidingOpenError() const {
    for (const KeyboardNode& n : nodes) {
        if (n.path == node) {
            return n.openError;
        }
    }
    return 0;
}

std::vector<unsigned> vendorCollectionUsages(const std::vector<unsigned char>& descriptor) {
    std::vector<unsigned> usages;
    unsigned page = 0;
    unsigned usage = 0;
    unsigned usagePage = 0; ///< page of `usage` when the usage item carried one
    int depth = 0;
    for (std::size_t i = 0; i < descriptor.size();) {
        const unsigned prefix = descriptor[i];
        // A long item keeps its data size in the next byte: the prefix, size, tag and data are
        // skipped. A truncated item pushes i past the end and ends the loop.
        if (prefix == 0xFE) { // long item: size, tag, data
            i += 3 + (i + 1 < descriptor.size() ? descriptor[i + 1] : 0);
            continue;
        }
        // The low two bits give the data size, with 3 meaning 4 bytes. For example, prefix 0x06 is
        // a global (type 1) Usage Page item with 2 bytes, and its bytes 00 FF give page 0xFF00.
        const std::size_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
        if (i + 1 + size > descriptor.size()) {
            break;
        }
        unsigned value = 0;
        for (std::size_t b = 0; b < size; ++b) {
            value |= static_cast<unsigned>(descriptor[i + 1 + b]) << (8 * b);
        }
        const unsigned type = (prefix >> 2) & 3;
        const unsigned tag = prefix >> 4;
        if (type == 1 && tag == 0x0) { // Usage Page
            page = value;
        } else if (type == 2 && tag == 0x0) { // Usage, with its page when 4 bytes long
            usage = size == 4 ? value & 0xFFFF : value;
            usagePage = size == 4 ? value >> 16 : 0;
        } else if (type == 0 && tag == 0xA) { // Collection
            // Only top-level collections count, and a usage's own 4-byte page overrides the global
            // Usage Page.
            if (depth == 0 && (usagePage != 0 ? usagePage : page) == kVendorPage) {
                usages.push_back(usage);
            }
            ++depth;
        } else if (type == 0 && tag == 0xC) { // End Collection
            depth = depth > 0 ? depth - 1 : 0;
        }
        // The usage is cleared after every main item, so a Collection with no Usage item of its
        // own records usage 0.
        if (type == 0) { // a main item ends the local items before it
            usage = 0;
            usagePage = 0;
        }
        i += 1 + size;
    }
    return usages;
}

int tryOpenNode(const fs::path& node) {
    // The fd is closed again at once; only the errno of the read-write open is reported.
    const int fd = ::open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return errno;
    }
    ::close(fd);
    return 0;
}

KeyboardDiagnosis diagnoseKeyboard(const fs::path& sysClassHidraw, const fs::path& devFolder,
                                   const std::function<int(const fs::path&)>& openNode) {
    KeyboardDiagnosis diagnosis;
    std::error_code ec;
    std::vector<fs::path> entries;
    // increment(ec), not a range loop: an entry that goes while the folder is read must not throw.
    for (fs::directory_iterator it(sysClassHidraw, ec), end; !ec && it != end; it.increment(ec)) {
        entries.push_back(it->path());
    }
    // Sorting fixes the node order, so the first node and the deciding node do not depend on
    // directory order.
    std::sort(entries.begin(), entries.end());
    for (const fs::path& entry : entries) {
        if (!isKeyboard(readSmallFile(entry / "device" / "uevent"))) {
            continue;
        }
        const std::string bytes = readSmallFile(entry / "device" / "report_descriptor");
        KeyboardNode node;
        node.path = devFolder / entry.filename();
        for (const unsigned usage : vendorCollectionUsages({bytes.begin(), bytes.end()})) {
            node.commandCollection = node.commandCollection || usage == kCommandUsage;
            node.readBackCollection = node.readBackCollection || usage == kReadBackUsage;
        }
        diagnosis.nodes.push_back(node);
    }
    if (diagnosis.nodes.empty()) {
        return diagnosis;
    }
    // Both collections must be present across all the nodes, not in one node. If one is missing,
    // the first node is blamed without any open being tried.
    if (!diagnosis.hasCommandCollection() || !diagnosis.hasReadBackCollection()) {
        diagnosis.state = KeyboardState::CollectionMissing;
        diagnosis.node = diagnosis.nodes.front().path;
        return diagnosis;
    }
    std::vector<KeyboardNode> present;
    for (KeyboardNode& node : diagnosis.nodes) {
        // Nodes without a vendor collection are kept but never opened, so their openError stays 0.
        if (node.commandCollection || node.readBackCollection) {
            node.openError = openNode(node.path);
            if (nodeIsGone(node.openError)) {
                continue;
            }
        }
        present.push_back(node);
    }
    diagnosis.nodes = std::move(present);
    // Dropping the gone nodes can remove a collection; that case counts as unplugged, not as
    // CollectionMissing.
    if (!diagnosis.hasCommandCollection() || !diagnosis.hasReadBackCollection()) {
        // Its nodes went while they were looked at: the keyboard was unplugged.
        diagnosis.state = KeyboardState::NoKeyboard;
        diagnosis.nodes.clear();
        return diagnosis;
    }
    for (const KeyboardNode& node : diagnosis.nodes) {
        // The first node that fails to open becomes the deciding node, replacing a command node
        // picked before it. Failing that, the first command node decides.
        if (node.openError != 0 && diagnosis.state != KeyboardState::NoPermission) {
            diagnosis.state = KeyboardState::NoPermission;
            diagnosis.node = node.path;
        }
        if (node.commandCollection && diagnosis.node.empty()) {
            diagnosis.node = node.path;
        }
    }
    if (diagnosis.state != KeyboardState::NoPermission) {
        diagnosis.state = KeyboardState::Ready;
    }
    return diagnosis;
}

} // namespace qx

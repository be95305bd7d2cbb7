/*
 * Emulates one or more hidraw keyboards inside a umockdev testbed and records what a host does
 * with them. start() creates the testbed and one Node per keyboard. Impl::plugIn attaches a fresh
 * ioctl handler to the node's /dev path, adds the sysfs record built by deviceRecord and sends
 * "add"; unplug() takes these steps back. umockdev's worker thread calls onIoctl, which routes
 * descriptor and info requests to answer() and feature transfers to setFeature/getFeature. Those
 * share one mutex with the test thread's methods: they append RecordedReports, consume planned
 * failures by a running send or read number, update the node's SimKeyboardState and wake
 * waitForSentReports.
 */
#include "SimKeyboard.h"

#include "SimReportDescriptor.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <linux/hidraw.h>
#include <map>
#include <mutex>
#include <sys/ioctl.h>
#include <umockdev.h>

namespace qxsim {

namespace {

// The only report ID getFeature answers with data; a read of any other ID fails with EPIPE.
constexpr uint8_t kReadBackReportId = 0x40;
// The record text below spells these IDs out literally, so changing them here alone makes the
// ioctl answers and hidName disagree with what sysfs shows.
constexpr uint16_t kVendorId = 0x1A86;
constexpr uint16_t kProductId = 0x0009;
// Given for both the name and the phys ioctl.
constexpr const char* kDeviceName = "QX Simulated Keyboard";

/// umockdev's record of one keyboard: usb device -> interface -> hid device -> hidraw node.
/// @HID@, @NODE@, @MINOR@, @PORT@ and @RDESC@ are filled in per keyboard.
constexpr const char* kDeviceRecord = R"(P: @HID@/hidraw/@NODE@
N: @NODE@
E: DEVNAME=/dev/@NODE@
E: MAJOR=243
E: MINOR=@MINOR@
E: SUBSYSTEM=hidraw
A: dev=243:@MINOR@
L: device=../../../@HIDNAME@

P: @HID@
E: DRIVER=hid-generic
E: HID_ID=0003:00001A86:00000009
E: HID_NAME=QX Simulated Keyboard
E: HID_PHYS=usb-0000:00:14.0-@PORT@/input1
E: HID_UNIQ=
E: MODALIAS=hid:b0003g0001v00001A86p00000009
E: SUBSYSTEM=hid
H: report_descriptor=@RDESC@

P: @USB@/1-@PORT@:1.1
E: DEVTYPE=usb_interface
E: SUBSYSTEM=usb
A: bInterfaceNumber=01
A: bInterfaceClass=03

P: @USB@
E: DEVTYPE=usb_device
E: SUBSYSTEM=usb
A: idVendor=1a86
A: idProduct=0009
A: bcdDevice=0130
A: manufacturer=QX
A: product=QX Simulated Keyboard

)";

// The search resumes just past the inserted value, so a value that itself contains the key is not
// scanned again.
void replaceAll(std::string& text, const std::string& key, const std::string& value) {
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
        text.replace(at, key.size(), value);
    }
}

// The sequence part is index + 1, so number 0 gives "0003:1A86:0009.0001". Callers pass a
// nodeNumber, so each plug-in gets its own HID device name.
std::string hidName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "0003:%04X:%04X.%04X", kVendorId, kProductId, index + 1);
    return name;
}

// Number 2 gives ".../usb1/1-3". unplug removes this path, which takes the USB device and
// everything below it.
std::string usbPath(int index) {
    return "/devices/pci0000:00/0000:00:14.0/usb1/1-" + std::to_string(index + 1);
}

/// The hidraw node's folder in the testbed's sysfs.
std::string hidrawSysfsPath(int index) {
    // The record's first P: line with "/sys" in front. Number 0 gives
    // ".../usb1/1-1/1-1:1.1/0003:1A86:0009.0001/hidraw/hidraw0". uevents and device removal
    // address the node by this path.
    const std::string port = std::to_string(index + 1);
    return "/sys" + usbPath(index) + "/1-" + port + ":1.1/" + hidName(index) + "/hidraw/hidraw" +
           std::to_string(index);
}

// Each descriptor byte becomes two uppercase hex digits, so {0x06, 0xFF} becomes "06FF", the form
// the record's H: report_descriptor line takes.
std::string deviceRecord(int index, const std::vector<uint8_t>& descriptor) {
    std::string hex;
    char byte[3];
    for (uint8_t b : descriptor) {
        std::snprintf(byte, sizeof byte, "%02X", b);
        hex += byte;
    }
    const std::string port = std::to_string(index + 1);
    const std::string usb = usbPath(index);
    std::string record = kDeviceRecord;
    replaceAll(record, "@HID@", usb + "/1-" + port + ":1.1/" + hidName(index));
    replaceAll(record, "@HIDNAME@", hidName(index));
    replaceAll(record, "@USB@", usb);
    replaceAll(record, "@PORT@", port);
    // The node name and MINOR come from the same number, so /dev/hidrawN and dev=243:N agree.
    replaceAll(record, "@NODE@", "hidraw" + std::to_string(index));
    replaceAll(record, "@MINOR@", std::to_string(index));
    replaceAll(record, "@RDESC@", hex);
    return record;
}

} // namespace

// State shared by the test thread and umockdev's worker thread. The fields from mutex down are
// read and written only under that mutex.
struct SimKeyboard::Impl {
    /// One keyboard's node and what its ioctl handler needs.
    struct Node {
        // Back-pointer, because the static signal callbacks get only the Node as user data and
        // still need the shared mutex and handlers.
        Impl* impl = nullptr;
        int index = 0;
        UMockdevIoctlBase* handler = nullptr;
        bool pluggedIn = false;
        // Advanced at the start of each Impl::plugIn attempt, before any step that can fail.
        int plugIns = 0;
        /// Where it is plugged in: its index at the first plug-in, a new number at each later one
        /// (a new USB port, HID device and node /dev/hidrawN, as umockdev keeps the names of
        /// removed devices taken).
        int nodeNumber = 0;
        // An entry goes away when its client vanishes, so a report from a connection that is
        // already gone is recorded with openId 0.
        std::map<const void*, int> clients; ///< open connection -> its open number
        // Counts every connection ever made and never goes down; openCount returns it.
        int opens = 0;
        // Changed only by successful sends, under the mutex.
        SimKeyboardState state;
    };

    SimKeyboardOptions options;
    std::vector<uint8_t> descriptor;
    UMockdevTestbed* testbed = nullptr;
    // Held by unique_ptr so each Node keeps its address as the vector grows; the handlers carry
    // &node as their callback data.
    std::vector<std::unique_ptr<Node>> nodes;
    /// Handlers of earlier plug-ins; kept until the end, a client may still be winding down.
    std::vector<UMockdevIoctlBase*> retiredHandlers;

    // Guards reports, the counters, both failure plans, each node's clients and state, and
    // options.readReply.
    mutable std::mutex mutex;
    // Notified after every send, failed or not; waiters recheck successfulSends.
    mutable std::condition_variable sent;
    std::vector<RecordedReport> reports;
    // Reset by clearReports. sendCount and readCount are never reset, so failure plans keep
    // counting from the start.
    size_t successfulSends = 0;
    uint64_t sendCount = 0;
    uint64_t readCount = 0;
    // A planned entry is erased once its transfer has used it.
    std::map<uint64_t, int> sendFailures; ///< send number (1-based since start) -> errno
    std::map<uint64_t, int> readFailures;

    // Numbers opens 1, 2, ... per node in the order umockdev reports connections.
    static void onConnected(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data) {
        auto* node = static_cast<Node*>(data);
        std::lock_guard lock(node->impl->mutex);
        node->clients[client] = ++node->opens;
    }
    static void onVanished(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data) {
        auto* node = static_cast<Node*>(data);
        std::lock_guard lock(node->impl->mutex);
        node->clients.erase(client);
    }
    // Every request is claimed here. handleIoctl completes each one itself, unknown ones with
    // ENOTTY.
    static gboolean onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data) {
        auto* node = static_cast<Node*>(data);
        node->impl->handleIoctl(*node, client);
        return TRUE;
    }

    /// The caller's buffer that the ioctl argument points to; nullptr after failing the call.
    static UMockdevIoctlData* argBuffer(UMockdevIoctlClient* client, size_t length) {
        // Resolves length bytes at the caller's pointer. On failure the call is already completed
        // with EFAULT, so callers must only return.
        GError* error = nullptr;
        UMockdevIoctlData* data =
            umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, length, &error);
        if (data == nullptr) {
            g_clear_error(&error);
            umockdev_ioctl_client_complete(client, -1, EFAULT);
        }
        return data;
    }

    /// Answers an ioctl that copies bytes out to the caller.
    static void answer(UMockdevIoctlClient* client, size_t length, const void* bytes, size_t count) {
        UMockdevIoctlData* data = argBuffer(client, length);
        if (data == nullptr) {
            return;
        }
        // The answer is cut to the host's buffer. The 22-byte name (with its NUL) in a 256-byte
        // buffer copies and returns 22; in a 10-byte buffer it copies and returns 10, without the
        // NUL.
        count = std::min(count, length);
        // umockdev only reads the source; its C API is not const-correct.
        umockdev_ioctl_data_update(data, 0, const_cast<guint8*>(static_cast<const guint8*>(bytes)),
                                   static_cast<gint>(count));
        // The count becomes the ioctl's return value in the host.
        umockdev_ioctl_client_complete(client, static_cast<glong>(count), 0);
        umockdev_ioctl_data_unref(data);
    }

    void handleIoctl(Node& node, UMockdevIoctlClient* client) {
        const gulong request = umockdev_ioctl_client_get_request(client);
        // The buffer length the host encoded in the request code. The name, phys and feature
        // requests carry their length in the code, which is why they are matched below by type and
        // number only.
        const size_t size = _IOC_SIZE(request);
        // The size is answered as an int.
        if (request == HIDIOCGRDESCSIZE) {
            const int length = static_cast<int>(descriptor.size());
            answer(client, sizeof length, &length, sizeof length);
        } else if (request == HIDIOCGRDESC) {
            // Zero-initialised, so every byte past the descriptor is 0 in the copied struct.
            hidraw_report_descriptor out{};
            out.size = static_cast<__u32>(descriptor.size());
            std::copy(descriptor.begin(), descriptor.end(), out.value);
            answer(client, sizeof out, &out, sizeof out);
        } else if (request == HIDIOCGRAWINFO) {
            // Bus type 3, the same as the first field of HID_ID in the record. The IDs are cast
            // because hidraw_devinfo declares them signed.
            const hidraw_devinfo info{3, static_cast<__s16>(kVendorId), static_cast<__s16>(kProductId)};
            answer(client, sizeof info, &info, sizeof info);
        } else if (_IOC_TYPE(request) == 'H' && (_IOC_NR(request) == 0x04 || _IOC_NR(request) == 0x05)) {
            answer(client, size, kDeviceName, std::strlen(kDeviceName) + 1); // HIDIOCGRAWNAME / PHYS
        } else if (_IOC_TYPE(request) == 'H' && _IOC_NR(request) == 0x06) {
            // Numbers 0x06 and 0x07 are hidraw's set-feature and get-feature requests.
            setFeature(node, client, size);
        } else if (_IOC_TYPE(request) == 'H' && _IOC_NR(request) == 0x07) {
            getFeature(node, client, size);
        } else {
            umockdev_ioctl_client_complete(client, -1, ENOTTY);
        }
    }

    RecordedReport record(Node& node, UMockdevIoctlClient* client, RecordedReport::Kind kind, size_t length,
                          const guint8* buffer) {
        RecordedReport report;
        report.kind = kind;
        report.keyboard = node.index;
        // openId comes from the clients map filled by onConnected.
        const auto found = node.clients.find(client);
        report.openId = found != node.clients.end() ? found->second : 0;
        report.requestedLength = length;
        // Report ID 0 for a zero-length buffer.
        report.reportId = length > 0 ? buffer[0] : 0;
        report.time = std::chrono::steady_clock::now();
        return report;
    }

    void setFeature(Node& node, UMockdevIoctlClient* client, size_t length) {
        UMockdevIoctlData* data = argBuffer(client, length);
        if (data == nullptr) {
            return;
        }
        // The lock is held from numbering to recording, so the order of reports matches the send
        // numbers.
        std::unique_lock lock(mutex);
        RecordedReport report = record(node, client, RecordedReport::Kind::SetFeature, length, data->data);
        // The whole ioctl length is kept. A report shorter than 256 bytes is recorded as sent, and
        // apply counts it as unknown.
        report.bytes.assign(data->data, data->data + length);
        // The pre-increment makes numbers 1-based: the first send ever is number 1.
        const auto failure = sendFailures.find(++sendCount);
        if (failure != sendFailures.end()) {
            report.error = failure->second;
            sendFailures.erase(failure);
        } else {
            // Only a send that did not fail changes the state and counts toward
            // waitForSentReports.
            node.state.apply(report.bytes);
            ++successfulSends;
        }
        const int error = report.error;
        reports.push_back(std::move(report));
        // The lock is released before waking waiters and completing the call, so neither the
        // waiters nor the host wait on the mutex.
        lock.unlock();
        sent.notify_all();
        // On success the host gets the full length back; on failure it gets -1 with the planned
        // errno.
        umockdev_ioctl_client_complete(client, error != 0 ? -1 : static_cast<glong>(length), error);
        umockdev_ioctl_data_unref(data);
    }

    void getFeature(Node& node, UMockdevIoctlClient* client, size_t length) {
        UMockdevIoctlData* data = argBuffer(client, length);
        if (data == nullptr) {
            return;
        }
        std::unique_lock lock(mutex);
        RecordedReport report = record(node, client, RecordedReport::Kind::GetFeature, length, data->data);
        // Reads are numbered by their own counter, 1-based like sends.
        const auto failure = readFailures.find(++readCount);
        if (failure != readFailures.end()) {
            report.error = failure->second;
            readFailures.erase(failure);
        } else if (report.reportId != kReadBackReportId) {
            report.error = EPIPE; // the kernel's answer for a report the device does not have
        } else {
            // The reply is cut to the host's length. The default 8-byte reply in a 64-byte buffer
            // writes 8 bytes and returns 8, leaving the rest of the host buffer untouched; a
            // 4-byte buffer gets the first 4.
            report.bytes.assign(options.readReply.begin(),
                                options.readReply.begin() +
                                    static_cast<std::ptrdiff_t>(std::min(length, options.readReply.size())));
        }
        const int error = report.error;
        // The bytes are copied before the report is moved into the list, because they are written
        // to the host after the unlock.
        std::vector<uint8_t> answerBytes = report.bytes;
        reports.push_back(std::move(report));
        lock.unlock();
        if (error != 0) {
            umockdev_ioctl_client_complete(client, -1, error);
        } else {
            umockdev_ioctl_data_update(data, 0, answerBytes.data(), static_cast<gint>(answerBytes.size()));
            umockdev_ioctl_client_complete(client, static_cast<glong>(answerBytes.size()), 0);
        }
        umockdev_ioctl_data_unref(data);
    }

    /// Adds a keyboard's device to the testbed with a fresh ioctl handler on its node, and sends
    /// udev's "add" event for the node.
    bool plugIn(Node& node, std::string& error) {
        // nodeNumber = index + keyboards * plugIns. With 2 keyboards, keyboard 0 gets 0, 2, 4 and
        // keyboard 1 gets 1, 3, 5; each number keeps its keyboard's index modulo keyboards, so two
        // keyboards never share one.
        node.nodeNumber = node.index + options.keyboards * node.plugIns++;
        if (node.handler != nullptr) {
            // Disconnecting means the old handler's callbacks no longer reach this Node.
            g_signal_handlers_disconnect_by_data(node.handler, &node);
            retiredHandlers.push_back(node.handler);
        }
        node.handler = umockdev_ioctl_base_new();
        g_signal_connect(node.handler, "handle-ioctl", G_CALLBACK(onIoctl), &node);
        g_signal_connect(node.handler, "client-connected", G_CALLBACK(onConnected), &node);
        g_signal_connect(node.handler, "client-vanished", G_CALLBACK(onVanished), &node);
        // The handler first: umockdev announces the node as it adds the device, and whoever
        // listens may open it at once.
        GError* gerror = nullptr;
        // On any failure pluggedIn stays false, and the next attempt uses a new number.
        if (!umockdev_testbed_attach_ioctl(testbed, currentNode(node).c_str(), node.handler, &gerror)) {
            error = std::string("umockdev_testbed_attach_ioctl: ") + gerror->message;
            g_clear_error(&gerror);
            return false;
        }
        // Built for nodeNumber, not index, so the sysfs paths and the /dev name match the handler
        // just attached.
        const std::string record = deviceRecord(node.nodeNumber, descriptor);
        if (!umockdev_testbed_add_from_string(testbed, record.c_str(), &gerror)) {
            error = std::string("umockdev_testbed_add_from_string: ") + gerror->message;
            g_clear_error(&gerror);
            return false;
        }
        // umockdev announces the node before the HID and USB devices above it are in place; udev
        // announces a node once it is complete. Announce it again now, as udev would.
        umockdev_testbed_uevent(testbed, hidrawSysfsPath(node.nodeNumber).c_str(), "add");
        node.pluggedIn = true;
        return true;
    }

    static std::string currentNode(const Node& node) {
        return "/dev/hidraw" + std::to_string(node.nodeNumber);
    }

    /// Plans failures for transfers first..first + count - 1 counted from the done-th one.
    void planFailures(std::map<uint64_t, int>& plan, const uint64_t& done, int first, int count, int error) {
        std::lock_guard lock(mutex);
        for (int i = 0; i < count; ++i) {
            // done is read under the lock, and the key is done + first + i. With sendCount 5,
            // failSend(2) plans send 7, and failNextSends(3) plans 6, 7 and 8. A key planned twice
            // keeps the later errno.
            plan[done + static_cast<uint64_t>(first + i)] = error;
        }
    }
};

// The descriptor is fixed here from the options; only readReply can change later.
SimKeyboard::SimKeyboard(SimKeyboardOptions options) : m_impl(std::make_unique<Impl>()) {
    m_impl->options = std::move(options);
    m_impl->descriptor = simReportDescriptor(
        {m_impl->options.featureReportLength, m_impl->options.readBackFirst, m_impl->options.extraUsage3});
}

SimKeyboard::~SimKeyboard() {
    // Callbacks are cut off first, so nothing from umockdev reaches a Node while the testbed and
    // handlers are released.
    for (auto& node : m_impl->nodes) {
        if (node->handler != nullptr) {
            g_signal_handlers_disconnect_by_data(node->handler, node.get());
        }
    }
    if (m_impl->testbed != nullptr) {
        // The testbed is released before the handlers that were attached to it.
        g_object_unref(m_impl->testbed);
    }
    for (auto& node : m_impl->nodes) {
        if (node->handler != nullptr) {
            g_object_unref(node->handler);
        }
    }
    for (UMockdevIoctlBase* handler : m_impl->retiredHandlers) {
        g_object_unref(handler);
    }
}

bool SimKeyboard::start(std::string* error) {
    auto fail = [error](std::string text) {
        if (error != nullptr) {
            *error = std::move(text);
        }
        return false;
    };
    if (m_impl->testbed != nullptr) {
        return fail("SimKeyboard::start called twice");
    }
    // umockdev_in_mock_environment() is only meaningful once a testbed exists.
    m_impl->testbed = umockdev_testbed_new();
    if (!umockdev_in_mock_environment()) {
        return fail("not running under umockdev-wrapper (the simulated keyboard needs its preload library)");
    }
    // With 0 keyboards no nodes are made and start succeeds. Nodes are created even when pluggedIn
    // is false, so plugIn() can find them later.
    for (int i = 0; i < m_impl->options.keyboards; ++i) {
        auto node = std::make_unique<Impl::Node>();
        node->impl = m_impl.get();
        node->index = i;
        m_impl->nodes.push_back(std::move(node));
        std::string text;
        // A failure stops the loop; keyboards plugged before it stay plugged.
        if (m_impl->options.pluggedIn && !m_impl->plugIn(*m_impl->nodes.back(), text)) {
            return fail(text);
        }
    }
    return true;
}

bool SimKeyboard::plugIn(int keyboard, std::string* error) {
    // Used only when the index is out of range; Impl::plugIn replaces it with its own reason.
    std::string text = "no keyboard " + std::to_string(keyboard);
    if (keyboard >= 0 && static_cast<size_t>(keyboard) < m_impl->nodes.size()) {
        Impl::Node& node = *m_impl->nodes[static_cast<size_t>(keyboard)];
        // An already plugged keyboard returns true without a new event.
        if (node.pluggedIn) {
            return true;
        }
        if (m_impl->plugIn(node, text)) {
            return true;
        }
    }
    if (error != nullptr) {
        *error = text;
    }
    return false;
}

void SimKeyboard::unplug(int keyboard) {
    // Out of range or not plugged in: nothing happens.
    if (keyboard < 0 || static_cast<size_t>(keyboard) >= m_impl->nodes.size() ||
        !m_impl->nodes[static_cast<size_t>(keyboard)]->pluggedIn) {
        return;
    }
    Impl::Node& node = *m_impl->nodes[static_cast<size_t>(keyboard)];
    const std::string sysfs = hidrawSysfsPath(node.nodeNumber);
    // As the kernel does: the event while the device is still there, then the device goes: the
    // node first (which takes /dev/hidrawN with it), then the USB device with everything below.
    umockdev_testbed_uevent(m_impl->testbed, sysfs.c_str(), "remove");
    GError* gerror = nullptr;
    // A failed detach is ignored; the removal goes ahead.
    if (!umockdev_testbed_detach_ioctl(m_impl->testbed, Impl::currentNode(node).c_str(), &gerror)) {
        g_clear_error(&gerror);
    }
    umockdev_testbed_remove_device(m_impl->testbed, sysfs.c_str());
    // Removing the USB device removes the interface and HID device below it.
    umockdev_testbed_remove_device(m_impl->testbed, ("/sys" + usbPath(node.nodeNumber)).c_str());
    node.pluggedIn = false;
}

// No plugged-in check; the event is sent for the node's current path.
void SimKeyboard::sendChangeEvent(int keyboard) {
    if (keyboard >= 0 && static_cast<size_t>(keyboard) < m_impl->nodes.size()) {
        const Impl::Node& node = *m_impl->nodes[static_cast<size_t>(keyboard)];
        umockdev_testbed_uevent(m_impl->testbed, hidrawSysfsPath(node.nodeNumber).c_str(), "change");
    }
}

// Out-of-range indexes give an empty string.
std::string SimKeyboard::currentNodePath(int keyboard) const {
    return keyboard >= 0 && static_cast<size_t>(keyboard) < m_impl->nodes.size()
               ? Impl::currentNode(*m_impl->nodes[static_cast<size_t>(keyboard)])
               : std::string();
}

// Depends on the index only. It equals currentNodePath until the second plug-in.
std::string SimKeyboard::nodePath(int keyboard) {
    return "/dev/hidraw" + std::to_string(keyboard);
}

void SimKeyboard::failSend(int nth, int error) {
    // nth is counted from the current sendCount, so 1 is the next send on any keyboard.
    m_impl->planFailures(m_impl->sendFailures, m_impl->sendCount, nth, 1, error);
}

void SimKeyboard::failNextSends(int count, int error) {
    m_impl->planFailures(m_impl->sendFailures, m_impl->sendCount, 1, count, error);
}

void SimKeyboard::failRead(int nth, int error) {
    m_impl->planFailures(m_impl->readFailures, m_impl->readCount, nth, 1, error);
}

void SimKeyboard::failNextReads(int count, int error) {
    m_impl->planFailures(m_impl->readFailures, m_impl->readCount, 1, count, error);
}

void SimKeyboard::clearFailures() {
    std::lock_guard lock(m_impl->mutex);
    m_impl->sendFailures.clear();
    m_impl->readFailures.clear();
}

void SimKeyboard::setReadReply(std::vector<uint8_t> reply) {
    std::lock_guard lock(m_impl->mutex);
    // Taken under the mutex because getFeature reads it on the worker thread; only later reads see
    // the new reply.
    m_impl->options.readReply = std::move(reply);
}

std::vector<RecordedReport> SimKeyboard::reports() const {
    std::lock_guard lock(m_impl->mutex);
    // Returns a copy, taken under the lock.
    return m_impl->reports;
}

std::vector<RecordedReport> SimKeyboard::sentReports(int keyboard) const {
    std::lock_guard lock(m_impl->mutex);
    std::vector<RecordedReport> out;
    std::copy_if(m_impl->reports.begin(), m_impl->reports.end(), std::back_inserter(out),
                 [keyboard](const auto& r) {
                     // Only sends to this keyboard that succeeded.
                     return r.kind == RecordedReport::Kind::SetFeature && r.ok() && r.keyboard == keyboard;
                 });
    return out;
}

void SimKeyboard::clearReports() {
    std::lock_guard lock(m_impl->mutex);
    m_impl->reports.clear();
    // successfulSends is zeroed so waitForSentReports counts from here. sendCount and readCount
    // keep running, so planned failures stay aligned.
    m_impl->successfulSends = 0;
}

bool SimKeyboard::waitForSentReports(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_impl->mutex);
    // The predicate is checked under the mutex at each wake-up. Each send notifies, so a failed
    // send simply leads to another check.
    return m_impl->sent.wait_for(lock, timeout, [this, count] { return m_impl->successfulSends >= count; });
}

int SimKeyboard::openCount(int keyboard) const {
    std::lock_guard lock(m_impl->mutex);
    // The total number of opens, not how many are open now.
    return keyboard >= 0 && keyboard < static_cast<int>(m_impl->nodes.size()) ? m_impl->nodes[keyboard]->opens
                                                                              : 0;
}

SimKeyboardState SimKeyboard::state(int keyboard) const {
    std::lock_guard lock(m_impl->mutex);
    // A copy; an out-of-range index gets a default-constructed state.
    return keyboard >= 0 && keyboard < static_cast<int>(m_impl->nodes.size()) ? m_impl->nodes[keyboard]->state
                                                                              : SimKeyboardState{};
}

} // namespace qxsim

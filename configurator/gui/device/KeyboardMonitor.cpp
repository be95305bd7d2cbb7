#include "gui/device/KeyboardMonitor.h"

#include <QSocketNotifier>
#include <libudev.h>

namespace qx {

KeyboardMonitor::KeyboardMonitor(QObject* parent) : QObject(parent) {
    m_udev = udev_new();
    if (m_udev == nullptr) {
        return;
    }
    // "udev": events after udev has applied its rules, so a node's permissions are final.
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (m_monitor == nullptr ||
        udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(m_monitor) < 0) {
        return;
    }
    // libudev opens the socket non-blocking, so takeEvents() never waits.
    m_notifier = new QSocketNotifier(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &KeyboardMonitor::takeEvents);
}

KeyboardMonitor::~KeyboardMonitor() {
    delete m_notifier;
    if (m_monitor != nullptr) {
        udev_monitor_unref(m_monitor);
    }
    if (m_udev != nullptr) {
        udev_unref(m_udev);
    }
}

void KeyboardMonitor::takeEvents() {
    bool any = false;
    while (udev_device* device = udev_monitor_receive_device(m_monitor)) {
        any = true;
        udev_device_unref(device);
    }
    if (any) {
        emit hidrawChanged();
    }
}

} // namespace qx

#pragma once

#include <QObject>

struct udev;
struct udev_monitor;
class QSocketNotifier;

namespace qx {

/// Watches the hidraw subsystem through udev's event socket: a node added or removed, or changed
/// (udev sends "change" when a rule is reloaded and triggered, which is when a node's permission
/// changes). Runs from the event loop on the socket's descriptor, so it costs nothing while
/// nothing happens: no polling, no thread.
class KeyboardMonitor : public QObject {
    Q_OBJECT
public:
    explicit KeyboardMonitor(QObject* parent = nullptr);
    ~KeyboardMonitor() override;
    KeyboardMonitor(const KeyboardMonitor&) = delete;
    KeyboardMonitor& operator=(const KeyboardMonitor&) = delete;

    /// False when udev's event socket could not be opened (a container without udev); the
    /// window then learns of the keyboard only when it tries to use it.
    bool isActive() const { return m_notifier != nullptr; }

signals:
    /// One or more hidraw events arrived (all that were waiting are taken at once).
    void hidrawChanged();

private:
    void takeEvents();

    struct udev* m_udev = nullptr;
    struct udev_monitor* m_monitor = nullptr;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace qx

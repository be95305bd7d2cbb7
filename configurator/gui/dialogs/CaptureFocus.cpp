#include "gui/dialogs/CaptureFocus.h"

#include <QFocusEvent>

namespace qx {

CaptureFocusChange captureFocusChange(const QEvent& event) {
    if (event.type() != QEvent::FocusIn && event.type() != QEvent::FocusOut) {
        return CaptureFocusChange::None;
    }
    // Another window taking the keyboard for a while (a message, a menu) interrupts no capture.
    const Qt::FocusReason reason = static_cast<const QFocusEvent&>(event).reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) {
        return CaptureFocusChange::None;
    }
    return event.type() == QEvent::FocusIn ? CaptureFocusChange::Gained : CaptureFocusChange::Lost;
}

} // namespace qx

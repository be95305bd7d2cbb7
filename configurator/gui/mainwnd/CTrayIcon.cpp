/*
 * Creates the QSystemTrayIcon on the first successful showIcon and reuses it afterwards, so later
 * calls only replace the icon and tip. Before that, hideIcon and setToolTip do nothing. A double
 * click alone is passed on as restoreRequested.
 */
#include "gui/mainwnd/CTrayIcon.h"

#include <QSystemTrayIcon>

namespace qx {

CTrayIcon::CTrayIcon(QObject* parent) : QObject(parent) {}

CTrayIcon::~CTrayIcon() {
    hideIcon();
}

bool CTrayIcon::showIcon(const QIcon& icon, const QString& tip) {
    // Checked on every call, so no icon object is made where there is no tray.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        return false;
    }
    if (m_icon == nullptr) {
        m_icon = new QSystemTrayIcon(this);
        connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick) {
                emit restoreRequested();
            }
        });
    }
    m_icon->setIcon(icon);
    m_icon->setToolTip(tip);
    m_icon->show();
    return true;
}

void CTrayIcon::hideIcon() {
    if (m_icon != nullptr) {
        m_icon->hide();
    }
}

bool CTrayIcon::isShown() const {
    return m_icon != nullptr && m_icon->isVisible();
}

void CTrayIcon::setToolTip(const QString& tip) {
    if (m_icon != nullptr) {
        m_icon->setToolTip(tip);
    }
}

} // namespace qx

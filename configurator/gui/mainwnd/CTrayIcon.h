#pragma once

#include <QIcon>
#include <QObject>

class QSystemTrayIcon;

namespace qx {

/// The notification-area icon that stands for the hidden main window. A double click asks for the
/// window back; every other click is ignored.
class CTrayIcon : public QObject {
    Q_OBJECT
public:
    explicit CTrayIcon(QObject* parent = nullptr);
    ~CTrayIcon() override;

    /// Shows the icon with its tip. False when the desktop has no notification area (nothing is
    /// shown then, and the caller must not hide its window).
    bool showIcon(const QIcon& icon, const QString& tip);
    void hideIcon();
    bool isShown() const;
    void setToolTip(const QString& tip);

signals:
    void restoreRequested();

private:
    QSystemTrayIcon* m_icon = nullptr;
};

} // namespace qx

#pragma once

// org.freedesktop.Application on the program's bus object: launchers call it for a
// D-Bus-activatable desktop entry (and a second start of the program calls Activate). Every call
// shows the window, with the launcher's activation token.

#include <QDBusAbstractAdaptor>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace qx {

class BusKeyboard;

class ApplicationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    explicit ApplicationAdaptor(BusKeyboard& keyboard);

public slots:
    void Activate(const QVariantMap& platformData);
    void Open(const QStringList& uris, const QVariantMap& platformData);
    void ActivateAction(const QString& action, const QVariantList& parameter,
                        const QVariantMap& platformData);

private:
    BusKeyboard& m_keyboard;
};

/// The activation token a launcher passes in platform data (xdg-activation, or the X11 startup id).
QString activationTokenOf(const QVariantMap& platformData);

} // namespace qx

#include "gui/mainwnd/ApplicationAdaptor.h"

#include "gui/mainwnd/BusKeyboard.h"

namespace qx {

ApplicationAdaptor::ApplicationAdaptor(BusKeyboard& keyboard)
    : QDBusAbstractAdaptor(&keyboard), m_keyboard(keyboard) {}

void ApplicationAdaptor::Activate(const QVariantMap& platformData) {
    m_keyboard.show(activationTokenOf(platformData));
}

void ApplicationAdaptor::Open(const QStringList& /*uris*/, const QVariantMap& platformData) {
    // The program opens no files: opening shows the window.
    m_keyboard.show(activationTokenOf(platformData));
}

void ApplicationAdaptor::ActivateAction(const QString& /*action*/, const QVariantList& /*parameter*/,
                                        const QVariantMap& platformData) {
    // The desktop entry declares no actions.
    m_keyboard.show(activationTokenOf(platformData));
}

QString activationTokenOf(const QVariantMap& platformData) {
    const QString token = platformData.value(QStringLiteral("activation-token")).toString();
    return token.isEmpty() ? platformData.value(QStringLiteral("desktop-startup-id")).toString() : token;
}

} // namespace qx

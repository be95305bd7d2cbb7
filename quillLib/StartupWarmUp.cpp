/*
 * Starts work on background threads ahead of first paint; each returned std::jthread joins when
 * destroyed.
 */
#include "StartupWarmUp.h"

#include <QDBusConnection>
#include <QtGlobal>
#include <fontconfig/fontconfig.h>

namespace quillLib {

std::jthread loadFontConfigurationAhead() {
    return std::jthread([] { FcInit(); });
}

std::jthread connectSessionBusAhead() {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        // A default-constructed std::jthread is not joinable, so destroying it waits for nothing.
        return {};
    }
    return std::jthread([] { QDBusConnection::sessionBus(); });
}

} // namespace quillLib

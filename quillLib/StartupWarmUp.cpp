#include "StartupWarmUp.h"

#include <QDBusConnection>
#include <fontconfig/fontconfig.h>

namespace quillLib {

std::jthread loadFontConfigurationAhead() {
    return std::jthread([] { FcInit(); });
}

std::jthread connectSessionBusAhead() {
    return std::jthread([] { QDBusConnection::sessionBus(); });
}

} // namespace quillLib

#include "LibraryState.h"

#include "log/LogMessage.h"
#include "tactlink/tactlink.h"

#include <cstdarg>

LibraryState& libraryState() {
    static LibraryState state;
    return state;
}

void logUsbError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logMessageV(libraryState().switches, "usbdll", kLevelError, format, args);
    va_end(args);
}

int32_t ensureInitialized() {
    return libraryState().initialized ? kOk : InitTactlink();
}

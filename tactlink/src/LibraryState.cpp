#include "LibraryState.h"

#include "log/LogMessage.h"
#include "tactlink/tactlink.h"

#include <cstdarg>
#include <cstdio>

LibraryState& libraryState() {
    static LibraryState state;
    return state;
}

void logUsbError(const char* format, ...) {
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    logMessage(libraryState().switches, "usbdll", kLevelError, "%s", text);
}

int32_t ensureInitialized() {
    return libraryState().initialized ? kOk : InitTactlink();
}

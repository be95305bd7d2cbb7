/*
 * Formats one message and hands it to each output whose switch is on.
 */
#include "LogMessage.h"

#include "CTtxLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

void logMessageV(const LogSwitches& switches, const char* tag, int level, const char* format, va_list args) {
    // A null tag or format prints a fixed notice to both standard streams and writes nothing else.
    if (tag == nullptr || format == nullptr) {
        static const char kMissing[] = "ops!!! pOutName || pstrForamt is null\n";
        std::fputs(kMissing, stderr);
        std::fputs(kMissing, stdout);
        return;
    }
    if (switches.console == 0 && switches.printf == 0 && switches.log == 0) {
        return;
    }
    char text[2048];
    // vsnprintf gets 2047 bytes, so at most 2046 characters plus NUL. The strcat then adds the
    // line break and still fits the 2048-byte array.
    std::vsnprintf(text, sizeof text - 1, format, args);
    std::strcat(text, "\n");

    if (switches.console != 0) {
        std::fputs(text, stderr);
    }
    if (switches.printf != 0) {
        std::fputs(text, stdout);
        std::fflush(stdout);
    }
    if (switches.log != 0) {
        writeLogLine(tag, level >= kLevelTrace && level <= kLevelError ? level : kLevelInfo, text);
    }
}

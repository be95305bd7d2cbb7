#pragma once

#include "LogSwitches.h"

#include <cstdarg>

/// The library's one message function: formats the message in the printf manner (cut at 2047
/// characters), appends a line break and passes it to each output whose switch is on: the
/// debugger channel (standard error on this platform), standard output and the log file. Levels
/// outside 1..5 are written as INFO.
void logMessageV(const LogSwitches& switches, const char* tag, int level, const char* format, va_list args)
    __attribute__((format(printf, 4, 0)));

#pragma once

#include <cstdint>

/// The three output switches of d.ini, section "sys"; 0 = off.
struct LogSwitches {
    int32_t log = 0;     ///< "log": lines go to the log file tactlink.log
    int32_t printf = 0;  ///< "Printf": messages go to standard output
    int32_t console = 0; ///< "Console": messages go to the debugger channel (standard error here)
};

/// Message levels and their names in the log file.
enum LogLevel : int { kLevelTrace = 1, kLevelDebug = 2, kLevelInfo = 3, kLevelWarning = 4, kLevelError = 5 };

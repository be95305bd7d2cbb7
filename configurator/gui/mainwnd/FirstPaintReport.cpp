#include "gui/mainwnd/FirstPaintReport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace qx {

namespace {

/// Milliseconds since boot at which this process started (clock-tick resolution).
double processStartMs() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Field 22 (start time); count from after the command name, which may hold blanks.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
    }
    return std::stod(field) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return 0;
}

/// Milliseconds since boot, suspended time included: the clock the process's start time counts on.
double sinceBootMs() {
    // std::chrono has no clock that counts from boot, so the system call's own pair is read.
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

} // namespace

void reportFirstPaint() {
    const char* file = std::getenv("QX_REPORT_FIRST_PAINT");
    if (file == nullptr || *file == '\0') {
        return;
    }
    const double sinceStart = sinceBootMs() - processStartMs();
    // The moment of the paint on the steady clock, which a watching process reads the same way.
    const double paintedAt =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    if (std::FILE* out = std::fopen(file, "a")) {
        std::fprintf(out, "%.1f %ld %.3f\n", sinceStart, residentKb(), paintedAt);
        std::fclose(out);
    }
}

} // namespace qx

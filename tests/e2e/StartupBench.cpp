// Start-up of the window program against a bare Qt Widgets window, side by side on one private
// Xvfb, and then on a private headless sway with both on Qt's wayland platform: the time from starting the
// process to its first painted main window, and its resident memory once started. Each program reports its
// first paint by appending
// "<ms since process start> <VmRSS kB>" to the file QX_REPORT_FIRST_PAINT names.
//
// The time compared is measured here, from just before the fork to the moment the report line
// appears, the same way for both programs; the programs' own figures are shown beside it. The
// memory compared is VmRSS half a second after the first paint. Exit code 1 when the program
// exceeds 1.3 times the bare window's time or 1.5 times its memory on either.

#include "Deadline.h"
#include "ProgramSandbox.h"
#include "SwaySession.h"
#include "XvfbServer.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using qx::e2e::ProgramSandbox;

constexpr int kRuns = 7;
constexpr double kTimeLimit = 1.3;
constexpr double kMemoryLimit = 1.5;

struct StartSample {
    double wallMs = 0;    ///< fork to first paint
    double ownMs = 0;     ///< the program's own figure
    double paintKb = 0;   ///< VmRSS at first paint
    double settledKb = 0; ///< VmRSS half a second later
};

struct Contender {
    const char* name;
    std::filesystem::path program;
    ProgramSandbox sandbox;
    std::vector<StartSample> samples;
};

double residentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6));
        }
    }
    return 0;
}

/// Where the programs start: an X display, or a Wayland compositor through the environment.
struct Session {
    std::string name;
    std::string display;
    std::map<std::string, std::string> env;
};

/// One start of the program: nullopt (with the reason printed) when it showed no painted window.
std::optional<StartSample> measureStart(Contender& c, const Session& session, int run) {
    const std::filesystem::path report = c.sandbox.folder() / ("first-paint-" + std::to_string(run) + ".txt");
    std::string error;
    // steady_clock is CLOCK_MONOTONIC, the clock of the report's stamp.
    const auto started = std::chrono::steady_clock::now();
    std::map<std::string, std::string> env = session.env;
    env["QX_REPORT_FIRST_PAINT"] = report.string();
    if (!c.sandbox.start(session.display, &error, env, ProgramSandbox::Keyboard::None)) {
        std::fprintf(stderr, "%s: %s\n", c.name, error.c_str());
        return std::nullopt;
    }
    std::string line;
    const bool painted = qx::e2e::waitUntil(
        30s,
        [&] {
            std::ifstream in(report);
            return std::getline(in, line) && !in.eof();
        },
        1ms);
    StartSample sample;
    double paintedAtMs = 0;
    std::istringstream fields(line);
    if (!painted || !(fields >> sample.ownMs >> sample.paintKb >> paintedAtMs)) {
        std::fprintf(stderr, "%s: no first-paint report within 30 s\n%s", c.name, c.sandbox.output().c_str());
        c.sandbox.process().stop();
        return std::nullopt;
    }
    sample.wallMs =
        paintedAtMs - std::chrono::duration<double, std::milli>(started.time_since_epoch()).count();
    std::this_thread::sleep_for(500ms);
    sample.settledKb = residentKilobytes(c.sandbox.process().pid());
    c.sandbox.process().stop();
    return sample;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : (n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

double medianOf(const std::vector<StartSample>& samples, double StartSample::*field) {
    std::vector<double> values;
    for (const auto& s : samples) {
        values.push_back(s.*field);
    }
    return median(values);
}

/// Both programs on one session, the runs alternating; false when one did not start or paint.
/// Prints the medians and the ratios; `withinLimits` tells whether the program kept to them.
bool compareOn(const Session& session, bool* withinLimits) {
    std::string error;
    Contender contenders[] = {{"bare Qt window", QX_BARE_WINDOW, {}, {}},
                              {"QXKeyboardDriver", QX_MAIN_PROGRAM, {}, {}}};
    for (auto& c : contenders) {
        if (!c.sandbox.install(c.program, QX_PROGRAM_FOLDER, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
    }
    // Run 0 warms the caches (fonts, libraries) and is not counted; the runs alternate so that
    // load on the machine falls on both alike.
    for (int run = 0; run <= kRuns; ++run) {
        for (auto& c : contenders) {
            const auto sample = measureStart(c, session, run);
            if (!sample) {
                return false;
            }
            if (run > 0) {
                c.samples.push_back(*sample);
            }
        }
    }

    std::printf("Start-up on %s, median of %d runs each\n", session.name.c_str(), kRuns);
    std::printf("%-18s %16s %16s %16s %16s\n", "", "start-paint ms", "own figure ms", "VmRSS@paint kB",
                "VmRSS+0.5s kB");
    for (const auto& c : contenders) {
        std::printf("%-18s %16.1f %16.1f %16.0f %16.0f\n", c.name, medianOf(c.samples, &StartSample::wallMs),
                    medianOf(c.samples, &StartSample::ownMs), medianOf(c.samples, &StartSample::paintKb),
                    medianOf(c.samples, &StartSample::settledKb));
    }
    const auto& bare = contenders[0].samples;
    const auto& program = contenders[1].samples;
    const double timeRatio = medianOf(program, &StartSample::wallMs) / medianOf(bare, &StartSample::wallMs);
    const double memoryRatio =
        medianOf(program, &StartSample::settledKb) / medianOf(bare, &StartSample::settledKb);
    const bool timeOk = timeRatio <= kTimeLimit;
    const bool memoryOk = memoryRatio <= kMemoryLimit;
    std::printf("time ratio   %.2f (limit %.1f) %s\n", timeRatio, kTimeLimit, timeOk ? "ok" : "OVER");
    std::printf("memory ratio %.2f (limit %.1f) %s\n", memoryRatio, kMemoryLimit, memoryOk ? "ok" : "OVER");
    *withinLimits = timeOk && memoryOk;
    return true;
}

} // namespace

int main() {
    const qx::test::TempFolder logs("qxbench");
    std::string error;
    bool withinLimits = true;
    bool ran = false;
    if (qx::e2e::XvfbServer::executable().empty()) {
        std::printf("skipped on X: Xvfb is not installed\n");
    } else {
        qx::e2e::XvfbServer xvfb;
        if (!xvfb.start(1280, 720, 24, logs / "xvfb.txt", &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        bool ok = false;
        if (!compareOn({"Xvfb 1280x720", xvfb.display(), {}}, &ok)) {
            return 1;
        }
        withinLimits = withinLimits && ok;
        ran = true;
    }
    if (const std::string missing = qx::e2e::SwayServer::missingPrograms(); !missing.empty()) {
        std::printf("skipped on Wayland: not installed: %s\n", missing.c_str());
    } else {
        qx::e2e::SwayServer sway;
        if (!sway.start(1333, 753, logs / "sway.txt", &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        bool ok = false;
        if (!compareOn({"headless sway 1333x753 (wayland platform)",
                        "",
                        {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", sway.waylandDisplay()}}},
                       &ok)) {
            return 1;
        }
        withinLimits = withinLimits && ok;
        ran = true;
    }
    return ran && withinLimits ? 0 : 1;
}

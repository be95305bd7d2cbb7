// Start-up of the window program against a bare Qt Widgets window and a Qt window that paints the
// program's kind of text, side by side on one private Xvfb (with the program also on a second,
// 1920 × 1080 one, where its window is 1440 × 918), and then on a private headless sway with all on
// Qt's wayland platform: the time from starting the process to its first painted main window, and
// its resident memory once started. Each program reports its
// first paint by appending
// "<ms since process start> <VmRSS kB>" to the file QX_REPORT_FIRST_PAINT names.
//
// The time compared is measured here, from just before the fork to the moment the report line
// appears, the same way for both programs; the programs' own figures are shown beside it. The
// memory compared is VmRSS half a second after the first paint. Exit code 1 when the program
// exceeds one of the limits below on either; the ratios to the bare window are printed for
// information only (the text window, which loads the same fonts, is the floor the program is held
// to), so a failing run always means the program got slower or bigger.

#include "Deadline.h"
#include "ProgramSandbox.h"
#include "SwaySession.h"
#include "XvfbServer.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using qx::e2e::ProgramSandbox;

// The machine's other load moves single starts by a third; fewer runs let one busy moment decide a
// median against a 15 % limit.
constexpr int kRuns = 15;
// Against the window that paints the program's kind of text, which loads the same CJK faces.
constexpr double kTextTimeLimit = 1.15;
constexpr double kTextMemoryLimit = 1.15;
// A new user's first start, with nothing in the picture cache, against the same window.
constexpr double kEmptyCacheTimeLimit = 1.25;
// A ratio printed for information, held to no limit.
constexpr double kNoLimit = 0;
// A large screen's window against the design size's.
constexpr double kLargeScreenTimeLimit = 1.05;

struct StartSample {
    double wallMs = 0;    ///< fork to first paint
    double ownMs = 0;     ///< the program's own figure
    double paintKb = 0;   ///< VmRSS at first paint
    double settledKb = 0; ///< VmRSS half a second later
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

/// One program started again and again on one session.
struct Contender {
    Contender(std::string title, std::filesystem::path executable, std::vector<std::string> args,
              const Session* on, bool startsWithEmptyCache = false)
        : name(std::move(title)), program(std::move(executable)), arguments(std::move(args)), session(on),
          emptyCache(startsWithEmptyCache) {}
    std::string name;
    std::filesystem::path program;
    std::vector<std::string> arguments;
    const Session* session;
    /// Every start finds the program's picture cache empty, as a new user's first start does.
    bool emptyCache;
    ProgramSandbox sandbox;
    std::vector<StartSample> samples;
};

/// One start of the program: nullopt (with the reason printed) when it showed no painted window.
std::optional<StartSample> measureStart(Contender& c, int run) {
    const Session& session = *c.session;
    const std::filesystem::path report = c.sandbox.folder() / ("first-paint-" + std::to_string(run) + ".txt");
    std::string error;
    // steady_clock is CLOCK_MONOTONIC, the clock of the report's stamp.
    const auto started = std::chrono::steady_clock::now();
    std::map<std::string, std::string> env = session.env;
    env["QX_REPORT_FIRST_PAINT"] = report.string();
    if (c.emptyCache) {
        std::filesystem::remove_all(c.sandbox.home() / ".cache" / "QXKeyboardDriver");
    }
    if (!c.sandbox.start(session.display, &error, env, ProgramSandbox::Keyboard::None, c.arguments)) {
        std::fprintf(stderr, "%s: %s\n", c.name.c_str(), error.c_str());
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
        std::fprintf(stderr, "%s: no first-paint report within 30 s\n%s", c.name.c_str(),
                     c.sandbox.output().c_str());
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

/// One ratio the program must keep: `contender` over `yardstick` in `field`, at most `limit`
/// (kNoLimit: printed for information).
struct Limit {
    const char* what;
    int contender;
    int yardstick;
    double StartSample::*field;
    double limit;
};

/// The contenders (each on its own session) started in turn, the runs alternating; false when one
/// did not start or paint. Prints the medians and the ratios; `withinLimits` tells whether the
/// program kept to them.
bool compare(const std::string& title, std::deque<Contender>& contenders, const std::vector<Limit>& limits,
             bool* withinLimits) {
    std::string error;
    for (auto& c : contenders) {
        if (!c.sandbox.install(c.program, QX_PROGRAM_FOLDER, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
    }
    // Run 0 warms the caches (fonts, libraries) and is not counted; the runs alternate so that
    // load on the machine falls on all alike.
    for (int run = 0; run <= kRuns; ++run) {
        for (auto& c : contenders) {
            const auto sample = measureStart(c, run);
            if (!sample) {
                return false;
            }
            if (run > 0) {
                c.samples.push_back(*sample);
            }
        }
    }

    std::printf("Start-up on %s, median of %d runs each\n", title.c_str(), kRuns);
    std::printf("%-34s %16s %16s %16s %16s\n", "", "start-paint ms", "own figure ms", "VmRSS@paint kB",
                "VmRSS+0.5s kB");
    for (const auto& c : contenders) {
        std::printf("%-34s %16.1f %16.1f %16.0f %16.0f\n", c.name.c_str(),
                    medianOf(c.samples, &StartSample::wallMs), medianOf(c.samples, &StartSample::ownMs),
                    medianOf(c.samples, &StartSample::paintKb), medianOf(c.samples, &StartSample::settledKb));
    }
    *withinLimits = true;
    for (const Limit& limit : limits) {
        const double ratio =
            medianOf(contenders[static_cast<std::size_t>(limit.contender)].samples, limit.field) /
            medianOf(contenders[static_cast<std::size_t>(limit.yardstick)].samples, limit.field);
        if (limit.limit == kNoLimit) {
            std::printf("%-44s %.2f (for information)\n", limit.what, ratio);
            continue;
        }
        const bool ok = ratio <= limit.limit;
        std::printf("%-44s %.2f (limit %.2f) %s\n", limit.what, ratio, limit.limit, ok ? "ok" : "OVER");
        *withinLimits = *withinLimits && ok;
    }
    return true;
}

/// The program (contender 2) against the bare window (0) and the text window (1).
std::vector<Limit> yardstickLimits() {
    return {
        {"time ratio to the bare window", 2, 0, &StartSample::wallMs, kNoLimit},
        {"memory ratio to the bare window", 2, 0, &StartSample::settledKb, kNoLimit},
        {"time ratio to the text window", 2, 1, &StartSample::wallMs, kTextTimeLimit},
        {"memory ratio to the text window", 2, 1, &StartSample::settledKb, kTextMemoryLimit},
    };
}

/// The program beside the bare window and the text window on one session.
bool compareOn(const Session& session, bool* withinLimits) {
    std::deque<Contender> contenders;
    contenders.emplace_back("bare Qt window", QX_BARE_WINDOW, std::vector<std::string>{}, &session);
    contenders.emplace_back("Qt window with the program's text", QX_BARE_WINDOW,
                            std::vector<std::string>{"--text"}, &session);
    contenders.emplace_back("QXKeyboardDriver", QX_MAIN_PROGRAM, std::vector<std::string>{}, &session);
    return compare(session.name, contenders, yardstickLimits(), withinLimits);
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
        // The design size's window on the first screen, a 1440 × 918 one on the second.
        qx::e2e::XvfbServer design;
        qx::e2e::XvfbServer large;
        if (!design.start(1280, 720, 24, logs / "xvfb.txt", &error) ||
            !large.start(1920, 1080, 24, logs / "xvfb-large.txt", &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        const Session onDesign{"Xvfb 1280x720", design.display(), {}};
        const Session onLarge{"Xvfb 1920x1080", large.display(), {}};
        // The interface language comes from the locale: Japanese and Korean load faces of their own.
        const Session inJapanese{"Xvfb 1280x720", design.display(), {{"LANG", "ja_JP.UTF-8"}}};
        const Session inKorean{"Xvfb 1280x720", design.display(), {{"LANG", "ko_KR.UTF-8"}}};
        std::deque<Contender> contenders;
        contenders.emplace_back("bare Qt window", QX_BARE_WINDOW, std::vector<std::string>{}, &onDesign);
        contenders.emplace_back("Qt window with the program's text", QX_BARE_WINDOW,
                                std::vector<std::string>{"--text"}, &onDesign);
        contenders.emplace_back("QXKeyboardDriver", QX_MAIN_PROGRAM, std::vector<std::string>{}, &onDesign);
        contenders.emplace_back("QXKeyboardDriver on 1920x1080", QX_MAIN_PROGRAM, std::vector<std::string>{},
                                &onLarge);
        contenders.emplace_back("QXKeyboardDriver, empty picture cache", QX_MAIN_PROGRAM,
                                std::vector<std::string>{}, &onDesign, true);
        contenders.emplace_back("QXKeyboardDriver in Japanese", QX_MAIN_PROGRAM, std::vector<std::string>{},
                                &inJapanese);
        contenders.emplace_back("QXKeyboardDriver in Korean", QX_MAIN_PROGRAM, std::vector<std::string>{},
                                &inKorean);
        std::vector<Limit> limits = yardstickLimits();
        limits.push_back(
            {"time ratio 1920x1080 to 1280x720", 3, 2, &StartSample::wallMs, kLargeScreenTimeLimit});
        limits.push_back(
            {"time ratio, cold cache, to the text window", 4, 1, &StartSample::wallMs, kEmptyCacheTimeLimit});
        limits.push_back({"time ratio, cold cache, to a warm one", 4, 2, &StartSample::wallMs, kNoLimit});
        limits.push_back(
            {"time ratio in Japanese to the text window", 5, 1, &StartSample::wallMs, kTextTimeLimit});
        limits.push_back(
            {"time ratio in Korean to the text window", 6, 1, &StartSample::wallMs, kTextTimeLimit});
        bool ok = false;
        if (!compare("Xvfb 1280x720 (and 1920x1080)", contenders, limits, &ok)) {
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

// How long an Apply takes beyond the waits the keyboard asks for, and whether the window keeps
// painting meanwhile: the real main window, progress dialog, loader and libtactlink.so against
// the simulated keyboard. Then the keyboard's status line: how soon a plug-in shows after its
// udev event (limit 100 ms), what the idle window costs with its animations and the udev
// monitor running (limit 0.3 % of a core), and how long a language switch takes to relabel and
// repaint the window (limit 20 ms). Run by `make bench` (under umockdev-wrapper).
#include "CpuTime.h"
#include "GuiTestSupport.h"
#include "MedianTime.h"
#include "SimKeyboard.h"
#include "TempFolder.h"
#include "core/device/CDeviceJob.h"
#include "core/device/CTactlinkLoader.h"
#include "core/i18n/Language.h"
#include "core/i18n/Settings.h"
#include "core/logger/CLogger.h"
#include "gui/device/KeyboardStatus.h"
#include "gui/dialogs/ModalRunner.h"
#include "gui/mainwnd/CQXKeyboardDriverDlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace qx;
using Clock = std::chrono::steady_clock;

namespace {

/// The keyboard wants 200 ms before every command report.
constexpr double kWaitPerReportMs = 200.0;
constexpr int kRuns = 5;

struct ApplyRun {
    double elapsedMs;    ///< click to the keyboard's last report
    double mandatedMs;   ///< the waits of the reports sent
    double longestGapMs; ///< longest pause of a 10 ms UI-thread timer during the upload
    double closeMs;      ///< the keyboard's last report to the progress dialog having closed itself
};

/// The progress dialog shows the outcome for 400 ms and then closes itself; on a loaded machine
/// it may take longer, but not this long.
constexpr double kCloseLimitMs = 1500.0;

ApplyRun applyOnce(qxsim::SimKeyboard& keyboard, QWidget& apply) {
    keyboard.clearReports();
    QElapsedTimer sinceTick;
    double longestGap = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    sinceTick.start();
    ticker.start();
    const Clock::time_point clicked = Clock::now();
    QTest::mouseClick(&apply, Qt::LeftButton, Qt::NoModifier, apply.rect().center());
    const Clock::time_point closed = Clock::now(); // the click returns when the dialog has closed
    ticker.stop();
    const std::vector<qxsim::RecordedReport> sent = keyboard.sentReports();
    const double elapsed =
        sent.empty() ? 0 : std::chrono::duration<double, std::milli>(sent.back().time - clicked).count();
    const double close =
        sent.empty() ? 0 : std::chrono::duration<double, std::milli>(closed - sent.back().time).count();
    return {elapsed, kWaitPerReportMs * static_cast<double>(sent.size()), longestGap, close};
}

constexpr double kPlugInLimitMs = 100.0;
constexpr double kIdleLimitPercent = 0.3;
constexpr int kIdleSeconds = 10;

/// From the plug-in's udev event (sent inside plugIn()) to the status line's change to ready.
double plugInToLineMs(qxsim::SimKeyboard& keyboard, KeyboardStatus& status) {
    // No device operation under way when the keyboard goes: the simulation ends the process when
    // a device is removed under an ioctl in flight, where a real one returns an error.
    CDeviceJob::waitForAll();
    keyboard.unplug(0);
    if (!QTest::qWaitFor([&] { return status.state() == KeyboardState::NoKeyboard; }, 5000)) {
        return -1;
    }
    Clock::time_point shown{};
    const QMetaObject::Connection connection = QObject::connect(&status, &KeyboardStatus::changed, [&] {
        if (status.state() == KeyboardState::Ready && shown == Clock::time_point{}) {
            shown = Clock::now();
        }
    });
    const Clock::time_point plugged = Clock::now();
    keyboard.plugIn(0);
    const bool seen = QTest::qWaitFor([&] { return shown != Clock::time_point{}; }, 5000);
    QObject::disconnect(connection);
    return seen ? std::chrono::duration<double, std::milli>(shown - plugged).count() : -1;
}

/// Processor time of the whole process while the idle window runs for kIdleSeconds, % of a core.
double idlePercent() {
    QApplication::processEvents();
    // An event loop of its own: QTest::qWait would wake every few milliseconds.
    return test::cpuPercentWhile([] {
        QEventLoop loop;
        QTimer::singleShot(kIdleSeconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
    });
}

constexpr double kLanguageSwitchLimitMs = 20.0;

/// Switches to the next language of the menu kRuns * 2 times, or more until each language was
/// switched to once: relabelling every control and painting the window again (the setting is
/// stored on the window's saver thread). The first switch to a language parses its file.
std::vector<double> languageSwitchesMs(CQXKeyboardDriverDlg& window) {
    std::vector<double> times;
    const std::vector<LanguageInfo> languages = findLanguages();
    const std::size_t count = std::max<std::size_t>(kRuns * 2, languages.size() + 1);
    for (std::size_t i = 0; i < count; ++i) {
        const Clock::time_point start = Clock::now();
        window.switchLanguage(languages[(i + 1) % languages.size()].code);
        window.repaint();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return times;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QX_TEST_PROGRAM_DIR")) {
        qputenv("QX_TEST_PROGRAM_DIR", QX_BENCH_PROGRAM_DIR);
    }
    QApplication application(argc, argv);
    guitest::initGuiTest();
    ModalRunner::setAnswerMode(false); // the progress dialog runs as for a user

    qxsim::SimKeyboard keyboard;
    std::string error;
    if (!keyboard.start(&error)) {
        std::fprintf(stderr, "simulated keyboard: %s (run under umockdev-wrapper)\n", error.c_str());
        return 1;
    }
    test::TempFolder data("bench_main_window");
    LOGGER::CLogger log(data.path() / "log", "");
    CTactlinkLoader loader(log);
    CQXKeyboardDriverDlg window({guitest::programFolder().toStdString(), data.path(), loader, [] {
                                     return ScreenSize{1280, 720};
                                 }});
    if (!window.initialise()) {
        std::fprintf(stderr, "the main window did not start\n");
        return 1;
    }
    window.show();
    QTest::qWait(CQXKeyboardDriverDlg::kUploadHoldOffMs * 2);
    QWidget* apply = window.control(CQXKeyboardDriverDlg::kIdApply);

    std::vector<ApplyRun> runs;
    for (int i = 0; i < kRuns; ++i) {
        runs.push_back(applyOnce(keyboard, *apply));
    }
    std::sort(runs.begin(), runs.end(),
              [](const ApplyRun& a, const ApplyRun& b) { return a.elapsedMs < b.elapsedMs; });
    const ApplyRun& median = runs[runs.size() / 2];
    double longestGap = 0;
    for (const ApplyRun& run : runs) {
        longestGap = std::max(longestGap, run.longestGapMs);
    }
    std::printf(
        "apply: click to last report %.1f ms for %.0f ms of waits: %.4f x (limit 1.01 x), %.1f ms beyond\n",
        median.elapsedMs, median.mandatedMs, median.elapsedMs / median.mandatedMs,
        median.elapsedMs - median.mandatedMs);
    std::printf("window during the uploads: longest pause of a 10 ms timer %.1f ms\n", longestGap);
    double longestClose = 0;
    for (const ApplyRun& run : runs) {
        longestClose = std::max(longestClose, run.closeMs);
    }
    const bool closeOk = longestClose < kCloseLimitMs;
    std::printf("progress dialog: closed itself at most %.1f ms after the last report (limit %.0f ms) %s\n",
                longestClose, kCloseLimitMs, closeOk ? "PASS" : "FAIL");

    std::vector<double> plugIns;
    for (int i = 0; i < kRuns; ++i) {
        plugIns.push_back(plugInToLineMs(keyboard, window.keyboardStatus()));
    }
    std::sort(plugIns.begin(), plugIns.end());
    const double plugIn = plugIns[plugIns.size() / 2];
    std::printf(
        "status line: plug-in event to the line showing it %.2f ms, median of %d (slowest %.2f ms; limit "
        "%.0f ms)\n",
        plugIn, kRuns, plugIns.back(), kPlugInLimitMs);
    const double idle = idlePercent();
    std::printf(
        "idle window with its animations and the udev monitor: %.3f %% of a core over %d s (limit %.1f "
        "%%), monitor %s\n",
        idle, kIdleSeconds, kIdleLimitPercent, window.keyboardStatus().live() ? "live" : "NOT live");
    std::vector<double> switches = languageSwitchesMs(window);
    const double firstSwitch = switches.front();
    std::sort(switches.begin(), switches.end());
    // What a durable save of the setting takes, which the switch no longer waits for: a changed
    // value each time (an unchanged one is not written at all).
    int stored = 1;
    const double storing = test::medianMs(
        [&] {
            stored = 1 - stored;
            writeSetting(data.path(), "Language", stored);
        },
        kRuns * 2 + 1);
    std::printf("language switch: relabel and repaint %.2f ms the first time, median %.2f ms of %zu, slowest "
                "%.2f ms (limit %.0f ms); storing the setting alone %.2f ms\n",
                firstSwitch, switches[switches.size() / 2], switches.size(), switches.back(),
                kLanguageSwitchLimitMs, storing);
    const bool ok = median.mandatedMs > 0 && closeOk && plugIn >= 0 && plugIn <= kPlugInLimitMs &&
                    idle <= kIdleLimitPercent && switches.back() <= kLanguageSwitchLimitMs;
    return ok ? 0 : 1;
}

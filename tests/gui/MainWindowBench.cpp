// How long an Apply takes beyond the waits the keyboard asks for, and whether the window keeps
// painting meanwhile: the real main window, progress dialog, loader and libtactlink.so against
// the simulated keyboard. Run by `make bench` (under umockdev-wrapper).
#include "GuiTestSupport.h"
#include "SimKeyboard.h"
#include "TempFolder.h"
#include "device/CTactlinkLoader.h"
#include "dialogs/ModalRunner.h"
#include "logger/CLogger.h"
#include "mainwnd/CQXKeyboardDriverDlg.h"

#include <QApplication>
#include <QElapsedTimer>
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
    return median.mandatedMs > 0 && closeOk ? 0 : 1;
}

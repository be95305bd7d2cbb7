// Opening the key-function dialog on a library of 1000 macros in 50 folders, four of them in use
// (so the whole library is listed): from constructing the dialog to its first painted frame, and
// on to the first frame that shows the macro tree. Prints the medians against the 150 ms limit and
// exits non-zero above it.
#include "BenchLibrary.h"
#include "CQuillImageButton.h"
#include "MedianTime.h"
#include "SkinFolder.h"
#include "TempFolder.h"
#include "core/i18n/Language.h"
#include "core/profile/ProfileConfig.h"
#include "gui/i18n/UiText.h"
#include "gui/keyfunction/CDialogCurKeyFun.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

namespace fs = std::filesystem;

constexpr int kSlotsInUse = 4;
constexpr double kOpenLimitMs = 150.0;

fs::path g_root;
qx::ProfileConfig g_profile{};

void makeLibrary(const fs::path& root) {
    qx::test::makeBenchLibrary(root, std::string(38, '\x01'));
}

/// Notes the first paint of a widget.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget& widget) { widget.installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted = true;
        }
        return QObject::eventFilter(watched, event);
    }
};

void waitForPaint(PaintWatch& watch) {
    QElapsedTimer guard;
    guard.start();
    while (!watch.painted && guard.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

/// Opens the dialog as the main window does (without the modal loop) and waits for its first
/// frame; with `showMacros`, then also for the frame after the Macro button was clicked.
void openDialog(bool showMacros) {
    qx::CDialogCurKeyFun dialog;
    dialog.setKeyName(QStringLiteral("Esc"));
    dialog.setKeyCode(0);
    dialog.setProfile(&g_profile);
    dialog.setMacroRoot(g_root);
    PaintWatch watch(dialog);
    dialog.show();
    waitForPaint(watch);
    if (showMacros) {
        watch.painted = false;
        for (auto* button : dialog.findChildren<quillLib::CQuillImageButton*>()) {
            if (button->controlId() == qx::CDialogCurKeyFun::IdMacro) {
                button->click();
            }
        }
        waitForPaint(watch);
    }
}

void BM_OpenDialog(benchmark::State& state) {
    for (auto _ : state) {
        openDialog(false);
    }
}
BENCHMARK(BM_OpenDialog)->Unit(benchmark::kMillisecond);

void BM_OpenDialogAndShowMacros(benchmark::State& state) {
    for (auto _ : state) {
        openDialog(true);
    }
}
BENCHMARK(BM_OpenDialogAndShowMacros)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    quillLib::setSkinFolder(fs::path(QX_ASSET_DIR) / "skin");
    qx::setLanguageFolder(fs::path(QX_ASSET_DIR) / "Language");
    qx::setLanguage(1);
    qx::installControlTextLookup();
    const qx::test::TempFolder library("bench_keyfun");
    g_root = library.path() / "KeyboardNum61";
    makeLibrary(g_root);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double open = qx::test::medianMs([] { openDialog(false); });
    const double macros = qx::test::medianMs([] { openDialog(true); });
    const bool ok = open < kOpenLimitMs && macros < kOpenLimitMs;
    std::printf("key-function dialog on %d macros in %d folders: first frame median %.2f ms, with the macro "
                "tree shown %.2f ms (limit %.0f ms) %s\n",
                qx::test::kBenchFolders * qx::test::kBenchMacrosPerFolder, qx::test::kBenchFolders, open,
                macros, kOpenLimitMs, ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}

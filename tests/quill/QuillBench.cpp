// Performance of the skinned controls:
//  - repainting a skinned dialog of 1000 × 640 with a typical set of controls (< 5 ms);
//  - the processor time of an idle program showing two animated GIFs (< 0.5 % of a core);
//  - the mean time between frames of GIFs of 60, 100 and 200 ms playing together (within 0.8 to
//    1.9 times their delays: wide enough for a loaded machine, narrow enough to tell 100 ms from
//    30 or 300 ms);
//  - the progress bar's walk from 0 to 50 % (one step per CQuillProgress::kStepMs: no quicker
//    than 50 steps, less 20 ms for the timer's coarseness, and within 1.9 times that);
//  - stopping a GIF in the middle of a frame of 655 s (< 5 ms, median of 20);
//  - refusing a FIFO in a GIF's place, without waiting for a writer (< 5 ms, median of 20).
// Prints one line per check and exits non-zero when a limit is exceeded.
#include "CDialogBG.h"
#include "CGifSplitter.h"
#include "CQuillComBox.h"
#include "CQuillEditEx.h"
#include "CQuillImageButton.h"
#include "CQuillListBoxST.h"
#include "CQuillPicture.h"
#include "CQuillProgress.h"
#include "CQuillSlider.h"
#include "CQuillText.h"
#include "CpuTime.h"
#include "DialogHelpers.h"
#include "PictureCache.h"
#include "QuillTestSupport.h"
#include "SkinSetups.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <vector>

using namespace quillLib;

namespace {

constexpr double kRepaintLimitMs = 5.0;
constexpr double kStopLimitMs = 5.0;
constexpr double kFifoLimitMs = 5.0;
constexpr double kProgressSlowest = 1.9;
constexpr double kIdleLimitPercent = 0.5;
constexpr int kIdleSeconds = 10;

QImage gradient(QSize size, QColor from, QColor to) {
    QImage image(size, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient shade(0, 0, size.width(), size.height());
    shade.setColorAt(0, from);
    shade.setColorAt(1, to);
    painter.fillRect(image.rect(), shade);
    return image;
}

/// A main-window-like dialog: background picture and about thirty skinned controls.
std::unique_ptr<CDialogBG> skinnedDialog(quilltest::TempSkin& skin) {
    skin.write("bg.png", gradient(QSize(1000, 640), QColor(30, 32, 40), QColor(60, 64, 80)));
    skin.write("btn_nr.png", gradient(QSize(100, 34), QColor(60, 60, 70), QColor(40, 40, 50)));
    skin.write("btn_ov.png", gradient(QSize(100, 34), QColor(26, 137, 216), QColor(20, 100, 160)));
    skin.write("lightmodelist.png", gradient(QSize(248, 20), QColor(60, 60, 70), QColor(40, 40, 50)));
    auto dialog = std::make_unique<CDialogBG>();
    dialog->resize(1000, 640);
    dialog->setBackground("bg.png");
    for (int i = 0; i < 12; ++i) {
        auto* button = new CQuillImageButton(dialog.get(), 100 + i);
        button->setGeometry(20 + (i % 6) * 160, 20 + (i / 6) * 50, 140, 34);
        applyButtonSkin(*button, dialog.get());
        button->setText(QStringLiteral("按钮 %1").arg(i));
        auto* label = new CQuillText(dialog.get(), 200 + i);
        label->setGeometry(20 + (i % 6) * 160, 130 + (i / 6) * 30, 140, 20);
        label->setBackgroundSource(dialog.get());
        label->setTextColour(rgb(255, 255, 255));
        label->setText(QStringLiteral("标签 Label %1").arg(i));
    }
    auto* combo = new CQuillComBox(dialog.get(), 1000);
    combo->setGeometry(28, 325, 248, 30);
    combo->setFaceImage("lightmodelist.png");
    combo->addItems({QStringLiteral("Wave"), QStringLiteral("Static")});
    auto* edit = new CQuillEditEx(dialog.get(), 1018);
    edit->setGeometry(300, 325, 120, 30);
    edit->setText(QStringLiteral("255"));
    auto* slider = new CQuillSlider(dialog.get(), 1019);
    slider->setGeometry(28, 405, 248, 26);
    slider->setBackgroundSource(dialog.get());
    auto* progress = new CQuillProgress(dialog.get(), 1045);
    progress->setGeometry(80, 600, 576, 14);
    progress->setBackgroundSource(dialog.get());
    auto* list = new CQuillListBoxST(dialog.get(), 1007);
    list->setGeometry(700, 200, 184, 266);
    for (int i = 0; i < 20; ++i) {
        list->addString(QStringLiteral("Key down %1").arg(i));
    }
    applyDialogFont(dialog.get());
    dialog->show();
    QApplication::processEvents();
    return dialog;
}

CDialogBG* g_dialog = nullptr;

void BM_RepaintSkinnedDialog(benchmark::State& state) {
    for (auto _ : state) {
        g_dialog->repaint();
    }
}
BENCHMARK(BM_RepaintSkinnedDialog)->Unit(benchmark::kMillisecond);

/// Reading back a window-sized picture kept in the picture cache, as a start with a warm cache
/// does for the main window's background: checked and read into the program's memory.
void BM_FindKeptPicture(benchmark::State& state) {
    const QTemporaryDir folder;
    PictureCache::setFolder(folder.path());
    const QSize size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const QImage picture = gradient(size, QColor(30, 32, 40), QColor(60, 64, 80));
    const QByteArray source("the background's bytes");
    if (!PictureCache::keep(source, picture)) {
        state.SkipWithError("the picture cache did not keep the picture");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(PictureCache::find(source, size, picture.format()));
    }
    PictureCache::setFolder({});
}
// The main window at its design size and as drawn for a 1920 × 1080 screen.
BENCHMARK(BM_FindKeptPicture)->Args({1000, 640})->Args({1440, 918})->Unit(benchmark::kMillisecond);

/// The median time `work` takes, in milliseconds, over `runs` runs; `prepare` runs before each,
/// untimed.
double medianMs(int runs, const std::function<void()>& prepare, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer clock;
        clock.start();
        work();
        times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2),
                     times.end());
    return times[times.size() / 2];
}

double medianRepaintMs(CDialogBG& dialog) {
    return medianMs(
        200, [] {}, [&dialog] { dialog.repaint(); });
}

/// Runs the event loop until `done` holds; false when `ms` passed first.
bool runUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

/// The program's two GIFs when the skin is there, otherwise two made-up animations of that kind.
QByteArray animation(int which) {
    QFile real(QStringLiteral(QUILL_PROGRAM_SKIN "/%1.gif").arg(which));
    if (real.open(QIODevice::ReadOnly)) {
        return real.readAll();
    }
    const QList<QRgb> palette{qRgb(20, 20, 20), qRgb(26, 137, 216), qRgb(57, 161, 180), qRgb(240, 240, 240)};
    QList<quilltest::GifImage> frames;
    for (int i = 0; i < 8; ++i) {
        frames.append({QRect(10 * i, 10, 60, 60), 1 + (i % 3), 10, 2});
    }
    return quilltest::makeGif(QSize(160, 80), palette, frames);
}

/// Processor time of this process while its event loop runs for kIdleSeconds, in % of one core.
double idlePercent() {
    QApplication::processEvents();
    return qx::test::cpuPercentWhile([] {
        QTimer::singleShot(kIdleSeconds * 1000, qApp, &QCoreApplication::quit);
        QApplication::exec();
    });
}

double idlePercentWithTwoGifs(CDialogBG& dialog) {
    for (int which = 1; which <= 2; ++which) {
        auto* picture = new CQuillPicture(&dialog);
        picture->move(300 + 200 * which, 450);
        picture->loadFromMemory(animation(which));
        picture->setBlackBackground();
        picture->show();
        picture->draw();
    }
    return idlePercent();
}

/// A GIF of two 8 × 8 frames of `delay` hundredths of a second each.
QByteArray twoFrames(int delay) {
    const QList<QRgb> palette{qRgb(255, 0, 0), qRgb(0, 0, 255)};
    return quilltest::makeGif(QSize(8, 8), palette,
                              {quilltest::GifImage{QRect(0, 0, 8, 8), 0, delay, 1},
                               quilltest::GifImage{QRect(0, 0, 8, 8), 1, delay, 1}});
}

/// Plays pictures of these delays (hundredths) together for `ms` and checks each one's mean time
/// between frames against its delay; prints one line per picture.
bool frameIntervalsKeepTheirDelays(const QList<int>& delays, int ms) {
    std::vector<std::unique_ptr<CQuillPicture>> pictures;
    QList<QList<qint64>> times(delays.size());
    QElapsedTimer clock;
    clock.start();
    for (qsizetype i = 0; i < delays.size(); ++i) {
        pictures.push_back(std::make_unique<CQuillPicture>());
        pictures.back()->loadFromMemory(twoFrames(delays[i]));
        QObject::connect(pictures.back().get(), &CQuillPicture::frameShown, pictures.back().get(),
                         [&times, &clock, i] { times[i].append(clock.elapsed()); });
        pictures.back()->draw();
    }
    QTimer::singleShot(ms, qApp, &QCoreApplication::quit);
    QApplication::exec();
    bool ok = true;
    for (qsizetype i = 0; i < delays.size(); ++i) {
        pictures[static_cast<std::size_t>(i)]->stop();
        const QList<qint64>& t = times[i];
        const double mean = t.size() < 3 ? -1.0 : double(t.last() - t.first()) / double(t.size() - 1);
        const int shownMs = CGifSplitter::displayMs(delays[i]);
        const bool close = mean > shownMs * 0.8 && mean < shownMs * 1.9;
        std::printf("GIF frames of %d ms among %lld playing: mean interval %.1f ms %s\n", shownMs,
                    static_cast<long long>(delays.size()), mean, close ? "PASS" : "FAIL");
        ok = ok && close;
    }
    return ok;
}

/// Checks `value` against [lowest, highest] and prints one line; true within.
bool report(const char* what, double value, double lowest, double highest) {
    const bool ok = value >= lowest && value < highest;
    std::printf("%s: %.2f ms (limit %.1f to %.1f ms) %s\n", what, value, lowest, highest,
                ok ? "PASS" : "FAIL");
    return ok;
}

/// The progress bar's walk from 0 to 50 %.
bool progressKeepsItsPace() {
    CQuillProgress progress(nullptr, 1045);
    progress.resize(200, 14);
    progress.setRange(0, 100);
    QElapsedTimer clock;
    clock.start();
    progress.setValue(50);
    const bool arrived = runUntil([&progress] { return progress.shownPercent() == 50; }, 5000);
    const double steps = 50.0 * CQuillProgress::kStepMs;
    return report("progress bar from 0 to 50 %", arrived ? static_cast<double>(clock.elapsed()) : -1.0,
                  steps - 20, steps * kProgressSlowest);
}

/// stop() on a picture that shows the first of two frames of 655 s.
bool stopEndsALongFrameAtOnce() {
    std::unique_ptr<CQuillPicture> picture;
    bool shown = true;
    const double ms = medianMs(
        20,
        [&] {
            picture = std::make_unique<CQuillPicture>();
            picture->loadFromMemory(twoFrames(65535));
            bool first = false;
            QObject::connect(picture.get(), &CQuillPicture::frameShown, picture.get(),
                             [&first] { first = true; });
            picture->draw();
            shown = runUntil([&first] { return first; }, 5000) && shown;
            QObject::disconnect(picture.get(), &CQuillPicture::frameShown, nullptr, nullptr);
        },
        [&] { picture->stop(); });
    return report("stop in a frame of 655 s, median of 20", shown ? ms : -1.0, 0, kStopLimitMs);
}

/// loadFromFile() on a FIFO in a GIF's place, which no one writes.
bool aFifoIsRefusedAtOnce() {
    const QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("1.gif"));
    if (::mkfifo(file.toLocal8Bit().constData(), 0600) != 0) {
        std::printf("refusing a FIFO: no FIFO made FAIL\n");
        return false;
    }
    // The refusal names the file as a warning each time: once is enough here.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    bool refused = true;
    const double ms = medianMs(
        20, [] {}, [&] { refused = !CQuillPicture().loadFromFile(file) && refused; });
    qInstallMessageHandler(previous);
    return report("refusing a FIFO in a GIF's place, median of 20", refused ? ms : -1.0, 0, kFifoLimitMs);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    quilltest::TempSkin skin;
    const std::unique_ptr<CDialogBG> dialog = skinnedDialog(skin);
    g_dialog = dialog.get();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double repaint = medianRepaintMs(*dialog);
    const bool repaintOk = repaint < kRepaintLimitMs;
    std::printf("repaint of a skinned 1000x640 dialog: median %.2f ms (limit %.1f ms) %s\n", repaint,
                kRepaintLimitMs, repaintOk ? "PASS" : "FAIL");
    std::printf("idle without animations: %.2f %% of a core over %d s (for comparison)\n", idlePercent(),
                kIdleSeconds);
    const double idle = idlePercentWithTwoGifs(*dialog);
    const bool idleOk = idle < kIdleLimitPercent;
    std::printf("idle with two animated GIFs: %.2f %% of a core over %d s (limit %.1f %%) %s\n", idle,
                kIdleSeconds, kIdleLimitPercent, idleOk ? "PASS" : "FAIL");
    const bool framesOk =
        frameIntervalsKeepTheirDelays({3}, 600) && frameIntervalsKeepTheirDelays({6, 20}, 1400);
    const bool progressOk = progressKeepsItsPace();
    const bool stopOk = stopEndsALongFrameAtOnce();
    const bool fifoOk = aFifoIsRefusedAtOnce();
    return repaintOk && idleOk && framesOk && progressOk && stopOk && fifoOk ? 0 : 1;
}

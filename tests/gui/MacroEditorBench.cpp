// The macro editor's two timing limits: opening it on a library of 1000 macros in 50 folders
// (construction, skins, tree fill, first painted frame) under 150 ms, and a recorded key press
// reaching its line in the key list under 5 ms. Prints the medians against the limits and exits
// non-zero above them.
#include "BenchLibrary.h"
#include "CQuillTreeCtrl.h"
#include "SkinFolder.h"
#include "TempFolder.h"
#include "core/i18n/Language.h"
#include "core/logger/CLogger.h"
#include "gui/dialogs/ModalRunner.h"
#include "gui/i18n/UiText.h"
#include "gui/macro/CDialogEditPage.h"
#include "gui/macro/CMacroEventEditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <algorithm>
#include <cstdio>
#include <linux/input-event-codes.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Eleven runs per measure, so the median is the sixth of the eleven sorted times.
constexpr int kRuns = 11;
constexpr double kOpenLimitMs = 150.0;
constexpr double kKeyLimitMs = 5.0;
constexpr std::uint32_t kXkbOffset = 8;
// The screen area each editor is laid out on, the same one the GUI tests use.
const QSize kFullHd(1920, 1040);

void makeLibrary(const fs::path& root) {
    qx::test::makeBenchLibrary(root, std::string("\x01\0\0\0\x01\0\0\0", 8) +
                                         std::string("\x04\x80\0\0\0\x64\x04\0\0", 9));
}

// Takes the vector by value, so the caller's times keep their order. With 11 values this returns
// index 5, the true middle; with an even count it would return the upper of the two middle values.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// nsecsElapsed gives nanoseconds, so 2,500,000 ns becomes 2.5 ms. This keeps fractions of a
// millisecond that the 5 ms key limit needs.
double msSince(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    // Without a display the benchmark still runs offscreen; a platform set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    quillLib::setSkinFolder(QX_ASSET_DIR "/skin");
    qx::setLanguageFolder(QX_ASSET_DIR "/Language");
    qx::setLanguage(1);
    qx::installControlTextLookup();
    // The lambda writes to stderr each message it is given, so a prompt during a run shows in the
    // output.
    qx::ModalRunner::setAnswerMode(
        true, [](const QString& message) { std::fprintf(stderr, "%s\n", qPrintable(message)); });

    const qx::test::TempFolder library("bench_macro_editor");
    const fs::path root = library / "KeyboardNum61";
    makeLibrary(root);
    LOGGER::CLogger logger(library / "log", "bench.log");
    const qx::ProfileConfig profile{};

    std::vector<double> opening;
    // Each run builds its own editor and destroys it at the end of the loop body. Each time
    // therefore covers construction, tree fill and a synchronous repaint, with no state carried
    // over from the run before.
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        qx::CDialogEditPage editor(root, &profile, logger);
        editor.setScreenArea(kFullHd);
        editor.show();
        editor.repaint();
        opening.push_back(msSince(timer));
    }

    // A separate editor for the key measure, so none of the opening runs' time or widgets leak
    // into it.
    qx::CDialogEditPage editor(root, &profile, logger);
    editor.setScreenArea(kFullHd);
    editor.show();
    auto* tree = editor.findChild<quillLib::CQuillTreeCtrl*>();
    // Selects the first macro of the first folder, because recording needs a selected macro.
    tree->selectItem(tree->topLevelItem(0)->child(0));
    // The first call starts the recording; the matching call after the loop stops it.
    editor.eventEditor().OnBnClickedBtnRecord();
    QApplication::processEvents(); // the first paint belongs to the opening, not to the first key
    std::vector<double> keys;
    for (int i = 0; i < qx::kMacroMaxKeyEvents; ++i) {
        // Even indexes press and odd indexes release the same key. The hardware code is the evdev
        // code plus 8, as the window system delivers it.
        QKeyEvent key(i % 2 == 0 ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier,
                      KEY_A + kXkbOffset, 0, 0);
        // Time stamps 50 ms apart, so the recording puts a 50 ms delay between keys.
        key.setTimestamp(1000 + 50 * static_cast<ulong>(i));
        QElapsedTimer timer;
        timer.start();
        QApplication::sendEvent(&editor, &key);
        QApplication::processEvents();
        keys.push_back(msSince(timer));
    }
    editor.eventEditor().OnBnClickedBtnRecord();

    const double open = median(opening);
    const double key = median(keys);
    const bool openOk = open < kOpenLimitMs;
    // A full recording of forty alternating keys with delays holds 40 key records and 39 delays,
    // 79 events. A smaller count means some key never reached the macro, and that also fails the
    // measure.
    const bool keyOk = key < kKeyLimitMs && editor.currentMacro().events.size() == 79;
    std::printf("macro editor on 1000 macros in 50 folders, to the first painted frame: median %.1f ms "
                "(limit %.0f ms) %s\n",
                open, kOpenLimitMs, openOk ? "PASS" : "FAIL");
    std::printf(
        "recorded key press to its line in the list: median %.3f ms, slowest %.3f ms (limit %.0f ms) %s\n",
        key, *std::max_element(keys.begin(), keys.end()), kKeyLimitMs, keyOk ? "PASS" : "FAIL");
    return openOk && keyOk ? 0 : 1;
}

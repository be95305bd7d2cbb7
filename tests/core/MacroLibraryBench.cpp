// Opening a window that shows the macro library: a library of 1000 macros in 50 folders must be
// listed, put into the tree and painted in well under 150 ms. Times the listing alone, the tree
// fill, and the whole opening (images, fill, first painted frame); prints the median of the
// opening against the limit and exits non-zero above it.
#include "CQuillTreeCtrl.h"
#include "SkinFolder.h"
#include "TempFolder.h"
#include "macro/MacroListing.h"
#include "macro/MacroTree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 50;
constexpr int kMacrosPerFolder = 20;
constexpr double kOpenLimitMs = 150.0;

const qx::test::TempFolder* g_library = nullptr;
qx::MacroSlots g_slots{};

fs::path libraryRoot() {
    return g_library->path();
}

/// 50 folders of 20 macros of 38 bytes each, the first macro of five folders in use.
void makeLibrary(const fs::path& root) {
    const std::string macro(38, '\x01');
    for (int f = 0; f < kFolders; ++f) {
        const fs::path folder = root / ("Folder " + std::to_string(f));
        fs::create_directories(folder);
        for (int m = 0; m < kMacrosPerFolder; ++m) {
            qx::test::writeText(folder / ("macro " + std::to_string(m) + ".qx"), macro);
        }
        if (f % 10 == 0) {
            auto& slot = g_slots[static_cast<std::size_t>(f / 10)];
            const std::string path = (folder / "macro 0.qx").native();
            slot.code = qx::kFirstMacroCode + f / 10;
            std::copy(path.begin(), path.end(), slot.path.begin());
        }
    }
}

/// What a dialog does when it opens: the tree at the macro editor's size, its images, the whole
/// library, and the first frame painted.
void openTree() {
    quillLib::CQuillTreeCtrl tree(nullptr, 1038);
    tree.resize(294, 432);
    qx::loadMacroTreeImages(tree);
    qx::fillMacroTree(tree, nullptr, libraryRoot(), &g_slots, true);
    benchmark::DoNotOptimize(tree.grab());
}

void BM_ListLibrary(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(qx::listMacroFolder(libraryRoot(), &g_slots, true));
    }
}
BENCHMARK(BM_ListLibrary)->Unit(benchmark::kMillisecond);

void BM_FillTree(benchmark::State& state) {
    for (auto _ : state) {
        quillLib::CQuillTreeCtrl tree;
        qx::fillMacroTree(tree, nullptr, libraryRoot(), &g_slots, true);
        benchmark::DoNotOptimize(tree.topLevelItemCount());
    }
}
BENCHMARK(BM_FillTree)->Unit(benchmark::kMillisecond);

void BM_OpenTree(benchmark::State& state) {
    for (auto _ : state) {
        openTree();
    }
}
BENCHMARK(BM_OpenTree)->Unit(benchmark::kMillisecond);

double medianOpenMs() {
    std::vector<double> times;
    for (int i = 0; i < 21; ++i) {
        QElapsedTimer timer;
        timer.start();
        openTree();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::nth_element(times.begin(), times.begin() + 10, times.end());
    return times[10];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    quillLib::setSkinFolder(QX_SKIN_DIR);
    const qx::test::TempFolder library("bench_macrolib");
    g_library = &library;
    makeLibrary(library.path());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double open = medianOpenMs();
    const bool ok = open < kOpenLimitMs;
    std::printf("opening the macro tree on %d macros in %d folders: median %.2f ms (limit %.0f ms) %s\n",
                kFolders * kMacrosPerFolder, kFolders, open, kOpenLimitMs, ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}

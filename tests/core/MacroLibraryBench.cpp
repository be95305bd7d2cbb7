// Opening a window that shows the macro library: a library of 1000 macros in 50 folders must be
// listed, put into the tree and painted in well under 150 ms. Times the listing alone, the tree
// fill, and the whole opening (images, fill, first painted frame); prints the median of the
// opening against the limit and exits non-zero above it.
#include "BenchLibrary.h"
#include "CQuillTreeCtrl.h"
#include "SkinFolder.h"
#include "TempFolder.h"
#include "core/macro/MacroListing.h"
#include "gui/macro/MacroTree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double kOpenLimitMs = 150.0;

const qx::test::TempFolder* g_library = nullptr;
qx::MacroSlots g_slots{};

fs::path libraryRoot() {
    return g_library->path();
}

/// The benchmark library, the first macro of five folders in use.
void makeLibrary(const fs::path& root) {
    const std::vector<fs::path> folders = qx::test::makeBenchLibrary(root, std::string(38, '\x01'));
    for (std::size_t f = 0; f < folders.size(); f += 10) {
        auto& slot = g_slots[f / 10];
        const std::string path = (folders[f] / "macro 0.qx").native();
        slot.code = qx::kFirstMacroCode + static_cast<std::int32_t>(f / 10);
        std::copy(path.begin(), path.end(), slot.path.begin());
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
                qx::test::kBenchFolders * qx::test::kBenchMacrosPerFolder, qx::test::kBenchFolders, open,
                kOpenLimitMs, ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}

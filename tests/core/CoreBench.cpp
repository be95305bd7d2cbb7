// Reading and writing the profile store and a full macro file, each as the program does it once
// per change (both are meant to stay well under a millisecond).

#include "TempFolder.h"
#include "macro/MacroFile.h"
#include "mainwnd/ProfileStore.h"

#include <benchmark/benchmark.h>

namespace qx {
namespace {

void BM_StoreReadWrite(benchmark::State& state) {
    test::TempFolder folder;
    ProfileStore store(ProfileStore::fileIn(folder.path()));
    store.selectProfile(1);
    store.bindMacro("/some/macro.qx");
    if (!store.writeStore()) {
        state.SkipWithError("cannot write the store");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.readStore());
        benchmark::DoNotOptimize(store.writeStore());
    }
}
BENCHMARK(BM_StoreReadWrite)->Unit(benchmark::kMicrosecond);

void BM_MacroReadWrite(benchmark::State& state) {
    test::TempFolder folder;
    const auto file = folder / "m.qx";
    Macro macro{MacroLoopMode::Count, 3, 0, {}};
    for (int i = 0; i < kMacroMaxReadEvents / 2; ++i) {
        macro.events.push_back({0x04, 0x80, 0});
        macro.events.push_back(delayEvent(25));
    }
    if (!writeMacroFile(macro, file)) {
        state.SkipWithError("cannot write the macro");
        return;
    }
    Macro read;
    for (auto _ : state) {
        benchmark::DoNotOptimize(readMacroFile(file, read));
        benchmark::DoNotOptimize(writeMacroFile(read, file));
    }
}
BENCHMARK(BM_MacroReadWrite)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace qx

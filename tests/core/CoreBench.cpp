// Reading and writing the profile store and a full macro file, each as the program does it once
// per change (both are meant to stay under a millisecond). "disk" runs in the temporary folder,
// "memory" in /dev/shm: the difference is what the file system's block handling costs.

#include "TempFolder.h"
#include "macro/MacroFile.h"
#include "profile/ProfileStore.h"

#include <benchmark/benchmark.h>

namespace qx {
namespace {

const char* const kDisk = "";
const char* const kMemory = "/dev/shm";

/// False (and the benchmark skipped) when the folder to run in does not exist on this machine.
bool haveBase(benchmark::State& state, const char* base) {
    if (*base == '\0' || std::filesystem::is_directory(base)) {
        return true;
    }
    state.SkipWithError("no such folder");
    return false;
}

void BM_StoreReadWrite(benchmark::State& state, const char* base) {
    if (!haveBase(state, base)) {
        return;
    }
    const test::TempFolder folder("bench", base);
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
BENCHMARK_CAPTURE(BM_StoreReadWrite, disk, kDisk)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StoreReadWrite, memory, kMemory)->Unit(benchmark::kMicrosecond);

void BM_MacroReadWrite(benchmark::State& state, const char* base) {
    if (!haveBase(state, base)) {
        return;
    }
    const test::TempFolder folder("bench", base);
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
BENCHMARK_CAPTURE(BM_MacroReadWrite, disk, kDisk)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MacroReadWrite, memory, kMemory)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace qx

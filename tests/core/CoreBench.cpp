// Reading and writing the profile store and a full macro file, each as the program does it once
// per change (both are meant to stay under a millisecond). "disk" runs in the temporary folder,
// "memory" in /dev/shm: the difference is what the file system's block handling costs.
//
// The one writer's costs: taking and releasing the data folder's lock (every change) and the
// keyboard's device lock (every upload; here without a keyboard, so the sysfs walk that finds the
// nodes), meant to stay under 0.2 ms together; and a whole change that merges another program's
// write first, meant to stay under 1 ms of processor time (the flush to the disk is waiting, not work).

#include "FileLock.h"
#include "TempFolder.h"
#include "core/device/DeviceLock.h"
#include "core/macro/MacroFile.h"
#include "core/profile/ProfileEditor.h"
#include "core/profile/ProfileStore.h"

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

void BM_DataLock(benchmark::State& state) {
    const test::TempFolder folder("bench");
    for (auto _ : state) {
        FileLock lock;
        benchmark::DoNotOptimize(lockDataFolder(folder.path(), {}, lock));
    }
}
BENCHMARK(BM_DataLock)->Unit(benchmark::kMicrosecond);

void BM_DeviceLock(benchmark::State& state) {
    for (auto _ : state) {
        DeviceLock lock;
        benchmark::DoNotOptimize(DeviceLock::acquire({}, lock));
    }
}
BENCHMARK(BM_DeviceLock)->Unit(benchmark::kMicrosecond);

void BM_ChangeMergingAnotherProgramsWrite(benchmark::State& state, const char* base) {
    if (!haveBase(state, base)) {
        return;
    }
    const test::TempFolder folder("bench", base);
    ProfileStore window(ProfileStore::fileIn(folder.path()));
    ProfileEditor editor(window);
    editor.selectProfile(1);
    ProfileStore other(ProfileStore::fileIn(folder.path()));
    int step = 1;
    for (auto _ : state) {
        state.PauseTiming();
        other.readStore();
        other.record(2).light.brightness = step; // another program's change of another profile
        other.writeStore();
        step = step % 4 + 1;
        state.ResumeTiming();
        benchmark::DoNotOptimize(editor.setBrightness(step));
    }
}
BENCHMARK_CAPTURE(BM_ChangeMergingAnotherProgramsWrite, disk, kDisk)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_ChangeMergingAnotherProgramsWrite, memory, kMemory)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();

} // namespace
} // namespace qx

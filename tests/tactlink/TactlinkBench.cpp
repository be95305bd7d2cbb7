// Time each export spends beyond its mandated 200 ms waits, against the simulated keyboard.
// Reported as manual time (elapsed minus the waits) and as the counter "overhead_ms/report";
// the target is below 2 ms per report. BM_WaitBaseline shows how late the platform returns from
// a 200 ms sleep, a share every waited report carries. Reset, also when its first transfer fails
// and is retried, waits for nothing: its whole time counts. Run with `make bench` (under
// umockdev-wrapper).
#include "SimKeyboard.h"
#include "tactlink/tactlink.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kWaitSeconds = 0.200;

const std::vector<uint8_t> kTable(250, 0x11);
const std::vector<uint8_t> kColours(384, 0x22);
const std::vector<uint8_t> kName = {'Q', 'X', 'K', 'B', 'D', 0, 0, 0, 0, 0, 0};

/// Six nodes of 123 bytes, as the configurator passes them.
struct MacroNodes {
    MacroNodes() {
        for (size_t i = 0; i < nodes.size(); ++i) {
            nodes[i] = {blocks[i].data(), 123, i + 1 < nodes.size() ? &nodes[i + 1] : nullptr};
        }
    }
    std::vector<std::vector<uint8_t>> blocks =
        std::vector<std::vector<uint8_t>>(6, std::vector<uint8_t>(123, 0x33));
    std::vector<MacroLightNode> nodes = std::vector<MacroLightNode>(6);
};
const MacroNodes kMacros;

/// Runs call once per iteration and records its time beyond waitedReports x 200 ms. With
/// reports > 0 the counter "overhead_ms/report" shows that time per report and "target_met"
/// whether it stays below 2 ms; otherwise "overhead_ms" shows it per call.
void measure(benchmark::State& state, const std::function<int32_t()>& call, int waitedReports, int reports) {
    double overhead = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const int32_t result = call();
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (result != kOk) {
            state.SkipWithError("the export failed");
            break;
        }
        const double beyond = elapsed - waitedReports * kWaitSeconds;
        overhead += beyond;
        state.SetIterationTime(beyond);
    }
    const double perCallMs =
        state.iterations() > 0 ? overhead * 1000 / static_cast<double>(state.iterations()) : 0;
    if (reports > 0) {
        state.counters["overhead_ms/report"] = perCallMs / reports;
        state.counters["target_met"] = perCallMs / reports < 2.0 ? 1 : 0;
    } else {
        state.counters["overhead_ms"] = perCallMs;
    }
}

/// The platform's part: how late a plain 200 ms sleep returns on this machine. Every waited
/// report below includes this much.
void BM_WaitBaseline(benchmark::State& state) {
    measure(
        state,
        [] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return int32_t{kOk};
        },
        1, 0);
}

// Commands with the devices already open, as within one upload.
void BM_ReadKBKeyNum(benchmark::State& state) {
    int32_t keys = 0;
    measure(
        state, [&] { return ReadKBKeyNum(&keys); }, 0, 1);
}
void BM_Reset(benchmark::State& state) {
    measure(
        state, [] { return Reset(); }, 0, 1);
}
/// Reset whose first transfer fails: the retry goes out without a wait either ("overhead_ms" is
/// the whole call, to hold against the 200 ms a wait would add).
void BM_ResetRetried(benchmark::State& state, qxsim::SimKeyboard& keyboard) {
    measure(
        state,
        [&keyboard] {
            keyboard.failSend(1);
            return Reset();
        },
        0, 0);
    keyboard.clearFailures();
}
void BM_KeySet(benchmark::State& state) {
    measure(
        state, [] { return KeySet(kTable.data(), 250); }, 1, 1);
}
void BM_KeyMacroAndLight(benchmark::State& state) {
    measure(
        state, [] { return KeyMacroAndLight(kMacros.nodes.data()); }, 3, 3);
}
void BM_GameModeLight(benchmark::State& state) {
    measure(
        state, [] { return GameModeLight(kColours.data(), 384); }, 2, 2);
}
void BM_SetBluetoothName(benchmark::State& state) {
    measure(
        state, [] { return SetBluetoothName(kName.data(), 11); }, 1, 1);
}
void BM_Reserve(benchmark::State& state) {
    measure(
        state, [] { return Reserve(kName.data(), 4); }, 1, 1);
}

/// Finding and opening the keyboard once: InitTactlink, Reset (no wait), FreeTactlink.
void BM_FindAndOpen(benchmark::State& state) {
    FreeTactlink();
    measure(
        state,
        [] {
            int32_t result = InitTactlink();
            if (result == kOk) {
                result = Reset();
            }
            FreeTactlink();
            return result;
        },
        0, 0);
    InitTactlink();
}

/// A whole configurator upload: InitTactlink, key table, macros and light, game colours,
/// FreeTactlink; six waited reports plus finding and opening the keyboard.
void BM_Upload(benchmark::State& state) {
    FreeTactlink();
    measure(
        state,
        [] {
            int32_t result = InitTactlink();
            if (result == kOk) {
                result = KeySet(kTable.data(), 250);
            }
            if (result == kOk) {
                result = KeyMacroAndLight(kMacros.nodes.data());
            }
            if (result == kOk) {
                result = GameModeLight(kColours.data(), 384);
            }
            FreeTactlink();
            return result;
        },
        6, 0);
    InitTactlink();
}

constexpr int kWaitedIterations = 5;
BENCHMARK(BM_WaitBaseline)->UseManualTime()->Iterations(kWaitedIterations)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadKBKeyNum)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Reset)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeySet)->UseManualTime()->Iterations(kWaitedIterations)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyMacroAndLight)->UseManualTime()->Iterations(kWaitedIterations)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameModeLight)->UseManualTime()->Iterations(kWaitedIterations)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetBluetoothName)->UseManualTime()->Iterations(kWaitedIterations)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Reserve)->UseManualTime()->Iterations(kWaitedIterations)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindAndOpen)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Upload)->UseManualTime()->Iterations(kWaitedIterations)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    qxsim::SimKeyboard keyboard;
    std::string error;
    if (!keyboard.start(&error)) {
        std::fprintf(stderr, "bench_tactlink: %s\n", error.c_str());
        return 1;
    }
    if (InitTactlink() != kOk) {
        std::fprintf(stderr, "bench_tactlink: InitTactlink failed\n");
        return 1;
    }
    benchmark::RegisterBenchmark("BM_ResetRetried",
                                 [&keyboard](benchmark::State& state) { BM_ResetRetried(state, keyboard); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    FreeTactlink();
    benchmark::Shutdown();
    return 0;
}

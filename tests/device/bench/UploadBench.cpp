// bench_upload: the wall time of an upload against the simulated keyboard, less the 200 ms the
// library waits before each report (four reports, six in game mode). Run under umockdev-wrapper
// (scripts/run-benchmarks.sh does); the budget is 20 ms per upload.
#include "SimKeyboard.h"
#include "TempFolder.h"
#include "UploadInputs.h"
#include "core/device/CTactlinkLoader.h"
#include "core/device/ConfigUpload.h"
#include "core/device/DeviceCommands.h"
#include "core/logger/CLogger.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Taken off each iteration's time as one block per upload: 4 × 200 = 800 ms without game mode, 6 ×
// 200 = 1200 ms with it.
constexpr auto kWaitPerReport = std::chrono::milliseconds(200);

// The simulated keyboard is only reachable when umockdev's preload library is loaded, so any
// LD_PRELOAD containing "umockdev" counts as being run under the wrapper.
bool underUmockdev() {
    const char* preload = std::getenv("LD_PRELOAD");
    return preload != nullptr && std::string(preload).find("umockdev") != std::string::npos;
}

/// A profile with the most the upload can pack: five macros of 40 keys with pauses between
/// them, every key assigned and coloured.
qx::ProfileConfig fullProfile(const qx::test::TempFolder& folder, bool gameMode) {
    // Value-initialised so that every field not set below starts at zero.
    qx::ProfileConfig profile{};
    for (std::size_t key = 0; key < 98; ++key) {
        // Key codes cycle through 4..43, so key 40 gets 4 again and key 97 gets 4 + 17 = 21.
        profile.keys[key] = static_cast<qx::KeyAssignment>(4 + key % 40);
    }
    for (int slot = 0; slot < qx::kMacroSlotCount; ++slot) {
        std::vector<qx::MacroEvent> events;
        for (int i = 0; i < 40; ++i) {
            // Each macro holds 80 events: 20 presses of codes 4, 6, ..., 42 alternating with 20
            // releases of code 5, each followed by a pause of 10 to 49.
            events.push_back(i % 2 == 0 ? qxtest::keyDown(static_cast<uint8_t>(4 + i)) : qxtest::keyUp(5));
            events.push_back(qxtest::pause(static_cast<uint16_t>(10 + i)));
        }
        const std::filesystem::path file = folder.path() / ("m" + std::to_string(slot) + ".qx");
        qx::writeMacroFile(qxtest::countMacro(2, events), file);
        qxtest::bindSlotPath(profile, slot, file.string());
    }
    // Cleared first so that light fields not set here, such as the colour index, are zero.
    profile.light = {};
    profile.light.lampMode = 4;
    profile.light.speed = 3;
    profile.light.brightness = 4;
    profile.light.gameMode = gameMode ? 1 : 0;
    for (std::size_t key = 0; key < profile.keyColors.size(); ++key) {
        // Each key gets a different colour cut to 24 bits: key 1 gives 0x020406 and key 2 gives
        // 0x04080C.
        profile.keyColors[key] = static_cast<uint32_t>(key * 0x020406u) & 0xFFFFFFu;
    }
    return profile;
}

void BM_Upload(benchmark::State& state) {
    // Argument 0 runs the plain upload and 1 the game-mode upload, as registered at the end of the
    // file.
    const bool gameMode = state.range(0) != 0;
    if (!underUmockdev()) {
        state.SkipWithError("needs the simulated keyboard: run under umockdev-wrapper");
        return;
    }
    qxsim::SimKeyboard keyboard;
    std::string error;
    if (!keyboard.start(&error)) {
        state.SkipWithError(("simulated keyboard: " + error).c_str());
        return;
    }
    qx::test::TempFolder folder("bench");
    LOGGER::CLogger log(folder.path() / "log", "");
    qx::CTactlinkLoader loader(log);
    loader.load(QX_BENCH_PROGRAM_DIR, nullptr);
    const qx::ProfileConfig profile = fullProfile(folder, gameMode);
    const auto waits = kWaitPerReport * (gameMode ? 6 : 4);
    std::atomic<int32_t> progress{0};

    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const int32_t result = qx::uploadConfig(loader, profile, progress, folder.path());
        const auto elapsed = Clock::now() - start;
        if (result != qx::kDeviceDone) {
            state.SkipWithError(("upload failed: " + std::to_string(result)).c_str());
            break;
        }
        // Manual time is used so that only the upload minus the fixed library waits counts, not
        // the whole wall time.
        state.SetIterationTime(std::chrono::duration<double>(elapsed - waits).count());
    }
    // Average reports the keyboard received per upload; the check avoids dividing by zero when the
    // first upload failed.
    if (state.iterations() > 0) {
        state.counters["reports"] =
            static_cast<double>(keyboard.sentReports().size()) / static_cast<double>(state.iterations());
    }
}

/// The bridge's own share: the same upload against the fake library, which returns at once.
void BM_UploadWithoutDevice(benchmark::State& state) {
    qx::test::TempFolder folder("bench_fake");
    LOGGER::CLogger log(folder.path() / "log", "");
    qx::CTactlinkLoader loader(log);
    // Loads the fake library rather than the program folder's copy, so no waits or device I/O are
    // part of the time.
    loader.load(QX_BENCH_FAKE_TACTLINK_DIR, nullptr);
    const qx::ProfileConfig profile = fullProfile(folder, state.range(0) != 0);
    std::atomic<int32_t> progress{0};
    for (auto _ : state) {
        if (qx::uploadConfig(loader, profile, progress, folder.path()) != qx::kDeviceDone) {
            state.SkipWithError("upload failed");
            break;
        }
    }
}

// No manual time here: the framework's own timing is used, since the fake library adds no waits to
// subtract.
BENCHMARK(BM_UploadWithoutDevice)->ArgName("game")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Capped at five iterations because each upload spends at least 800 ms in the library's waits.
BENCHMARK(BM_Upload)->ArgName("game")->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(
    benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

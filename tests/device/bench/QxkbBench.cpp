// bench_qxkb: the processor time of each qxkb command that changes or carries a profile, as main()
// runs it, with the fake library beside it (which returns at once, so an upload costs what the
// program does, without the keyboard's 200 ms waits). Budgets: 20 ms per command; 10 ms for the
// export and the import of a profile with five 40-event macros. Each iteration's time is the
// processor time of the whole process (the upload runs on a thread of its own).

#include "CapturedOutput.h"
#include "CommandLine.h"
#include "Commands.h"
#include "CpuTime.h"
#include "TempFolder.h"
#include "UploadInputs.h"
#include "core/i18n/Language.h"
#include "core/macro/MacroFile.h"
#include "core/profile/ProfileStore.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// A data folder whose profile 1 plays five macros of 40 key events with pauses, in game mode.
struct FullProfile {
    FullProfile() {
        ::setenv("XKB_DEFAULT_LAYOUT", "us", 1);
        qx::setLanguageFolder(QX_BENCH_LANGUAGE_DIR);
        const fs::path library = qx::macroLibraryIn(data.path());
        fs::create_directories(library);
        qx::ProfileStore store(qx::ProfileStore::fileIn(data.path()));
        qx::ProfileConfig& profile = store.record(1);
        for (int slot = 0; slot < qx::kMacroSlotCount; ++slot) {
            std::vector<qx::MacroEvent> events;
            for (int i = 0; i < 40; ++i) {
                events.push_back(i % 2 == 0 ? qxtest::keyDown(static_cast<std::uint8_t>(4 + i))
                                            : qxtest::keyUp(5));
                events.push_back(qxtest::pause(static_cast<std::uint16_t>(10 + i)));
            }
            const fs::path file = library / ("m" + std::to_string(slot) + ".qx");
            qx::writeMacroFile(qxtest::countMacro(2, events), file);
            qxtest::bindSlotPath(profile, slot, file.string());
            profile.keys[static_cast<std::size_t>(16 + slot)] = static_cast<qx::KeyAssignment>(129 + slot);
        }
        profile.light.lampMode = 3;
        profile.light.speed = 2;
        profile.light.brightness = 2;
        profile.light.colorIndex = 1;
        profile.light.gameMode = 1;
        profile.keyColors.fill(0x00FF00);
        store.writeStore();
    }

    int run(std::vector<const char*> args) {
        args.insert(args.begin(), "qxkb");
        qxkb::CommandLine line;
        std::string error;
        if (!qxkb::parseCommandLine(static_cast<int>(args.size()), args.data(), line, error)) {
            return qxkb::kExitUsage;
        }
        qxtest::CapturedOutput out;
        qxtest::CapturedOutput err;
        return qxkb::runCommand(line, {QX_BENCH_FAKE_TACTLINK_DIR, data.path()}, out.file(), err.file());
    }

    qx::test::TempFolder data{"bench_qxkb"};
};

void BM_Command(benchmark::State& state, std::vector<const char*> args) {
    FullProfile profile;
    for (auto _ : state) {
        const double start = qx::test::processCpuSeconds();
        if (profile.run(args) != qxkb::kExitOk) {
            state.SkipWithError("the command failed");
            break;
        }
        state.SetIterationTime(qx::test::processCpuSeconds() - start);
    }
}
BENCHMARK_CAPTURE(BM_Command, light, std::vector<const char*>{"light", "breathing", "--speed", "3"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Command, game, std::vector<const char*>{"game", "on", "--preset", "moba"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Command, key_colour, std::vector<const char*>{"key-colour", "W", "ff0000"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Command, assign, std::vector<const char*>{"assign", "F5", "Ctrl+Shift+A"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Command, dry_run, std::vector<const char*>{"light", "snake", "--dry-run"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ExportImport(benchmark::State& state) {
    FullProfile profile;
    const std::string file = (profile.data.path() / "full.ini").string();
    for (auto _ : state) {
        const double start = qx::test::processCpuSeconds();
        if (profile.run({"export", file.c_str()}) != qxkb::kExitOk ||
            profile.run({"import", file.c_str(), "-p", "2", "--no-apply"}) != qxkb::kExitOk) {
            state.SkipWithError("export or import failed");
            break;
        }
        state.SetIterationTime(qx::test::processCpuSeconds() - start);
    }
}
BENCHMARK(BM_ExportImport)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

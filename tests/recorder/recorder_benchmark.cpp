// One whole recorder run, in-process, with its files in the page cache: on
// the largest turn (every planet, ship and minefield changed, 11010 bytes)
// and on a turn without changes. Console output is collected in memory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "movie_format.h"
#include "recorder_run.h"
#include "sample_game.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

SampleGame game;

int Run(const char* workOption) {
    char program[] = "zat";
    std::string option = workOption;
    char* argv[] = {program, option.data(), nullptr};
    return RunCapturingExit([&] { RunRecorder(2, argv); }).exitCode;
}

void PrepareLargestTurns() {
    LargestTurnGame(game, 0);
    WriteSampleHostFiles(game, "a");
    LargestTurnGame(game, 1);
    WriteSampleHostFiles(game, "b");
}

void BM_RecorderRunLargestTurn(benchmark::State& state) {
    ScratchFolder scratch;
    PrepareLargestTurns();
    if (Run("/Wa") != 0) state.SkipWithError("first run failed");
    const std::uintmax_t oneTurn = MOVIE_PROLOGUE_SIZE + MAX_TURN_SIZE;
    long runs = 0;
    for (auto _ : state) {
        // Phases b and a in turn: every run changes every object.
        if (Run(++runs % 2 == 1 ? "/Wb" : "/Wa") != 0) {
            state.SkipWithError("run failed");
            break;
        }
        if (runs % 1000 == 0) {
            state.PauseTiming();
            fs::resize_file("Zatreel.ZAT", oneTurn);  // still agrees with the state file: phase a
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(MAX_TURN_SIZE));
}
BENCHMARK(BM_RecorderRunLargestTurn)->Unit(benchmark::kMicrosecond);

void BM_RecorderRunWithoutChanges(benchmark::State& state) {
    ScratchFolder scratch;
    SampleGameAtTurn(game, 1, 30);
    WriteSampleHostFiles(game, "a");
    if (Run("/Wa") != 0) state.SkipWithError("first run failed");
    for (auto _ : state) {
        if (Run("/Wa") != 0) {
            state.SkipWithError("run failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecorderRunWithoutChanges)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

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
    long pairs = 0;
    for (auto _ : state) {
        // Phases b then a: every run changes every object.
        if (Run("/Wb") != 0 || Run("/Wa") != 0) {
            state.SkipWithError("run failed");
            break;
        }
        if (++pairs % 500 == 0) {
            state.PauseTiming();
            fs::resize_file("Zatreel.ZAT", oneTurn);  // still agrees with the state file: phase a
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * 2);
    state.counters["turn_bytes"] = MAX_TURN_SIZE;
    state.counters["run_us"] = benchmark::Counter(static_cast<double>(state.iterations()) * 2,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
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

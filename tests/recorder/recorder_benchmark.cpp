// One whole recorder run, in-process, with its files in the page cache: on
// the largest turn (every planet, ship and minefield changed, 11010 bytes)
// and on a turn without changes. Console output is collected in memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "movie_format.h"
#include "recorder_options.h"
#include "recorder_run.h"
#include "sample_game.h"
#include "state_seal.h"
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
    long runs = 0;
    for (auto _ : state) {
        // Phases b and a in turn: every run changes every object.
        if (Run(++runs % 2 == 1 ? "/Wb" : "/Wa") != 0) {
            state.SkipWithError("run failed");
            break;
        }
        if (runs % 1000 == 0) {
            // Back to a movie of one turn, phase a, that the state file seals.
            state.PauseTiming();
            fs::remove("Zatreel.ZAT");
            fs::remove("Zatreel.TMP");
            Run("/Wa");
            runs = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(MAX_TURN_SIZE));
}
BENCHMARK(BM_RecorderRunLargestTurn)->Unit(benchmark::kMicrosecond);

// The host files in folder written anew with what they held, as a host
// program writes them every turn.
void RewriteHostFiles(const char* folder) {
    for (const fs::directory_entry& file : fs::directory_iterator(folder)) {
        fs::last_write_time(file.path(), fs::file_time_type::clock::now());
    }
}

void BM_RecorderRunWithoutChanges(benchmark::State& state) {
    ScratchFolder scratch;
    SampleGameAtTurn(game, 1, 30);
    WriteSampleHostFiles(game, "a");
    if (Run("/Wa") != 0) state.SkipWithError("first run failed");
    for (auto _ : state) {
        state.PauseTiming();
        RewriteHostFiles("a");
        state.ResumeTiming();
        if (Run("/Wa") != 0) {
            state.SkipWithError("run failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecorderRunWithoutChanges)->Unit(benchmark::kMicrosecond);

// The host's batch running the recorder again on the files it recorded: the
// turn is found recorded already.
void BM_RecorderRunOnTheSameFilesAgain(benchmark::State& state) {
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
BENCHMARK(BM_RecorderRunOnTheSameFilesAgain)->Unit(benchmark::kMicrosecond);

// What making a run durable costs by itself: the syncs of a run that
// appends the largest turn (the movie, the new state file, the folder).
void BM_SyncsOfARun(benchmark::State& state) {
    ScratchFolder scratch;
    const std::string turn(MAX_TURN_SIZE, '\x55');
    const std::string stateBytes(STATE_FILE_SIZE + SEAL_SIZE, '\x33');
    int movie = open("movie", O_RDWR | O_CREAT | O_TRUNC, 0644);
    for (auto _ : state) {
        if (write(movie, turn.data(), turn.size()) != static_cast<ssize_t>(turn.size()) || fsync(movie) != 0) {
            state.SkipWithError("movie");
            break;
        }
        int next = open("state~", O_RDWR | O_CREAT | O_TRUNC, 0644);
        bool written = write(next, stateBytes.data(), stateBytes.size()) == static_cast<ssize_t>(stateBytes.size());
        if (!written || fsync(next) != 0 || close(next) != 0 || rename("state~", "state") != 0) {
            state.SkipWithError("state");
            break;
        }
        int folder = open(".", O_RDONLY | O_DIRECTORY);
        fsync(folder);
        close(folder);
    }
    close(movie);
}
BENCHMARK(BM_SyncsOfARun)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

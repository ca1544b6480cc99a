// The movie through zatplay as a user meets it: the start-up reads the
// prologue and counts the turns, the revision screen is left with Enter, and
// the keys step through the movie (motion steps forward, to the last turn,
// a turn back, to the first turn) and zoom the map in and out, each followed
// by a new picture of the map view. The movie is a file in the fuzz folder,
// read through the DOS file layer as zatplay reads it.
#include <cstdint>
#include <string>
#include <utility>

#include "control_panel.h"
#include "fuzz_folder.h"
#include "fuzz_targets.h"
#include "headless_backend.h"
#include "heap.h"
#include "map_view.h"
#include "player_start.h"
#include "player_state.h"
#include "program_exit.h"
#include "test_support.h"

namespace {

constexpr char FUZZ_MOVIE[] = "fuzz.zat";

// After the revision screen's Enter, one key every 50 ms, so that the
// type-ahead buffer never overflows: a motion step and the last turn at the
// start's zoom, a turn back half-way in, and the first turn and a motion
// step at the closest zoom, where numbers and larger markers are drawn.
void ScriptKeys() {
    HeadlessKey(100, 13);
    const std::string zoomIn(11, '+');
    const std::string keys = "fe" + zoomIn + "r" + zoomIn + "bf\x1B";
    std::uint32_t at = 300;
    for (char key : keys) {
        HeadlessKey(at, static_cast<std::uint8_t>(key));
        at += 50;
    }
}

// The arena of every input's run: a fresh one for each input would cost
// about a tenth of the target's speed in new pages.
Heap& SpareHeap() {
    static Heap spare = MakeHeap();
    return spare;
}

}  // namespace

int FuzzPlayerMovie(const std::uint8_t* data, std::size_t size) {
    FuzzFolderScope folder;
    WriteWholeFile(FUZZ_MOVIE, std::string(reinterpret_cast<const char*>(data), size));

    UseHeadlessBackend();
    PlayerRun player(std::move(SpareHeap()));  // the player at its start, on a heap emptied for it
    ScriptKeys();
    const char* const arguments[] = {FUZZ_MOVIE};
    SetPlayerArguments(1, arguments);

    RunResult run;
    try {
        run = RunCapturingExit([] {
            StartPlayer();
            RunPlayer();
            StopPlayer();
        });
    } catch (const HeadlessScriptExhausted&) {
        FuzzFinding("the player waited for input after Esc");
    }
    if (run.exitCode == -1 && View().ViewScale >= 7) FuzzFinding("the keys did not reach the closest zoom");
    // Esc ends the main loop; a movie that ends inside a record is run-time
    // error 100. Nothing else may come of a movie's bytes.
    if (run.exitCode != -1 && run.exitCode != RUNTIME_READ_ERROR) {
        FuzzFinding("the player stopped with exit code " + std::to_string(run.exitCode) + ": " + run.output);
    }
    SpareHeap() = std::move(player.heap);
    return 0;
}

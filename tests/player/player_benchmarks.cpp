// The player's speed: the map view with 1,500 objects, one motion step of
// 500 ships, and the turn stepper on a movie of 1000 largest turns (11 MB),
// forward to its end and one turn back from there (a replay of 999 turns).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "control_panel.h"
#include "dos_file.h"
#include "fonts.h"
#include "headless_backend.h"
#include "map_view.h"
#include "movie_writer.h"
#include "player_start.h"
#include "player_state.h"
#include "screen.h"
#include "toolkit_start.h"
#include "turn_stepper.h"

namespace {

// The one run that every benchmark plays in, kept to the process's end (the
// backend it would stop is gone by then).
PlayerRun* const benchmarkRun = new PlayerRun;

// A small deterministic generator.
std::uint32_t randomState = 12345;
// The product wraps at 32 bits, and the shift drops the lowest bits, which repeat after short
// periods in such a generator. below must not be 0. From the state 12345, Random(240) gives 198.
std::uint32_t Random(std::uint32_t below) {
    randomState = randomState * 1103515245u + 12345u;
    return (randomState >> 8) % below;
}

// The benchmark library may call a function several times while it settles the iteration count;
// the flag keeps the start-up to once a process.
void StartToolkitAsThePlayer() {
    static bool started = false;
    if (started) return;
    started = true;
    UseHeadlessBackend();
    UsePlayerLook();
    ToolkitStart(0, 0, true, false);
    LoadPalette();
    BuildPanel();
}

// 500 planets, ships and minefields spread over what the view shows.
void FillTheView(std::int16_t viewX, std::int16_t viewY, std::uint16_t scale, std::uint16_t maxRadius) {
    // Reseeding gives repeated calls with the same arguments the same picture, so their timings
    // compare.
    randomState = 12345;
    const std::int32_t left = viewX - 130 * scale;
    const std::int32_t top = viewY + 100 * scale;
    // Columns 10 to 249 keep the centres off the edges of the map. At scale 40 around 8000 the
    // left edge is 2800, and a first draw of 198 puts planet 1 at 2800 + 208 * 40 = 11120.
    auto x = [&] { return static_cast<std::uint16_t>(left + (10 + static_cast<std::int32_t>(Random(240))) * scale); };
    auto y = [&] { return static_cast<std::uint16_t>(top - (10 + static_cast<std::int32_t>(Random(180))) * scale); };
    for (int i = 1; i <= OBJECT_COUNT; ++i) {
        Stepper().shownPlanets[i] = {x(), y(),
                                     static_cast<std::uint16_t>(Random(12) | (Random(4) == 0 ? PLANET_STARBASE : 0))};
        Stepper().ships[i] = {};
        Stepper().ships[i].ownerEngines = static_cast<std::uint8_t>(1 + Random(11));
        Stepper().ships[i].x = x();
        Stepper().ships[i].y = y();
        Stepper().minefields[i] = {x(), y(), static_cast<std::uint16_t>(1 + Random(maxRadius)),
                                   static_cast<std::uint8_t>((1 + Random(11)) | (Random(5) == 0 ? MINEFIELD_WEB : 0))};
    }
}

void BM_DrawMapView(benchmark::State& state) {
    StartToolkitAsThePlayer();
    auto scale = static_cast<std::uint16_t>(state.range(0));
    // Minefields of up to 60 map units at the default scale, up to 6 close up.
    FillTheView(8000, 8000, scale, scale >= 40 ? 60 : 6);
    for (auto _ : state) {
        View().lastView = {};  // as while playing: every picture clears the map first
        DrawMapView(8000, 8000, scale);
        benchmark::DoNotOptimize(Toolkit().drawSurface[100 * 320 + 130]);
    }
}
// At scale 40 the largest radius, 60 map units or 240 quarter units, covers 6 pixels; at scale 1
// the limit of 6 map units covers 24.
BENCHMARK(BM_DrawMapView)->Arg(40)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_InterpolateShips(benchmark::State& state) {
    randomState = 99;
    for (int i = 1; i <= OBJECT_COUNT; ++i) {
        Stepper().moveFrom[i] = {static_cast<std::uint16_t>(Random(16000)), static_cast<std::uint16_t>(Random(16000))};
        Stepper().moveTo[i] = {static_cast<std::uint16_t>(Random(16000)), static_cast<std::uint16_t>(Random(16000))};
    }
    Stepper().motionSteps = 42;
    std::uint16_t step = 0;
    for (auto _ : state) {
        InterpolateShips(step);
        // The steps run from 0 to 42, so both the departure and the arrival are among those timed.
        step = static_cast<std::uint16_t>((step + 1) % 43);
        benchmark::DoNotOptimize(Stepper().ships[250].x);
    }
}
BENCHMARK(BM_InterpolateShips);

constexpr int LARGE_MOVIE_TURNS = 1000;

// Every turn changes every planet, ship and minefield: 11010 bytes a turn.
const std::string& LargeMovie() {
    // A path that is set also marks the file as written, so the movie benchmarks of one process
    // share it.
    static std::string path;
    if (!path.empty()) return path;
    path = (std::filesystem::temp_directory_path() / "zat-benchmark-1000-turns.zat").string();
    std::string bytes = MovieWriter().Bytes();
    // A turn takes 1003 bytes of planets, 5503 of ships, 4503 of minefields and 1 for its end,
    // 11010 together.
    bytes.reserve(MOVIE_PROLOGUE_SIZE + LARGE_MOVIE_TURNS * MAX_TURN_SIZE);
    for (int turn = 1; turn <= LARGE_MOVIE_TURNS; ++turn) {
        // The phase flips from turn to turn, so no record repeats the values it had in the turn
        // before.
        int phase = turn % 2;
        bytes.push_back(static_cast<char>(SECTION_PLANETS));
        for (int i = 1; i <= OBJECT_COUNT; ++i) {
            // The number fills the low nine bits and the state lies above: planet 1 in turn 2 has
            // owner 2 and no starbase, so its word is 2 * 512 + 1 = 1025.
            AppendWord(bytes,
                       static_cast<std::uint16_t>(((1 + (i + phase) % 11) | (phase ? PLANET_STARBASE : 0)) * 512 + i));
        }
        // A zero word closes the section; it cannot be taken for a record, since the numbers start
        // at 1.
        AppendWord(bytes, 0);
        bytes.push_back(static_cast<char>(SECTION_SHIPS));
        for (int i = 1; i <= OBJECT_COUNT; ++i) {
            // The mask takes the low seven bits; ship 500 gives 64000 before the mask, which still
            // fits a word.
            AppendWord(bytes, static_cast<std::uint16_t>(i * 128 + SHIP_MASK_ALL));
            for (int b = 0; b < 5; ++b) bytes.push_back(static_cast<char>(1 + phase + b));
            AppendWord(bytes, static_cast<std::uint16_t>(1000 + turn + i));
            AppendWord(bytes, static_cast<std::uint16_t>(3000 - turn - i));
        }
        AppendWord(bytes, 0);
        bytes.push_back(static_cast<char>(SECTION_MINEFIELDS));
        for (int i = 1; i <= OBJECT_COUNT; ++i) {
            AppendWord(bytes, static_cast<std::uint16_t>(i));
            AppendWord(bytes, static_cast<std::uint16_t>(2000 + phase + i));
            AppendWord(bytes, static_cast<std::uint16_t>(2000 - phase - i));
            AppendWord(bytes, static_cast<std::uint16_t>(10 + phase));
            bytes.push_back(static_cast<char>(1 + i % 11 + 16 * phase));
        }
        AppendWord(bytes, 0);
        bytes.push_back(static_cast<char>(SECTION_END_OF_TURN));
    }
    // The temporary stream is closed at the end of this statement, so the bytes have left its
    // buffer before a caller opens the path.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

void OpenLargeMovie() {
    StartToolkitAsThePlayer();
    if (Stepper().movieFile.fd >= 0) DosClose(Stepper().movieFile);
    DosOpen(Stepper().movieFile, LargeMovie(), DosAccess::READ_ONLY);
    DosSeek(Stepper().movieFile, MOVIE_PROLOGUE_SIZE);
    Stepper().turnsRead = 1;
    StepTo(TURN_COUNT);
    // The limit is taken between the two steps, while turnsRead still holds the count of the whole
    // movie.
    Panel().turnSlider.limit = Stepper().turnsRead;
    StepTo(TURN_FIRST);
}

// What the process holds in memory now, in MB.
double ResidentMegabytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The field must start the line and include its colon, so that the number follows
        // directly. The kernel gives kB: 204800 becomes 200 MB.
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::strlen(field))) / 1024.0;
    }
    // Reached where there is no such file or field, as on systems other than Linux.
    return 0;
}

void BM_StepToFirstToLast(benchmark::State& state) {
    OpenLargeMovie();
    for (auto _ : state) {
        // The way back to the first turn is left out of the time; only the forward run counts.
        state.PauseTiming();
        StepTo(TURN_FIRST);
        state.ResumeTiming();
        StepTo(TURN_LAST);
    }
    // Guards the figures: a run that stopped early would otherwise pass for a fast one.
    if (Stepper().turnsRead != LARGE_MOVIE_TURNS) state.SkipWithError("the movie did not end at turn 1000");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * DosFileSize(Stepper().movieFile));
    state.counters["resident_MB"] = ResidentMegabytes("VmRSS:");
}
BENCHMARK(BM_StepToFirstToLast)->Unit(benchmark::kMillisecond);

void BM_ReverseStepAtTheEnd(benchmark::State& state) {
    OpenLargeMovie();
    StepTo(TURN_LAST);
    for (auto _ : state) {
        StepTo(static_cast<std::uint16_t>(Stepper().targetTurn - 1));  // a replay of 999 turns
        state.PauseTiming();
        // Returns to turn 1000 off the clock, so that each timed step goes from there to turn 999.
        StepTo(TURN_LAST);
        state.ResumeTiming();
    }
    // The bytes a replay covers: the prologue and 999 turns, without the last turn.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            (MOVIE_PROLOGUE_SIZE + (LARGE_MOVIE_TURNS - 1) * MAX_TURN_SIZE));
    state.counters["resident_MB"] = ResidentMegabytes("VmRSS:");
}
BENCHMARK(BM_ReverseStepAtTheEnd)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

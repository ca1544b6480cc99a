// What the real window costs the program: a refresh of the picture, a
// service call that finds nothing due, and the processor share of a program
// that only polls for input (paused, in a dialog). Needs an X display.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "pc_services.h"
#include "sdl_backend.h"

namespace {
bool OpenWindow(benchmark::State& state) {
    static bool open = false;
    if (!open) {
        if (std::getenv("DISPLAY") == nullptr) {
            state.SkipWithError("no X display");
            return false;
        }
        UseSdlBackend("ZAT benchmark");
        if (MouseDriverReset() == 0) {
            state.SkipWithError("no window");
            return false;
        }
        BiosSetVideoMode(VIDEO_MODE_13H);
        open = true;
    }
    return true;
}

// Palette conversion, texture upload, scaling and presenting of a picture
// that changed.
void BM_SdlRefresh(benchmark::State& state) {
    if (!OpenWindow(state)) return;
    std::uint8_t* screen = VgaMemory();
    std::uint8_t colour = 0;
    for (auto _ : state) {
        screen[1000] = ++colour;
        SdlBackendRefreshNow();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 64000);
}
BENCHMARK(BM_SdlRefresh)->Unit(benchmark::kMicrosecond);

// The price of keeping the display up in a call that has nothing to do:
// the event pump and the check whether a refresh is due.
void BM_SdlServiceCall(benchmark::State& state) {
    if (!OpenWindow(state)) return;
    for (auto _ : state) benchmark::DoNotOptimize(BiosTickCount());
}
BENCHMARK(BM_SdlServiceCall);

// A program that only polls: the share of one core it takes (core_share).
void BM_SdlIdlePolling(benchmark::State& state) {
    if (!OpenWindow(state)) return;
    double cpuSeconds = 0;
    double wallSeconds = 0;
    for (auto _ : state) {
        std::clock_t cpuStart = std::clock();
        auto wallStart = std::chrono::steady_clock::now();
        std::uint16_t x, y;
        while (std::chrono::steady_clock::now() - wallStart < std::chrono::milliseconds(200)) {
            MouseDriverState(x, y);
            benchmark::DoNotOptimize(BiosKeyWaiting());
            benchmark::DoNotOptimize(BiosTickCount());
        }
        cpuSeconds += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    }
    state.counters["core_share"] = cpuSeconds / wallSeconds;
}
BENCHMARK(BM_SdlIdlePolling)->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace

BENCHMARK_MAIN();

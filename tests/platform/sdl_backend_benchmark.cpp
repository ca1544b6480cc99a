// What the real window costs the program: a refresh of the whole picture
// and of one changed row, a service call that finds nothing due, and the
// share of a core of a program that plays (a new picture on every retrace,
// the palette blinking) and of one that only polls for input (paused, in a
// dialog). Needs an X display. tests/platform/startup_benchmark.sh measures
// zatplay itself from outside, beside a bare SDL program: start-up, key
// latency, processor share.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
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

// The share of one core that the body takes while it runs for the time given.
template <typename Body>
double CoreShare(std::chrono::milliseconds duration, Body body) {
    std::clock_t cpuStart = std::clock();
    auto wallStart = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - wallStart < duration) body();
    double cpuSeconds = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    return cpuSeconds / std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
}

// Palette conversion, scaling and presenting of a picture that changed
// everywhere (a new view, a blink of colours all over the map).
void BM_SdlRefreshWholePicture(benchmark::State& state) {
    if (!OpenWindow(state)) return;
    std::uint8_t* screen = VgaMemory();
    std::uint8_t colour = 0;
    for (auto _ : state) {
        ++colour;
        for (int i = 0; i < 64000; ++i) screen[i] = static_cast<std::uint8_t>(colour + i % 320 + i / 320);
        SdlBackendRefreshNow();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 64000);
}
BENCHMARK(BM_SdlRefreshWholePicture)->Unit(benchmark::kMicrosecond);

// A picture with one changed row, as a ship that moved on a still map.
void BM_SdlRefreshOneRow(benchmark::State& state) {
    if (!OpenWindow(state)) return;
    std::uint8_t* screen = VgaMemory();
    std::uint8_t colour = 0;
    for (auto _ : state) {
        screen[100 * 320 + 160] = ++colour;
        SdlBackendRefreshNow();
    }
}
BENCHMARK(BM_SdlRefreshOneRow)->Unit(benchmark::kMicrosecond);

// The price of keeping the display up in a call that has nothing to do:
// the event pump and the check whether a refresh is due.
void BM_SdlServiceCall(benchmark::State& state) {
    if (!OpenWindow(state)) return;
    for (auto _ : state) benchmark::DoNotOptimize(BiosTickCount());
}
BENCHMARK(BM_SdlServiceCall);

// A program that plays, shaped as zatplay's pass: a back buffer in which
// twenty ships move, the blinking colours set every third tick, one poll of
// the mouse and the keyboard, a wait for the retrace, and the back buffer
// shown. Aim: at most 3% of a core (core_share), at 70 passes a second
// (passes_per_second).
void BM_SdlPlaying(benchmark::State& state) {
    if (!OpenWindow(state)) return;
    static std::uint8_t backBuffer[64000];
    for (int i = 0; i < 64000; ++i) backBuffer[i] = static_cast<std::uint8_t>(i % 7 == 0 ? 3 : 0);
    double share = 0;
    int passes = 0;
    for (auto _ : state) {
        int pass = 0;
        std::uint32_t lastBlink = BiosTickCount();
        share += CoreShare(std::chrono::milliseconds(2000), [&] {
            ++pass;
            for (int ship = 0; ship < 20; ++ship) {
                int y = 10 + ship * 9;
                int x = (ship * 37 + pass) % 250;
                backBuffer[y * 320 + (x + 249) % 250] = 0;
                backBuffer[y * 320 + x] = static_cast<std::uint8_t>(16 + ship % 16);
            }
            if (BiosTickCount() - lastBlink > 2) {
                lastBlink = BiosTickCount();
                for (int i = 16; i < 32; ++i) {
                    VgaSetDacEntry(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>((pass & 1) * 40), 20, 30);
                }
            }
            std::uint16_t x, y;
            MouseDriverState(x, y);
            benchmark::DoNotOptimize(BiosKeyWaiting());
            VgaWaitRetrace();
            MouseDriverHide();
            std::memcpy(VgaMemory(), backBuffer, sizeof backBuffer);
            MouseDriverShow();
        });
        passes += pass;
    }
    state.counters["core_share"] = share / static_cast<double>(state.iterations());
    state.counters["passes_per_second"] = passes / (2.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SdlPlaying)->Unit(benchmark::kMillisecond)->Iterations(3);

// A program that only polls (paused, in a dialog). Aim: at most 1% of a
// core (core_share).
void BM_SdlIdlePolling(benchmark::State& state) {
    if (!OpenWindow(state)) return;
    double share = 0;
    for (auto _ : state) {
        share += CoreShare(std::chrono::milliseconds(1000), [] {
            std::uint16_t x, y;
            MouseDriverState(x, y);
            benchmark::DoNotOptimize(BiosKeyWaiting());
            benchmark::DoNotOptimize(BiosTickCount());
        });
    }
    state.counters["core_share"] = share / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SdlIdlePolling)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

BENCHMARK_MAIN();

// How fast the primitives, text, a full control panel and Present are,
// next to a plain memset or memcpy of the same number of pixels (the
// memory bandwidth the drawing needs).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "controls.h"
#include "fonts.h"
#include "screen.h"
#include "toolkit_state.h"

namespace {
ToolkitState toolkit;  // the one toolkit the benchmarks draw with
// Two separate zero-filled buffers of one byte per pixel. The toolkit keeps raw pointers into
// them, so they live as long as the program and are never resized.
std::vector<std::uint8_t> backBuffer(SCREEN_BYTES);
std::vector<std::uint8_t> screen(SCREEN_BYTES);

// Comes first in each benchmark, so that one picked out by a filter runs with the same surfaces as
// in a full run.
void UseOwnSurfaces() {
    UseToolkit(&toolkit);
    Toolkit().drawSurface = backBuffer.data();
    Toolkit().screenSurface = screen.data();
    Toolkit().useBackBuffer = true;  // no pointer hiding: the controls draw into the buffer
}

// 261 columns by 200 rows, 52200 bytes: the amount that both map benchmarks report, so their rates
// compare directly.
constexpr int MAP_BYTES = 261 * 200;

void BM_MemsetMapArea(benchmark::State& state) {
    UseOwnSurfaces();
    std::uint8_t* surface = Toolkit().drawSurface;
    for (auto _ : state) {
        // The map is narrower than the screen, so it takes one memset per row, each starting
        // SCREEN_WIDTH bytes after the last.
        for (int y = 0; y < 200; ++y) std::memset(surface + y * SCREEN_WIDTH, 0, 261);
        // Makes the compiler treat the pixels as read, so that it can't drop the stores.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * MAP_BYTES);
}
BENCHMARK(BM_MemsetMapArea);

void BM_FillBoxMapArea(benchmark::State& state) {
    UseOwnSurfaces();
    for (auto _ : state) {
        // Both corners belong to the box: columns 0 to 260 and rows 0 to 199 are the same 52200
        // pixels as in the memset.
        FillBox(0, 0, 260, 199, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * MAP_BYTES);
}
BENCHMARK(BM_FillBoxMapArea);

void BM_Circle(benchmark::State& state) {
    UseOwnSurfaces();
    const auto r = static_cast<std::int16_t>(state.range(0));
    for (auto _ : state) {
        Circle(160, 100, r, 9);
        benchmark::ClobberMemory();
    }
    // An estimate of the pixels set: each of the eight octants has about r / sqrt(2) of them, so r
    // = 50 counts as about 283 per circle.
    state.counters["pixels/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 8 * 0.7071 * r, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Circle)->Arg(3)->Arg(17)->Arg(18)->Arg(50)->Arg(99);

void BM_FilledCircle(benchmark::State& state) {
    UseOwnSurfaces();
    const auto r = static_cast<std::int16_t>(state.range(0));
    for (auto _ : state) {
        FilledCircle(160, 100, r, 9);
        benchmark::ClobberMemory();
    }
    // The area pi * r * r at one byte per pixel, about 30791 for r = 99. The product is formed in
    // double and cut to an integer only at the end.
    state.SetBytesProcessed(static_cast<std::int64_t>(static_cast<double>(state.iterations()) * 3.1416 * r * r));
}
BENCHMARK(BM_FilledCircle)->Arg(3)->Arg(17)->Arg(50)->Arg(99);

void BM_DrawText(benchmark::State& state) {
    UseOwnSurfaces();
    if (state.range(0) == 0)
        SelectSmallFont();
    else
        SelectRomFont();
    const ShortString text = "Planet 42 colonized by 3! The Federation";
    for (auto _ : state) {
        DrawText(text, 0, 100, 11);
        benchmark::ClobberMemory();
    }
    state.counters["chars/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * text.length, benchmark::Counter::kIsRate);
    // The toolkit is shared, so the font goes back for the benchmarks that follow.
    SelectRomFont();
}
BENCHMARK(BM_DrawText)->Arg(0)->Arg(1);

// The player's panel: 16 buttons and a toggle, two sliders and two turn
// buttons, two map areas and a hidden label; small font, one bevel ring.
const std::uint8_t ICON_BITS[18 * 5] = {0x44, 0x4C, 0x5C, 0x4C, 0x44};
const BitmapSet ICONS{1, 5, ICON_BITS};
Control panel[22];
ShortString movieName = "SAMPLE.ZAT";

// Gives all 22 controls the button defaults first, then overwrites those of another kind. The list
// links into the static array, so it stays valid after the return, and a second call rebuilds it
// from scratch.
ControlList BuildPanel() {
    for (int i = 0; i < 22; ++i) {
        Control& c = panel[i];
        c = Control();
        c.next = i + 1 < 22 ? &panel[i + 1] : nullptr;
        c.kind = CK_BUTTON;
        c.data = const_cast<BitmapSet*>(&ICONS);
        c.value = static_cast<std::uint16_t>(i % 18);
        c.flags = CF_SINK | CF_HOTKEY | CF_LEFT;
        // Three columns 11 apart and five rows 10 apart: i = 7 lands at x = 280, y = 137.
        c.x = static_cast<std::int16_t>(269 + 11 * (i % 3));
        c.y = static_cast<std::int16_t>(117 + 10 * (i / 3 % 5));
    }
    panel[0].kind = CK_LABEL;
    panel[0].flags |= CF_HIDDEN;
    panel[0].data = &movieName;
    panel[0].extent = 38;
    panel[4].kind = CK_TOGGLE;
    panel[4].extent = 0x104;
    for (int i : {16, 17}) {
        panel[i].kind = CK_AREA;
        panel[i].data = nullptr;
        panel[i].flags = CF_NOFILL | CF_NOFRAME | CF_LEFT;
        panel[i].x = panel[i].y = 0;
        panel[i].extent = 260;
        panel[i].limit = 199;
    }
    panel[18].kind = CK_HSLIDER;
    panel[18].x = 269;
    panel[18].y = 170;
    panel[18].value = panel[18].extent = 42;
    panel[18].limit = 84;
    panel[21].kind = CK_VSLIDER;
    panel[21].x = 306;
    panel[21].y = 127;
    panel[21].value = 100;
    panel[21].extent = 25;
    panel[21].limit = 255;
    panel[19].x = panel[20].x = 305;
    return panel;
}

void BM_DrawControlListPanel(benchmark::State& state) {
    UseOwnSurfaces();
    SelectSmallFont();
    // Has to follow SelectSmallFont, since it copies whatever font is current.
    Toolkit().controlFont = Toolkit().currentFont;
    Toolkit().bevelDepth = 1;
    const ControlList list = BuildPanel();
    for (auto _ : state) {
        DrawControlList(list);
        benchmark::ClobberMemory();
    }
    SelectRomFont();
    Toolkit().controlFont = romFont;
}
BENCHMARK(BM_DrawControlListPanel);

void BM_MemcpyScreen(benchmark::State& state) {
    UseOwnSurfaces();
    for (auto _ : state) {
        std::memcpy(Toolkit().screenSurface, Toolkit().drawSurface, SCREEN_BYTES);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * SCREEN_BYTES);
}
BENCHMARK(BM_MemcpyScreen);

// Present copies only while useBackBuffer is set and the two surfaces differ, as UseOwnSurfaces
// arranges; BM_MemcpyScreen is the bare copy to hold it against.
void BM_Present(benchmark::State& state) {
    UseOwnSurfaces();
    for (auto _ : state) {
        Present();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * SCREEN_BYTES);
}
BENCHMARK(BM_Present);
}  // namespace

BENCHMARK_MAIN();

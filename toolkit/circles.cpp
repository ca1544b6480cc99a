// Circle outlines and discs. Both walk one octant from (r, 0) by turning the
// point through a small fixed angle per step, with 16-bit fixed-point
// fractions, and draw the eight symmetric points (or rows) from it. The map's
// look depends on the exact pixels, so every sum and product is cut to 16
// bits exactly where the 16-bit original cut it.
#include <cstdint>

#include "pixel_runs.h"
#include "screen.h"
#include "toolkit_state.h"

namespace {
using Word = std::uint16_t;

constexpr Word OUTLINE_MAX_STEP = 3855;  // 65535 div 17: radii up to 17 share one step
constexpr Word OUTLINE_SHORT_STEPS = 16;
constexpr std::uint32_t OUTLINE_STEP_FACTOR = 51472;
constexpr std::uint32_t DISC_STEP_FACTOR = 52500;

Word Mul16(Word a, Word b) {
    return static_cast<Word>(static_cast<std::uint32_t>(a) * b);
}

void PlotOctants(std::uint8_t* surface, int cx, int cy, int a, int b, std::uint8_t colour) {
    StorePixel(surface, cx + a, cy + b, colour);
    StorePixel(surface, cx - a, cy + b, colour);
    StorePixel(surface, cx + a, cy - b, colour);
    StorePixel(surface, cx - a, cy - b, colour);
    StorePixel(surface, cx + b, cy + a, colour);
    StorePixel(surface, cx - b, cy + a, colour);
    StorePixel(surface, cx + b, cy - a, colour);
    StorePixel(surface, cx - b, cy - a, colour);
}

// The two rows cy + row and cy - row, columns cx - half .. cx + half.
void FillRowPair(std::uint8_t* surface, int cx, int cy, int row, int half, std::uint8_t colour) {
    StoreRun(surface, cx - half, cx + half, cy + row, colour);
    StoreRun(surface, cx - half, cx + half, cy - row, colour);
}
}  // namespace

void Circle(std::int16_t cx, std::int16_t cy, std::int16_t r, std::int16_t colour) {
    if (r < 1) return;
    const std::uint8_t c = static_cast<std::uint8_t>(colour);
    std::uint8_t* const surface = Toolkit().drawSurface;
    const Word radius = static_cast<Word>(r);
    Word k = static_cast<Word>(65535u / radius);
    Word n = static_cast<Word>((OUTLINE_STEP_FACTOR * radius) / 65536u + 1);
    if (k >= OUTLINE_MAX_STEP) {
        k = OUTLINE_MAX_STEP;
        n = OUTLINE_SHORT_STEPS;
    }
    Word fx = 0x8000;
    Word fy = 0;
    Word xa = radius;
    Word ya = 0;

    StorePixel(surface, cx, cy + r, c);
    StorePixel(surface, cx, cy - r, c);
    StorePixel(surface, cx - r, cy, c);
    StorePixel(surface, cx + r, cy, c);

    for (Word step = 0; step < n; ++step) {
        const Word x0 = xa;
        const Word t = Mul16(ya, k);
        if (fx < t) {
            fx = static_cast<Word>(fx - t);  // the borrow is the + 65536
            --xa;
            PlotOctants(surface, cx, cy, xa, ya, c);
        } else {
            fx = static_cast<Word>(fx - t);
        }
        const Word u = Mul16(x0, k);
        if (static_cast<std::uint32_t>(fy) + u >= 65536u) {
            fy = static_cast<Word>(fy + u);
            ++ya;
            PlotOctants(surface, cx, cy, xa, ya, c);
        } else {
            fy = static_cast<Word>(fy + u);
        }
    }
}

void FilledCircle(std::int16_t cx, std::int16_t cy, std::int16_t r, std::int16_t colour) {
    if (r < 1) return;
    const std::uint8_t c = static_cast<std::uint8_t>(colour);
    std::uint8_t* const surface = Toolkit().drawSurface;
    const Word radius = static_cast<Word>(r);
    const Word k = static_cast<Word>(65535u / radius);
    const Word n = static_cast<Word>((DISC_STEP_FACTOR * radius) / 65536u + 1);
    Word fx = 0x4000;
    Word fy = 0;
    Word xa = radius;
    Word ya = 0;

    StoreRun(surface, cx - r, cx + r, cy, c);
    StorePixel(surface, cx, cy + r, c);
    StorePixel(surface, cx, cy - r, c);

    for (Word step = 0; step < n; ++step) {
        const Word x0 = xa;
        const Word t = Mul16(ya, k);
        if (fx < t) {
            fx = static_cast<Word>(fx - t);
            --xa;
            FillRowPair(surface, cx, cy, xa, ya, c);
            StorePixel(surface, cx + xa, cy + ya, c);
            StorePixel(surface, cx - xa, cy + ya, c);
            StorePixel(surface, cx + xa, cy - ya, c);
            StorePixel(surface, cx - xa, cy - ya, c);
        } else {
            fx = static_cast<Word>(fx - t);
        }
        const Word u = Mul16(x0, k);
        if (static_cast<std::uint32_t>(fy) + u >= 65536u) {
            fy = static_cast<Word>(fy + u);
            ++ya;
            StorePixel(surface, cx + ya, cy + xa, c);
            StorePixel(surface, cx - ya, cy + xa, c);
            StorePixel(surface, cx + ya, cy - xa, c);
            StorePixel(surface, cx - ya, cy - xa, c);
            FillRowPair(surface, cx, cy, ya, xa, c);
        } else {
            fy = static_cast<Word>(fy + u);
        }
    }
}

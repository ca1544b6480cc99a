// The clipped pixel and run stores that every primitive is built from.
// Co-ordinates are plain ints here, so that a figure's far ends (a centre
// plus a radius, a box plus its bevel) are clipped rather than wrapped.
// Each takes the surface, which a figure reads once from the toolkit's
// state: read again at every store, it would cost the map a tenth of its
// speed.
#pragma once

#include <cstdint>
#include <cstring>

#include "screen.h"

inline void StorePixel(std::uint8_t* surface, int x, int y, std::uint8_t colour) {
    if (static_cast<unsigned>(x) < static_cast<unsigned>(SCREEN_WIDTH) &&
        static_cast<unsigned>(y) < static_cast<unsigned>(SCREEN_HEIGHT)) {
        surface[y * SCREEN_WIDTH + x] = colour;
    }
}

// Columns first .. last of row y, both included; an empty or off-screen run
// stores nothing.
inline void StoreRun(std::uint8_t* surface, int first, int last, int y, std::uint8_t colour) {
    if (static_cast<unsigned>(y) >= static_cast<unsigned>(SCREEN_HEIGHT)) return;
    if (first < 0) first = 0;
    if (last > SCREEN_WIDTH - 1) last = SCREEN_WIDTH - 1;
    if (first > last) return;
    std::memset(surface + y * SCREEN_WIDTH + first, colour, static_cast<std::size_t>(last - first + 1));
}

// Rows first .. last of column x, both included.
inline void StoreColumn(std::uint8_t* surface, int x, int first, int last, std::uint8_t colour) {
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(SCREEN_WIDTH)) return;
    if (first < 0) first = 0;
    if (last > SCREEN_HEIGHT - 1) last = SCREEN_HEIGHT - 1;
    for (std::uint8_t* p = surface + first * SCREEN_WIDTH + x; first <= last; ++first, p += SCREEN_WIDTH) {
        *p = colour;
    }
}

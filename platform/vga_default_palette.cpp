#include "vga_default_palette.h"

#include <cstring>

namespace {
constexpr std::uint8_t EGA_COLOURS[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

constexpr std::uint8_t GREY_RAMP[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// Five component levels per ring, from the ring's floor to its full value:
// rows are (high, medium, low intensity) x (high, medium, low saturation).
constexpr std::uint8_t RING_LEVELS[9][5] = {
    {0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63}, {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28},
    {20, 22, 24, 26, 28}, {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
};

// The 24 hues from blue over magenta, red, yellow, green and cyan back to
// blue, as level numbers (0 floor .. 4 full) of red, green and blue.
constexpr std::uint8_t HUE_WHEEL[24][3] = {
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
};
}  // namespace

void VgaDefaultPalette(std::uint8_t (&palette)[VGA_PALETTE_ENTRIES * 3]) {
    std::memset(palette, 0, sizeof palette);
    for (int i = 0; i < 16; ++i) {
        for (int c = 0; c < 3; ++c) palette[i * 3 + c] = EGA_COLOURS[i][c];
        for (int c = 0; c < 3; ++c) palette[(16 + i) * 3 + c] = GREY_RAMP[i];
    }
    int entry = 32;
    for (const auto& levels : RING_LEVELS) {
        for (const auto& hue : HUE_WHEEL) {
            for (int c = 0; c < 3; ++c) palette[entry * 3 + c] = levels[hue[c]];
            ++entry;
        }
    }
    // Entries 248-255 stay black.
}

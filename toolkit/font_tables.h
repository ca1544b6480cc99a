// The toolkit's two glyph tables (one byte per row, 0x80 leftmost).
#pragma once

#include <array>
#include <cstdint>

constexpr int SMALL_FONT_GLYPHS = 63;  // codes 21h to 5Fh
constexpr int SMALL_FONT_HEIGHT = 5;
extern const std::uint8_t smallFontGlyphs[SMALL_FONT_GLYPHS * SMALL_FONT_HEIGHT];

// The 8 x 8 font: 256 glyphs of 8 rows; codes 128 to 255 are blank, so they
// draw nothing and only move the pen.
constexpr int EIGHT_BY_EIGHT_GLYPHS = 256;
extern const std::array<std::uint8_t, EIGHT_BY_EIGHT_GLYPHS * 8> eightByEightGlyphs;

// Glyphs, bitmap frames and text in the current font.
#include "fonts.h"

#include <bit>

#include "font_tables.h"
#include "pixel_runs.h"
#include "screen.h"
#include "toolkit_state.h"

// Draws text and bitmap frames by setting single pixels in the toolkit's draw surface; clear bits
// leave the background as it is. DrawText turns each character into a glyph number and passes it
// to DrawGlyph, which splits the glyph into bytes for DrawGlyphRow, where clipping to the screen
// happens. The font is shared state: whoever selects one affects all later text until the next
// change. The number and byte helpers at the end build the strings to be drawn.
constinit const FontDesc smallFont{smallFontGlyphs, 1, 6, SMALL_FONT_HEIGHT};
constinit const FontDesc romFont{eightByEightGlyphs.data(), 1, 8, 8};

namespace {
constexpr std::uint8_t CENTRED_TEXT_SHADOW = 8;
constexpr int SMALL_FONT_FIRST_CODE = 0x21;
constexpr int SMALL_FONT_CASE_FOLD = 32;

void DrawGlyphRow(std::uint8_t bits, int x, int y, std::uint8_t colour) {
    // As unsigned, a negative y becomes huge, so one comparison rejects rows above and below the
    // screen.
    if (bits == 0 || static_cast<unsigned>(y) >= static_cast<unsigned>(SCREEN_HEIGHT)) return;
    std::uint8_t* row = Toolkit().drawSurface + y * SCREEN_WIDTH;
    // When all eight columns fit, the test for each pixel is skipped; otherwise only the columns
    // on the screen are written.
    const bool whole = x >= 0 && x <= SCREEN_WIDTH - 8;
    // Only the set bits are visited, leftmost first.
    for (unsigned rest = bits; rest != 0;) {
        // For bits 0x50 this finds p = 1, then p = 3; each pass clears its bit, which ends the
        // loop.
        const int p = std::countl_zero(static_cast<std::uint8_t>(rest));
        rest &= ~(0x80u >> p);
        const int column = x + p;
        if (whole || static_cast<unsigned>(column) < static_cast<unsigned>(SCREEN_WIDTH)) row[column] = colour;
    }
}
}  // namespace

void DrawGlyph(const std::uint8_t* table, std::uint16_t c, std::int16_t x, std::int16_t y, std::int16_t colour,
               std::uint16_t rowBytes, std::uint16_t height) {
    const std::uint8_t ink = static_cast<std::uint8_t>(colour);
    // Glyphs lie one after another: number 65 at 8 rows of one byte starts at byte 520. The offset
    // is a 16-bit word, so a table's glyphs must start within its first 65536 bytes.
    const std::uint8_t* bits = table + static_cast<std::uint16_t>(c * height * rowBytes);
    for (int r = 0; r < height; ++r) {
        for (int b = 0; b < rowBytes; ++b) {
            DrawGlyphRow(*bits++, x + 8 * b, y + r, ink);
        }
    }
}

void DrawBitmapFrame(const BitmapSet& set, std::uint16_t n, std::int16_t x, std::int16_t y, std::int16_t colour) {
    DrawGlyph(set.frames, n, x, y, colour, set.rowBytes, set.height);
}

void DrawText(const ShortString& s, std::int16_t x, std::int16_t y, std::int16_t colour) {
    // currentFont is a copy, so the font is recognised by its glyph table.
    const bool small = Toolkit().currentFont.glyphs == smallFont.glyphs;
    int pen = x;
    for (int i = 0; i < s.length; ++i) {
        int index = static_cast<std::uint8_t>(s.text[i]);
        bool drawn = true;
        if (small) {
            // Lower case and the codes 60h to 7Fh are drawn with the glyph
            // 20h lower; space, control codes and codes from 80h draw nothing.
            index -= SMALL_FONT_FIRST_CODE;
            // 'a' (97) gives 64, then 32, the same index as 'A' (65 - 33). Code 80h ends at 63,
            // one past the last glyph, and space at -1; neither is drawn.
            if (index > SMALL_FONT_GLYPHS - 1) index -= SMALL_FONT_CASE_FOLD;
            drawn = index >= 0 && index <= SMALL_FONT_GLYPHS - 1;
        }
        if (drawn) {
            DrawGlyph(Toolkit().currentFont.glyphs, static_cast<std::uint16_t>(index), static_cast<std::int16_t>(pen),
                      y, colour, Toolkit().currentFont.rowBytes, Toolkit().currentFont.height);
        }
        // Moves on for undrawn characters too, which is what makes a space take up its cell.
        pen = static_cast<std::int16_t>(pen + Toolkit().currentFont.advance);
    }
}

void DrawShadowText(const ShortString& s, std::int16_t x, std::int16_t y, std::int16_t colour, std::int16_t shadow) {
    // The shadow goes first so that the text covers it where they overlap.
    DrawText(s, static_cast<std::int16_t>(x + 1), static_cast<std::int16_t>(y + 1), shadow);
    DrawText(s, x, y, colour);
}

void DrawCentredText(const ShortString& s, std::int16_t y, std::int16_t colour) {
    const int advance = Toolkit().currentFont.advance;
    int n = s.length;
    const int fitting = SCREEN_WIDTH / advance;
    // Cutting the text to what fits keeps x from going negative.
    if (n > fitting) n = fitting;
    const int x = (SCREEN_WIDTH - n * advance) / 2;
    DrawShadowText(ShortString(s.view().substr(0, static_cast<std::size_t>(n))), static_cast<std::int16_t>(x), y,
                   colour, CENTRED_TEXT_SHADOW);
}

void SelectSmallFont() {
    Toolkit().currentFont = smallFont;
}

void SelectRomFont() {
    Toolkit().currentFont = romFont;
}

ShortString IntToText(std::int32_t v) {
    // Ten digits are the most a 32-bit magnitude needs; the sign goes straight into text.
    char digits[12];
    int length = 0;
    // Work on the magnitude as unsigned so that the most negative value has one.
    std::uint32_t magnitude = v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    // Digits come out lowest first and are reversed below: -45 yields '5', '4', then "-45".
    // Testing at the end lets 0 produce one digit.
    do {
        digits[length++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    ShortString text;
    if (v < 0) text.text[text.length++] = '-';
    while (length > 0) text.text[text.length++] = digits[--length];
    return text;
}

ShortString BytesToText(const void* p, std::uint8_t n) {
    ShortString text;
    text.length = n;
    MoveBytes(p, text.text, n);
    return text;
}

void MoveBytes(const void* source, void* destination, std::uint16_t n) {
    const auto* from = static_cast<const std::uint8_t*>(source);
    auto* to = static_cast<std::uint8_t*>(destination);
    // Copies upwards, so overlapping ranges are kept intact only when the destination lies below
    // the source. One byte above it, 1 2 3 4 with n = 3 becomes 1 1 1 1.
    for (std::uint16_t i = 0; i < n; ++i) to[i] = from[i];
}

// Bitmap fonts, bitmap sets and text drawing.
#pragma once

#include <cstdint>

#include "short_string.h"

struct FontDesc {
    const std::uint8_t* glyphs = nullptr;  // glyph c starts at byte c * rowBytes * height
    std::uint16_t rowBytes = 1;
    std::uint16_t advance = 8;
    std::uint16_t height = 8;
};

// Frames of the same size, each rowBytes * height bytes in the glyph layout.
struct BitmapSet {
    std::uint16_t rowBytes;
    std::uint16_t height;
    const std::uint8_t* frames;  // frame n starts at byte n * rowBytes * height
};

extern const FontDesc smallFont;
extern const FontDesc romFont;

void DrawGlyph(const std::uint8_t* table, std::uint16_t c, std::int16_t x, std::int16_t y, std::int16_t colour,
               std::uint16_t rowBytes, std::uint16_t height);
void DrawBitmapFrame(const BitmapSet& set, std::uint16_t n, std::int16_t x, std::int16_t y, std::int16_t colour);
void DrawText(const ShortString& s, std::int16_t x, std::int16_t y, std::int16_t colour);
void DrawShadowText(const ShortString& s, std::int16_t x, std::int16_t y, std::int16_t colour, std::int16_t shadow);
void DrawCentredText(const ShortString& s, std::int16_t y, std::int16_t colour);
void SelectSmallFont();
void SelectRomFont();
ShortString IntToText(std::int32_t v);
ShortString BytesToText(const void* p, std::uint8_t n);
void MoveBytes(const void* source, void* destination, std::uint16_t n);

// The 320 x 200, 256-colour screen (mode 13h), the optional back buffer, the
// palette, the retrace wait, and the drawing primitives. Every primitive
// writes drawSurface and sets only pixels inside the surface.
#pragma once

#include <cstdint>

#include "pc_machine.h"

constexpr int SCREEN_WIDTH = PC_SCREEN_WIDTH;
constexpr int SCREEN_HEIGHT = PC_SCREEN_HEIGHT;
constexpr int SCREEN_BYTES = PC_SCREEN_BYTES;

void WaitRetrace();
void SetGraphicsMode();
void SetTextMode();
void SetPaletteEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
void Present();

void ClearSurface(std::int16_t colour);
void PutPixel(std::int16_t x, std::int16_t y, std::int16_t colour);
void HLine(std::int16_t x, std::int16_t y, std::int16_t n, std::int16_t colour);
void VLine(std::int16_t x, std::int16_t y, std::int16_t n, std::int16_t colour);
void FillBox(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t colour);
void Circle(std::int16_t cx, std::int16_t cy, std::int16_t r, std::int16_t colour);
void FilledCircle(std::int16_t cx, std::int16_t cy, std::int16_t r, std::int16_t colour);
bool PointInRect(std::int16_t px, std::int16_t py, std::int16_t xlo, std::int16_t xhi, std::int16_t ylo,
                 std::int16_t yhi);
void Bevel(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h, std::int16_t light, std::int16_t dark,
           std::int16_t levels);
void FramedBox(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h, std::int16_t light, std::int16_t dark,
               std::int16_t fill, std::int16_t levels);

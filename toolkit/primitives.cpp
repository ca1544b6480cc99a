// Pixels, lines, boxes and bevels on the drawing surface.
#include "pixel_runs.h"
#include "screen.h"
#include "toolkit_state.h"

namespace {
// The cast keeps the low eight bits, so 256 draws as colour 0 and -1 as 255.
std::uint8_t LowByte(std::int16_t colour) {
    return static_cast<std::uint8_t>(colour);
}
}  // namespace

void PutPixel(std::int16_t x, std::int16_t y, std::int16_t colour) {
    StorePixel(Toolkit().drawSurface, x, y, LowByte(colour));
}

// n counts pixels: x = 5, n = 3 covers columns 5 to 7, and an n of zero or less draws nothing.
void HLine(std::int16_t x, std::int16_t y, std::int16_t n, std::int16_t colour) {
    StoreRun(Toolkit().drawSurface, x, x + n - 1, y, LowByte(colour));
}

void VLine(std::int16_t x, std::int16_t y, std::int16_t n, std::int16_t colour) {
    StoreColumn(Toolkit().drawSurface, x, y, y + n - 1, LowByte(colour));
}

// Both corners are included. Rows are clipped before the loop, and StoreRun clips the columns.
void FillBox(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t colour) {
    if (x1 > x2) return;  // reversed corners fill nothing
    int first = y1 < 0 ? 0 : y1;
    int last = y2 > SCREEN_HEIGHT - 1 ? SCREEN_HEIGHT - 1 : y2;
    std::uint8_t* const surface = Toolkit().drawSurface;
    for (int y = first; y <= last; ++y) {
        StoreRun(surface, x1, x2, y, LowByte(colour));
    }
}

// Takes both x bounds, then both y bounds, unlike FillBox's corner pairs; all edges count as
// inside.
bool PointInRect(std::int16_t px, std::int16_t py, std::int16_t xlo, std::int16_t xhi, std::int16_t ylo,
                 std::int16_t yhi) {
    return xlo <= px && px <= xhi && ylo <= py && py <= yhi;
}

// The face spans x to x + w inclusive, so with x = 20, w = 10 the first level lies on columns 19
// and 31. The left column must follow the bottom run: both cover the lower left corner, which ends
// up light.
void Bevel(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h, std::int16_t light, std::int16_t dark,
           std::int16_t levels) {
    std::uint8_t* const surface = Toolkit().drawSurface;
    for (int i = 1; i <= levels; ++i) {
        StoreRun(surface, x - i, x + w + i - 1, y - i, LowByte(light));        // top
        StoreRun(surface, x - i, x + w + i, y + h + i, LowByte(dark));         // bottom
        StoreColumn(surface, x - i, y - i, y + h + i, LowByte(light));         // left
        StoreColumn(surface, x + w + i, y - i, y + h + i - 1, LowByte(dark));  // right
    }
}

void FramedBox(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h, std::int16_t light, std::int16_t dark,
               std::int16_t fill, std::int16_t levels) {
    Bevel(x, y, w, h, light, dark, levels);
    FillBox(x, y, static_cast<std::int16_t>(x + w), static_cast<std::int16_t>(y + h), fill);
}

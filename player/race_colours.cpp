#include "race_colours.h"

#include <cstdio>

#include "map_view.h"
#include "vga_default_palette.h"

RgbColour RaceRgbColour(int owner) {
    const PaletteColour& entry = basePalette[raceColours[owner & (OWNER_NIBBLES - 1)]];
    return {VgaComponentTo8Bits(DacComponent(entry.red)), VgaComponentTo8Bits(DacComponent(entry.green)),
            VgaComponentTo8Bits(DacComponent(entry.blue))};
}

std::string HexColour(RgbColour colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return text;
}

bool WantsDarkInk(RgbColour colour) {
    // Rec. 709 luma weights on the 8-bit values: a rough brightness, enough
    // to pick between black and white.
    int luma = 2126 * colour.red + 7152 * colour.green + 722 * colour.blue;
    return luma > 10000 * 128;
}

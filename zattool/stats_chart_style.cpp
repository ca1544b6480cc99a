#include "stats_chart_style.h"

#include <cstdio>

#include "map_view.h"
#include "movie_format.h"
#include "vga_default_palette.h"

namespace {

// Every race's own rhythm, in pixels along the line. The solid line is
// drawn first, under all others, and every dashed line above it leaves
// gaps: where races share values, each still shows through the others.
// Each period fits the legend's 36-pixel sample.
constexpr const char* DASH_PATTERNS[RACE_COUNT + 1] = {
    "", "", "10 4", "4 4", "14 4 4 4", "2 3", "8 3 2 3", "16 6", "12 3 2 3 2 3", "3 6", "18 4 3 4", "8 8",
};

}  // namespace

ChartColour RaceChartColour(int race) {
    const PaletteColour& entry = basePalette[raceColours[race]];
    return {VgaComponentTo8Bits(entry.red & 63), VgaComponentTo8Bits(entry.green & 63),
            VgaComponentTo8Bits(entry.blue & 63)};
}

std::string HexColour(ChartColour colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return text;
}

const char* RaceDashPattern(int race) {
    return DASH_PATTERNS[race];
}

bool WantsDarkInk(ChartColour colour) {
    // Rec. 709 luma weights on the 8-bit values: a rough brightness, enough
    // to pick between black and white.
    int luma = 2126 * colour.red + 7152 * colour.green + 722 * colour.blue;
    return luma > 10000 * 128;
}

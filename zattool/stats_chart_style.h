// How the stats chart tells the races apart: each race's colour as the
// player shows it, a dash pattern of its own and the ink its number badge
// is written in. The chart is read on screen and in print, in colour and
// in grey, so colour alone never has to carry a race.
#pragma once

#include <cstdint>
#include <string>

struct ChartColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// Race 1 to RACE_COUNT: its palette entry, each 6-bit component widened to
// 8 bits exactly as the player's window shows it.
ChartColour RaceChartColour(int race);
// "#rrggbb".
std::string HexColour(ChartColour colour);
// The SVG stroke-dasharray of race 1 to RACE_COUNT; empty for the solid
// line of race 1.
const char* RaceDashPattern(int race);
// Whether text on this colour reads better in black than in white.
bool WantsDarkInk(ChartColour colour);

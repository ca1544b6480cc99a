// The races' colours as the player's window shows them, for what is drawn
// beside the player (zattool's stats chart, the web page's story): each
// 6-bit component of the race's palette entry widened to 8 bits by the
// window's own rule.
#pragma once

#include <cstdint>
#include <string>

struct RgbColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// The colour of an owner nibble, 0 to 15: races 1 to RACE_COUNT, and the
// grey of nobody and of the owners above them.
RgbColour RaceRgbColour(int owner);
// "#rrggbb".
std::string HexColour(RgbColour colour);
// Whether text on this colour reads better in black than in white.
bool WantsDarkInk(RgbColour colour);

// The star map in the left 261 columns of the screen and the side panel in
// the rest: minefields as circles, planets as dots or discs, ships as
// triangle markers, each in its owner's colour, numbers at close zoom, the
// race list and the turn counter; web minefields blink by palette cycling.
#pragma once

#include <cstdint>

#include "fonts.h"

// The view: centre and scale in quarter map units. The initial values are
// in whole map units; the main loop turns them into quarter units once.
extern std::int16_t ViewX;
extern std::int16_t ViewY;
extern std::uint16_t ViewScale;
constexpr std::int16_t INITIAL_VIEW_X = 2000;
constexpr std::int16_t INITIAL_VIEW_Y = 2000;
constexpr std::uint16_t INITIAL_VIEW_SCALE = 10;

// The map area and the pixel that the view centre falls on.
constexpr int MAP_LAST_COLUMN = 260;
constexpr int MAP_LAST_ROW = 199;
constexpr int MAP_CENTRE_COLUMN = 130;
constexpr int MAP_CENTRE_ROW = 100;

struct PaletteColour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};
constexpr int PLAYER_COLOURS = 32;
extern const PaletteColour basePalette[PLAYER_COLOURS];

// Palette index by owner nibble (0 to 15; 0 and 13 to 15 are grey).
constexpr int OWNER_NIBBLES = 16;
extern const std::uint16_t raceColours[OWNER_NIBBLES];

// Colours of the map and the panel.
constexpr std::uint8_t COLOUR_BACKGROUND = 0;
constexpr std::uint8_t COLOUR_PANEL_FACE = 1;
constexpr std::uint8_t COLOUR_GREY = 3;
constexpr std::uint8_t COLOUR_LIGHT_EDGE = 7;
constexpr std::uint8_t COLOUR_DARK_EDGE = 8;
constexpr std::uint8_t COLOUR_CYAN = 11;
constexpr std::uint8_t COLOUR_YELLOW = 14;

extern const BitmapSet shipMarkers;

struct ViewState {
    std::int16_t viewX = 0;
    std::int16_t viewY = 0;
    std::uint16_t viewScale = 0;
    std::uint16_t motionStep = 0;
    std::uint16_t targetTurn = 0;  // the turn shown: another turn must not be painted over this one
};
extern ViewState lastView;           // the view and turn for which the map area was last cleared
extern std::uint8_t blinkPhase;      // 0 or 16: the half of basePalette written next into 16..31
extern std::uint16_t lastBlinkTick;  // tick count at the last palette change

// Where an object at (x, y) (quarter units) falls on the screen.
struct ScreenPoint {
    std::int32_t column;
    std::int32_t row;
};
ScreenPoint MapToScreen(std::uint16_t x, std::uint16_t y, std::int16_t viewX, std::int16_t viewY,
                        std::uint16_t viewScale);

// The number the side panel's turn counter shows: the stepper's turn, and
// the one after it once the ships have arrived (the turn to come).
std::uint16_t TurnCounterNumber();

void LoadPalette();
void CyclePalette();
void DrawSidePanel();
void DrawMapView(std::int16_t viewX, std::int16_t viewY, std::uint16_t viewScale);

// Back to the values at program start.
void ResetMapView();

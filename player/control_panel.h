// The control panel on the right of the screen (buttons, pause toggle, turn
// and steps sliders), the two invisible areas over the map, and the main
// loop that draws the map, asks the event loop for a key code and acts on it.
#pragma once

#include <cstdint>

#include "controls.h"
#include "fonts.h"

// Codes of the controls that are worked with the mouse.
constexpr std::uint8_t KEY_MAP_WHEEL = 250;  // the wheel turned over the map: zoom
constexpr std::uint8_t KEY_MAP_DRAG = 251;   // right button held over the map
constexpr std::uint8_t KEY_MAP_CLICK = 252;  // left button pressed over the map
constexpr std::uint8_t KEY_STEPS = 253;      // steps slider moved
constexpr std::uint8_t KEY_TURN = 254;       // turn slider or its buttons changed targetTurn

// The zoom's limits, in quarter map units a pixel: '+' stops at 1, '-'
// zooms out only below MAX_ZOOM_OUT_SCALE, which leaves at most
// MAX_VIEW_SCALE.
constexpr std::uint16_t MAX_ZOOM_OUT_SCALE = 180;
constexpr std::uint16_t ZoomedOutScale(std::uint16_t scale) {
    return static_cast<std::uint16_t>(static_cast<std::uint16_t>(scale * 16) / 15 + 1);
}
constexpr std::uint16_t MAX_VIEW_SCALE = ZoomedOutScale(MAX_ZOOM_OUT_SCALE - 1);

constexpr int PANEL_ICON_COUNT = 18;
extern const BitmapSet panelIcons;

extern AreaHit mapHit;
extern std::uint8_t paused;         // nonzero: play is paused; the pause toggle's target
extern std::uint8_t playDirection;  // the play key, 'F' or 'R'
// Reverse play goes one turn back every motionSteps passes, as forward play
// takes a turn: the passes still to wait before the next step back.
extern std::uint16_t reversePassesLeft;

// The controls kept as initialised data, in list order at the tail of the panel.
extern Control stepsSlider;
extern Control turnUpButton;
extern Control turnDownButton;
extern Control turnSlider;
// The controls that BuildPanel creates and the player refers to by name.
extern Control* nameLabel;
extern Control* pauseToggle;
extern Control* mapDragArea;
extern Control* mapClickArea;
extern Control* mapWheelArea;

void BuildPanel();
// The main loop: StartMainLoop turns the view into quarter units and lets
// the first picture onto the screen; each pass draws, blinks, waits for one
// key code and acts on it, and returns true for Esc. RunPlayer runs passes
// until then; zattool runs them one by one to record what play shows.
void RunPlayer();
void StartMainLoop();
bool RunPlayerPass();
// One code of the key table: acts on it and returns true for Esc.
bool HandlePlayerKey(std::uint8_t code);

// Back to the values at program start: panel not built, play paused forward.
void ResetControlPanel();

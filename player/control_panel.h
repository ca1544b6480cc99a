// The control panel on the right of the screen (buttons, pause toggle, turn
// and steps sliders), the two invisible areas over the map, and the main
// loop that draws the map, asks the event loop for a key code and acts on it.
#pragma once

#include <cstdint>

#include "controls.h"
#include "fonts.h"
#include "turn_stepper.h"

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

constexpr std::uint16_t HELD_BUTTON = CF_SINK | CF_HOTKEY | CF_LEFT;  // repeats while held

// The panel of the run: play's state and the panel's controls.
struct ControlPanelState {
    AreaHit mapHit;
    std::uint8_t paused = 1;           // nonzero: play is paused; the pause toggle's target
    std::uint8_t playDirection = 'F';  // the play key, 'F' or 'R'
    // Reverse play goes one turn back every motionSteps passes, as forward
    // play takes a turn: the passes still to wait before the next step back.
    std::uint16_t reversePassesLeft = 0;

    // The controls kept as initialised data, in list order at the tail of
    // the panel. The sliders' targets are the stepper's: AimPanel sets them.
    Control stepsSlider = {
        .next = &turnUpButton,
        .hotkey = KEY_STEPS,
        .value = DEFAULT_MOTION_STEPS,
        .extent = 42,  // one pixel of track for two steps
        .limit = MAX_MOTION_STEPS,
        .x = 269,
        .y = 170,
        .flags = CF_LEFT,
        .kind = CK_HSLIDER,
    };
    Control turnUpButton = {
        .next = &turnDownButton,
        .data = const_cast<BitmapSet*>(&panelIcons),
        .target = &turnSlider,
        .hotkey = KEY_TURN,
        .value = 8,  // arrow up
        .x = 305,
        .y = 117,
        .flags = CF_LINKED | CF_STEP_DOWN | HELD_BUTTON,
        .kind = CK_BUTTON,
    };
    Control turnDownButton = {
        .next = &turnSlider,
        .data = const_cast<BitmapSet*>(&panelIcons),
        .target = &turnSlider,
        .hotkey = KEY_TURN,
        .value = 13,  // arrow down
        .x = 305,
        .y = 157,
        .flags = CF_LINKED | CF_STEP_UP | HELD_BUTTON,
        .kind = CK_BUTTON,
    };
    Control turnSlider = {
        .hotkey = KEY_TURN,
        .value = 0,
        .extent = 25,
        .limit = 255,  // set at start-up to the number of turns + 1
        .x = 306,
        .y = 127,
        .flags = CF_LEFT,
        .kind = CK_VSLIDER,
    };

    // The controls that BuildPanel creates and the player refers to by name.
    Control* nameLabel = nullptr;
    Control* pauseToggle = nullptr;
    Control* mapDragArea = nullptr;
    Control* mapClickArea = nullptr;
    Control* mapWheelArea = nullptr;
};
// The steps slider sets the stepper's motion steps, the turn slider its
// target turn.
void AimPanel(ControlPanelState& panel, TurnStepperState& stepper);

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

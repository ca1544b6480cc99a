// The toolkit's state for one run of a program on it: the surfaces, the
// controls' look and the control in hand, the font choice, the event loop's
// ticks and the mouse's ring. A program that runs the toolkit many times in
// one process (zattool's player, one a movie; the tests) makes a fresh value
// for each run and puts it in use; a fresh value is the toolkit as at
// program start.
#pragma once

#include <cstdint>

#include "controls.h"
#include "fonts.h"
#include "input.h"
#include "pc_services.h"

struct ToolkitState {
    // The screen.
    std::uint8_t* screenSurface = nullptr;  // the visible picture (the platform's VGA memory)
    std::uint8_t* drawSurface = nullptr;    // what the primitives write: the screen or the back buffer
    bool useBackBuffer = false;
    std::uint8_t toolkitStarted = 0;

    // The controls' look and the control state.
    std::uint8_t controlColours[4] = {7, 8, 1, 14};  // light edge, dark edge, face, content
    std::uint16_t bevelDepth = 2;
    std::uint16_t sliderThickness = 4;
    Control* currentControl = nullptr;
    ControlList activeList = nullptr;

    // The fonts in use for text and for the controls' captions.
    FontDesc currentFont = romFont;
    FontDesc controlFont = romFont;

    // The event loop: its intervals, its last looks and what came with the
    // code it returned last (event_loop.h tells each).
    std::uint16_t idleTicks = 0;
    std::uint16_t pollTicks = 0;
    std::uint16_t lastIdleTick = 0;
    std::uint16_t lastPollTick = 0;
    std::uint16_t holdStartTick = 0;  // when the buttons held now were pressed, or first seen held
    bool buttonsHeld = false;         // the last look took a press or found a button held
    std::int16_t wheelNotches = 0;    // notches the driver reported that the loop has not handed out
    std::int8_t wheelTurn = 0;        // the notch that came with the last code: -1 away, 1 towards the user
    bool defaultKeyReturned = false;  // the last code was the call's idle default

    // The mouse handler's ring of presses, the keyboard's scan code that
    // follows an extended key's 0, and the driver's handler before ours.
    std::uint16_t ringHead = 0;
    std::uint16_t ringTail = 0;
    std::uint16_t ringButtons[EVENT_RING_SLOTS] = {};
    std::uint16_t ringX[EVENT_RING_SLOTS] = {};
    std::uint16_t ringY[EVENT_RING_SLOTS] = {};
    std::uint8_t pendingScanCode = 0;
    MouseDriverHandler previousHandler = nullptr;
    std::uint16_t previousMask = 0;
};

// The state in use: the toolkit's routines read and write it and nothing
// else. UseToolkit puts the given one in use and returns the one before;
// the state must stay until another is put in use.
extern ToolkitState* toolkitInUse;
ToolkitState* UseToolkit(ToolkitState* state);
inline ToolkitState& Toolkit() {
    return *toolkitInUse;
}

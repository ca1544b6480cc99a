// The player played pass by pass by a program that hosts it (zattool's
// pictures): the settings a user makes before play, where play stands
// between two passes, and the parts of a pass that a host runs when it
// skips turns undrawn. A host reads and sets the player only through these.
#pragma once

#include <cstdint>

#include "pc_timing.h"

// The player's pace: one pass of its main loop per frame of the VGA's
// display, which the player waits for.
constexpr unsigned PLAYER_FRAMES_PER_SECOND = static_cast<unsigned>(VGA_FRAMES_PER_SECOND);

// The steps slider, and the stepper's number of motion steps, as a user
// leaves them before play (1 to MAX_MOTION_STEPS).
void SetHostedMotionSteps(std::uint16_t steps);

// The map view's centre and scale in quarter map units, as the main loop
// holds them once it has started.
void SetHostedView(std::int16_t x, std::int16_t y, std::uint16_t scale);

// The number of turns start-up counted: it counts from turnsRead 1, which
// leaves the turn slider's limit one above the number of turns.
std::uint16_t HostedTurnsCounted();

// Where play stands between two passes.
struct HostedPlay {
    std::uint16_t turn = 0;         // the stepper's turn
    std::uint16_t motionStep = 0;   // its motion step (motionSteps + 1 past the last)
    std::uint16_t motionSteps = 0;  // the steps of a turn's motion
    bool paused = true;
    std::uint8_t playKey = 0;   // the play direction's key, 'F' or 'R'
    std::uint16_t mapTurn = 0;  // the number the map's turn counter shows, drawn now
};
HostedPlay HostedPlayNow();

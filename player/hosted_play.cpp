/*
 * Gives a host plain access to the panel, stepper and view, storing its numbers without a range
 * check.
 */
#include "hosted_play.h"

#include "control_panel.h"
#include "map_view.h"
#include "player_state.h"
#include "turn_stepper.h"

void SetHostedMotionSteps(std::uint16_t steps) {
    Panel().stepsSlider.value = steps;
    Stepper().motionSteps = steps;
}

// Call it after StartMainLoop, which would otherwise multiply these values by 4.
void SetHostedView(std::int16_t x, std::int16_t y, std::uint16_t scale) {
    View().ViewX = x;
    View().ViewY = y;
    View().ViewScale = scale;
}

std::uint16_t HostedTurnsCounted() {
    return static_cast<std::uint16_t>(Panel().turnSlider.limit - 1);
}

HostedPlay HostedPlayNow() {
    HostedPlay play;
    play.turn = Stepper().targetTurn;
    play.motionStep = Stepper().motionStep;
    play.motionSteps = Stepper().motionSteps;
    play.paused = Panel().paused != 0;
    play.playKey = Panel().playDirection;
    play.mapTurn = TurnCounterNumber();
    return play;
}

#include "hosted_play.h"

#include "control_panel.h"
#include "map_view.h"
#include "turn_stepper.h"

void SetHostedMotionSteps(std::uint16_t steps) {
    stepsSlider.value = steps;
    motionSteps = steps;
}

void SetHostedView(std::int16_t x, std::int16_t y, std::uint16_t scale) {
    ViewX = x;
    ViewY = y;
    ViewScale = scale;
}

std::uint16_t HostedTurnsCounted() {
    return static_cast<std::uint16_t>(turnSlider.limit - 1);
}

HostedPlay HostedPlayNow() {
    HostedPlay play;
    play.turn = targetTurn;
    play.motionStep = motionStep;
    play.motionSteps = motionSteps;
    play.paused = paused != 0;
    play.playKey = playDirection;
    return play;
}

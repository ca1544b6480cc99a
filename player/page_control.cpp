#include "page_control.h"

#include "control_panel.h"
#include "controls.h"
#include "hosted_play.h"
#include "input.h"
#include "map_view.h"
#include "turn_stepper.h"

namespace {

// What waits for the next pass; NO_STEP asks for the ships arrived.
constexpr std::uint16_t NO_STEP = 0xFFFF;

struct PageRequests {
    bool jump = false;
    std::uint16_t jumpTurn = 0;
    std::uint16_t jumpStep = NO_STEP;
    bool steps = false;
    std::uint16_t stepsPerTurn = 0;
    bool view = false;
    std::int16_t viewX = 0;
    std::int16_t viewY = 0;
    std::uint16_t viewScale = 0;
    bool play = false;
    bool playing = false;
    bool end = false;
};

PageHooks hooks;
PageRequests waiting;
PageView shown;
bool viewShown = false;
bool pictureChanged = false;  // by a request carried out in this pass

void WakeMainLoop() {
    if (hooks.typeKey != nullptr) hooks.typeKey(KEY_PAGE_REQUEST);
}

void SetPaused(bool pause) {
    if ((paused != 0) != pause) ActivateControl(pauseToggle, 0, 0);
}

// The slider's jump, then the stepper's arrival at the turn it stands at:
// the motion into the turn counts as done and its planets are shown.
void ArriveAt(std::uint16_t turn) {
    if (turn != turnsRead) {
        StepTo(turnsRead);  // a motion under way ends first: the next call reads, not steps
        StepTo(turn);
    }
    StepTo(turn);
}

// As forward play reaches the moment: the turn before with its motion run
// out, then the turn read as play's next one, its motion at the step.
void JumpTo(std::uint16_t turn, std::uint16_t step) {
    SetPaused(true);
    std::uint16_t turns = CurrentPageView().turns;
    if (turn < 1) turn = 1;
    if (turn > turns) turn = turns;
    if (turn == 0) return;  // a movie without turns
    if (step >= motionSteps) {
        ArriveAt(turn);
    } else if (turn == 1) {
        StepTo(TURN_FIRST);
    } else {
        StepToMotionEnd(static_cast<std::uint16_t>(turn - 1));
        StepTo(turn);
        motionStep = step;
    }
}

void SetSteps(std::uint16_t steps) {
    if (steps < 1) steps = 1;
    if (steps > MAX_MOTION_STEPS) steps = MAX_MOTION_STEPS;
    SetHostedMotionSteps(steps);
    DrawControl(&stepsSlider, false);
}

void SetView(std::int16_t x, std::int16_t y, std::uint16_t scale) {
    if (scale < 1) scale = 1;
    if (scale > MAX_VIEW_SCALE) scale = MAX_VIEW_SCALE;
    SetHostedView(x, y, scale);
}

}  // namespace

void SetPageHooks(const PageHooks& given) {
    hooks = given;
}

void RequestPageJump(std::uint16_t turn) {
    RequestPageJumpStep(turn, NO_STEP);
}

void RequestPageJumpStep(std::uint16_t turn, std::uint16_t step) {
    waiting.jump = true;
    waiting.jumpTurn = turn;
    waiting.jumpStep = step;
    waiting.play = false;  // a jump pauses
    WakeMainLoop();
}

void RequestPageSteps(std::uint16_t steps) {
    waiting.steps = true;
    waiting.stepsPerTurn = steps;
    WakeMainLoop();
}

void RequestPageView(std::int16_t x, std::int16_t y, std::uint16_t scale) {
    waiting.view = true;
    waiting.viewX = x;
    waiting.viewY = y;
    waiting.viewScale = scale;
    WakeMainLoop();
}

void RequestPagePlay(bool playing) {
    waiting.play = true;
    waiting.playing = playing;
    WakeMainLoop();
}

void RequestPageEnd() {
    waiting.end = true;
    WakeMainLoop();
}

void RequestPageWake() {
    WakeMainLoop();
}

bool ApplyPageRequests() {
    PageRequests now = waiting;
    waiting = PageRequests();
    if (now.end) return true;
    pictureChanged = now.jump || now.play || now.steps || now.view;
    // The steps first: a jump's moment counts in them.
    if (now.steps) SetSteps(now.stepsPerTurn);
    if (now.view) SetView(now.viewX, now.viewY, now.viewScale);
    if (now.jump) JumpTo(now.jumpTurn, now.jumpStep);
    if (now.play) {
        if (now.playing) playDirection = 'F';
        SetPaused(!now.playing);
    }
    return false;
}

PageView CurrentPageView() {
    PageView view;
    // Start-up leaves the slider's limit one above the number of turns.
    view.turns = static_cast<std::uint16_t>(turnSlider.limit > 0 ? turnSlider.limit - 1 : 0);
    view.turn = targetTurn > view.turns ? view.turns : targetTurn;
    view.paused = paused != 0;
    view.step = motionStep < motionSteps ? motionStep : motionSteps;
    view.steps = motionSteps;
    view.mapTurn = TurnCounterNumber();
    view.viewX = ViewX;
    view.viewY = ViewY;
    view.viewScale = ViewScale;
    return view;
}

void ShowPageView() {
    if (pictureChanged) {
        // The map went into the back buffer; without input that hits a
        // control nothing else would put it on the screen.
        MouseHide();
        MouseShow();
        pictureChanged = false;
    }
    if (hooks.showView == nullptr) return;
    PageView view = CurrentPageView();
    PageView compared = view;
    if (!view.paused) compared.step = shown.step;
    if (viewShown && compared == shown) return;
    shown = view;
    viewShown = true;
    hooks.showView(view);
}

void ResetPageControl() {
    waiting = PageRequests();
    shown = PageView();
    viewShown = false;
    pictureChanged = false;
}

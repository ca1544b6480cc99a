#include "page_control.h"

#include "control_panel.h"
#include "controls.h"
#include "hosted_play.h"
#include "input.h"
#include "map_view.h"
#include "player_state.h"
#include "turn_stepper.h"

namespace {

PageRequests waiting;  // see PageControlState

void WakeMainLoop() {
    if (playerRunInUse == nullptr) return;  // a run's start takes them
    if (Page().telling) return;             // the pass goes on at once (ShowPageView)
    if (Page().hooks.typeKey != nullptr) Page().hooks.typeKey(KEY_PAGE_REQUEST);
}

void SetPaused(bool pause) {
    if ((Panel().paused != 0) != pause) ActivateControl(Panel().pauseToggle, 0, 0);
}

// The slider's jump, then the stepper's arrival at the turn it stands at:
// the motion into the turn counts as done and its planets are shown.
void ArriveAt(std::uint16_t turn) {
    if (turn != Stepper().turnsRead) {
        StepTo(Stepper().turnsRead);  // a motion under way ends first: the next call reads, not steps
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
    if (step >= Stepper().motionSteps) {
        ArriveAt(turn);
    } else if (turn == 1) {
        StepTo(TURN_FIRST);
    } else {
        StepToMotionEnd(static_cast<std::uint16_t>(turn - 1));
        StepTo(turn);
        Stepper().motionStep = step;
    }
}

void SetSteps(std::uint16_t steps) {
    if (steps < 1) steps = 1;
    if (steps > MAX_MOTION_STEPS) steps = MAX_MOTION_STEPS;
    SetHostedMotionSteps(steps);
    DrawControl(&Panel().stepsSlider, false);
}

void SetView(std::int16_t x, std::int16_t y, std::uint16_t scale) {
    if (scale < 1) scale = 1;
    if (scale > MAX_VIEW_SCALE) scale = MAX_VIEW_SCALE;
    SetHostedView(x, y, scale);
}

}  // namespace

void SetPageHooks(const PageHooks& given) {
    Page().hooks = given;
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

bool PageRequestWaits() {
    const PageRequests& w = waiting;
    return w.jump || w.steps || w.view || w.play || w.end;
}

void DropPageRequests() {
    waiting = PageRequests();
}

bool ApplyPageRequests() {
    PageRequests now = waiting;
    waiting = PageRequests();
    if (now.end) return true;
    Page().pictureChanged = now.jump || now.play || now.steps || now.view;
    // The steps first: a jump's moment counts in them.
    if (now.steps) SetSteps(now.stepsPerTurn);
    if (now.view) SetView(now.viewX, now.viewY, now.viewScale);
    if (now.jump) JumpTo(now.jumpTurn, now.jumpStep);
    if (now.play) {
        if (now.playing) Panel().playDirection = 'F';
        SetPaused(!now.playing);
    }
    return false;
}

PageView CurrentPageView() {
    PageView view;
    // Start-up leaves the slider's limit one above the number of turns.
    view.turns = static_cast<std::uint16_t>(Panel().turnSlider.limit > 0 ? Panel().turnSlider.limit - 1 : 0);
    view.turn = Stepper().targetTurn > view.turns ? view.turns : Stepper().targetTurn;
    view.paused = Panel().paused != 0;
    view.step = Stepper().motionStep < Stepper().motionSteps ? Stepper().motionStep : Stepper().motionSteps;
    view.steps = Stepper().motionSteps;
    view.mapTurn = TurnCounterNumber();
    view.viewX = View().ViewX;
    view.viewY = View().ViewY;
    view.viewScale = View().ViewScale;
    return view;
}

bool ShowPageView() {
    // The map went into the back buffer; without input that hits a control
    // nothing else would put it on the screen. Nor would it the first
    // pass's map before the event loop's first poll has slept, a second or
    // two when the player was quiet: with the first view the page shows
    // its picture too.
    bool firstView = Page().hooks.showView != nullptr && !Page().viewShown;
    if (Page().pictureChanged || firstView) {
        MouseHide();
        MouseShow();
        Page().pictureChanged = false;
    }
    if (Page().hooks.showView == nullptr) return false;
    PageView view = CurrentPageView();
    PageView compared = view;
    if (!view.paused) compared.step = Page().shown.step;
    if (Page().viewShown && compared == Page().shown) return false;
    Page().shown = view;
    Page().viewShown = true;
    Page().telling = true;
    Page().hooks.showView(view);
    Page().telling = false;
    return PageRequestWaits();
}

#include "page_control.h"

#include "control_panel.h"
#include "controls.h"
#include "input.h"
#include "player_state.h"
#include "turn_stepper.h"

namespace {

void WakeMainLoop() {
    if (Page().hooks.typeKey != nullptr) Page().hooks.typeKey(KEY_PAGE_REQUEST);
}

void SetPaused(bool pause) {
    if ((Panel().paused != 0) != pause) ActivateControl(Panel().pauseToggle, 0, 0);
}

// The slider's jump, then the stepper's arrival at the turn it stands at:
// the motion into the turn counts as done and its planets are shown.
void JumpTo(std::uint16_t turn) {
    SetPaused(true);
    std::uint16_t turns = CurrentPageView().turns;
    if (turn < 1) turn = 1;
    if (turn > turns) turn = turns;
    if (turn == 0) return;  // a movie without turns
    if (turn != Stepper().turnsRead) {
        StepTo(Stepper().turnsRead);  // a motion under way ends first: the next call reads, not steps
        StepTo(turn);
    }
    StepTo(turn);
}

}  // namespace

void SetPageHooks(const PageHooks& given) {
    Page().hooks = given;
}

void RequestPageJump(std::uint16_t turn) {
    Page().waiting.jump = true;
    Page().waiting.jumpTurn = turn;
    Page().waiting.play = false;  // a jump pauses
    WakeMainLoop();
}

void RequestPagePlay(bool playing) {
    Page().waiting.play = true;
    Page().waiting.playing = playing;
    WakeMainLoop();
}

void RequestPageEnd() {
    Page().waiting.end = true;
    WakeMainLoop();
}

bool ApplyPageRequests() {
    PageRequests now = Page().waiting;
    Page().waiting = PageRequests();
    if (now.end) return true;
    Page().pictureChanged = now.jump || now.play;
    if (now.jump) JumpTo(now.jumpTurn);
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
    return view;
}

void ShowPageView() {
    if (Page().pictureChanged) {
        // The map went into the back buffer; without input that hits a
        // control nothing else would put it on the screen.
        MouseHide();
        MouseShow();
        Page().pictureChanged = false;
    }
    if (Page().hooks.showView == nullptr) return;
    PageView view = CurrentPageView();
    if (Page().viewShown && view == Page().shown) return;
    Page().shown = view;
    Page().viewShown = true;
    Page().hooks.showView(view);
}

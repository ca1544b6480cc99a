#include "page_control.h"

#include "control_panel.h"
#include "controls.h"
#include "input.h"
#include "turn_stepper.h"

namespace {

struct PageRequests {
    bool jump = false;
    std::uint16_t jumpTurn = 0;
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
void JumpTo(std::uint16_t turn) {
    SetPaused(true);
    std::uint16_t turns = CurrentPageView().turns;
    if (turn < 1) turn = 1;
    if (turn > turns) turn = turns;
    if (turn == 0) return;  // a movie without turns
    if (turn != turnsRead) {
        StepTo(turnsRead);  // a motion under way ends first: the next call reads, not steps
        StepTo(turn);
    }
    StepTo(turn);
}

}  // namespace

void SetPageHooks(const PageHooks& given) {
    hooks = given;
}

void RequestPageJump(std::uint16_t turn) {
    waiting.jump = true;
    waiting.jumpTurn = turn;
    waiting.play = false;  // a jump pauses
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

bool ApplyPageRequests() {
    PageRequests now = waiting;
    waiting = PageRequests();
    if (now.end) return true;
    pictureChanged = now.jump || now.play;
    if (now.jump) JumpTo(now.jumpTurn);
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
    return view;
}

void ShowPageView() {
    // The map went into the back buffer; without input that hits a control
    // nothing else would put it on the screen. Nor would it the first
    // pass's map before the event loop's first poll has slept, a second or
    // two when the player was quiet: with the first view the page shows
    // its picture too.
    bool firstView = hooks.showView != nullptr && !viewShown;
    if (pictureChanged || firstView) {
        MouseHide();
        MouseShow();
        pictureChanged = false;
    }
    if (hooks.showView == nullptr) return;
    PageView view = CurrentPageView();
    if (viewShown && view == shown) return;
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

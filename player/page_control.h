// The page around the player in the browser: what it shows of the player
// (the turn, the movie's turn count, play or pause) and what it asks of it
// (a jump to a turn, play, pause, the end). The page asks between two of
// the player's passes: a request waits here, a key code wakes the main
// loop, and the next pass carries it out before it draws. A newer request
// of a kind replaces the one still waiting.
#pragma once

#include <cstdint>

// The key code that wakes the main loop for a request of the page; the
// loop does nothing more with it than with any key without an action.
constexpr std::uint8_t KEY_PAGE_REQUEST = 249;

struct PageView {
    std::uint16_t turn = 0;   // the stepper's turn (targetTurn), 1 to turns
    std::uint16_t turns = 0;  // the movie's whole turns
    bool paused = true;
};

inline bool operator==(const PageView& a, const PageView& b) {
    return a.turn == b.turn && a.turns == b.turns && a.paused == b.paused;
}

struct PageHooks {
    void (*typeKey)(std::uint8_t code) = nullptr;      // wakes the main loop
    void (*showView)(const PageView& view) = nullptr;  // the view changed
};
void SetPageHooks(const PageHooks& hooks);

struct PageRequests {
    bool jump = false;
    std::uint16_t jumpTurn = 0;
    bool play = false;
    bool playing = false;
    bool end = false;
};

// The page's side of the run: its hooks, the requests waiting for the next
// pass, and what the page was last told.
struct PageControlState {
    PageHooks hooks;
    PageRequests waiting;
    PageView shown;
    bool viewShown = false;
    bool pictureChanged = false;  // by a request carried out in this pass
};

// The turn, paused, with the ships arrived at their places of that turn and
// its planets shown, as the turn slider's jump leaves them once its motion
// is over. 0 and turns beyond the last are the first and the last turn.
void RequestPageJump(std::uint16_t turn);
void RequestPagePlay(bool playing);  // playing: forward
void RequestPageEnd();               // as Esc

// The main loop's part, at the start of each pass: carries out what waits,
// and returns true when the page asked for the end.
bool ApplyPageRequests();
// Once a pass, after the map is drawn and before the player waits for
// input: puts a picture that a request changed on the screen, and tells the
// page when what it shows has changed.
void ShowPageView();
PageView CurrentPageView();

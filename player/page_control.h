// The page around the player in the browser: what it shows of the player
// (the turn, the moment of the motion into it, the steps per turn, the map
// view, the movie's turn count, play or pause) and what it asks of it (a
// jump to a turn or to a moment of its motion, the steps per turn, the
// view, play, pause, the end). The page asks between two of the player's
// passes: a request waits here, a key code wakes the main loop, and the
// next pass carries it out before it draws. A newer request of a kind
// replaces the one still waiting.
#pragma once

#include <cstdint>

// The key code that wakes the main loop for a request of the page; the
// loop does nothing more with it than with any key without an action.
constexpr std::uint8_t KEY_PAGE_REQUEST = 249;

struct PageView {
    std::uint16_t turn = 0;   // the stepper's turn (targetTurn), 1 to turns
    std::uint16_t turns = 0;  // the movie's whole turns
    bool paused = true;
    std::uint16_t step = 0;     // the moment of the motion into the turn, 0 to steps (arrived)
    std::uint16_t steps = 0;    // the steps per turn (motionSteps)
    std::uint16_t mapTurn = 0;  // the number the map's turn counter shows
    std::int16_t viewX = 0;     // the view's centre and scale in quarter map units
    std::int16_t viewY = 0;
    std::uint16_t viewScale = 0;
};

inline bool operator==(const PageView& a, const PageView& b) {
    return a.turn == b.turn && a.turns == b.turns && a.paused == b.paused && a.step == b.step && a.steps == b.steps &&
           a.mapTurn == b.mapTurn && a.viewX == b.viewX && a.viewY == b.viewY && a.viewScale == b.viewScale;
}

struct PageHooks {
    void (*typeKey)(std::uint8_t code) = nullptr;      // wakes the main loop
    void (*showView)(const PageView& view) = nullptr;  // the view changed
};
void SetPageHooks(const PageHooks& hooks);

// A jump's moment that asks for the ships arrived.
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

// The page's side of the run: its hooks and what the page was last told.
// The requests waiting are not the run's: the page may ask before the
// player has started (a link's first picture), so they wait in one place
// of the page until a run's main loop takes them; a run that ends drops
// those still waiting.
struct PageControlState {
    PageHooks hooks;
    PageView shown;
    bool viewShown = false;
    bool pictureChanged = false;  // by a request carried out in this pass
    bool telling = false;         // the page is being told of the view (inside hooks.showView)
};

// The turn, paused, with the ships arrived at their places of that turn and
// its planets shown, as the turn slider's jump leaves them once its motion
// is over. 0 and turns beyond the last are the first and the last turn.
void RequestPageJump(std::uint16_t turn);
// The turn, paused, at a moment of the motion into it, as forward play
// shows it there: the ships `step` of the steps on their way from the turn
// before (the planets still those of the turn before); at the last step
// (or beyond it) as RequestPageJump leaves it. The first turn has no
// motion into it: below the last step it is the first turn as start-up and
// 'B' leave it. Steps given with it are set first.
void RequestPageJumpStep(std::uint16_t turn, std::uint16_t step);
// The steps per turn, as the steps slider sets them, 1 to MAX_MOTION_STEPS
// (values beyond are the nearest of these).
void RequestPageSteps(std::uint16_t steps);
// The view's centre and scale in quarter map units, as the map's clicks,
// drags and zoom leave them; the scale within the zoom's limits, 1 to
// MAX_VIEW_SCALE.
void RequestPageView(std::int16_t x, std::int16_t y, std::uint16_t scale);
void RequestPagePlay(bool playing);  // playing: forward
void RequestPageEnd();               // as Esc
// Only wakes the main loop, as a key without an action: at the revision
// screen, which any key leaves, the player goes on.
void RequestPageWake();

// Whether a request waits for the main loop's next pass: one made before
// the program started asks for the first picture itself.
bool PageRequestWaits();
// The requests still waiting, dropped when the run that was to carry them
// out ends.
void DropPageRequests();

// The main loop's part, at the start of each pass: carries out what waits,
// and returns true when the page asked for the end.
bool ApplyPageRequests();
// Once a pass, after the map is drawn and before the player waits for
// input: puts a picture that a request changed on the screen, and tells the
// page when what it shows has changed. While play runs, the moment of the
// motion alone, which changes on every pass, is no change for the page.
// The page may answer what it is told with a request (the map centred on
// an object once its turn shows): true when one waits then, for the next
// pass to carry out at once, without waiting for input. No key wakes the
// loop for it: in the browser a key typed from inside the page's call
// reached the player only once something else woke it.
bool ShowPageView();
PageView CurrentPageView();

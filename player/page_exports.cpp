// What the web page around zatplay calls in it, by these names (the link
// exports them): requests to the player, the whole turns of a movie
// before the player opens it, and the number of them for a movie that is
// still arriving. Numbers out of a request's range are the nearest in it.
#include <cstdint>
#include <limits>

#include "page_control.h"
#include "player_start.h"
#include "turn_stepper.h"
#include "whole_turns.h"

namespace {
constexpr int WORD_MAX = std::numeric_limits<std::uint16_t>::max();
std::uint16_t Word(int value, int most) {
    return static_cast<std::uint16_t>(value < 0 ? 0 : value > most ? most : value);
}
std::int16_t SignedWord(int value) {
    constexpr int least = std::numeric_limits<std::int16_t>::min();
    constexpr int most = std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(value < least ? least : value > most ? most : value);
}
}  // namespace

extern "C" {

// The turn with the ships arrived.
void ZatPageJump(int turn) {
    RequestPageJump(Word(turn, PLAYER_TURNS_COUNTED));
}

// The turn at the moment `step` of its motion (0 to the steps per turn).
void ZatPageJumpStep(int turn, int step) {
    RequestPageJumpStep(Word(turn, PLAYER_TURNS_COUNTED), Word(step, NO_STEP - 1));
}

void ZatPageSteps(int steps) {
    RequestPageSteps(Word(steps, WORD_MAX));
}

// The view's centre and scale in quarter map units (zattool's --view).
void ZatPageView(int x, int y, int scale) {
    RequestPageView(SignedWord(x), SignedWord(y), Word(scale, WORD_MAX));
}

void ZatPagePlay(int playing) {
    RequestPagePlay(playing != 0);
}

void ZatPageEnd() {
    RequestPageEnd();
}

void ZatPageWake() {
    RequestPageWake();
}

// Before the player starts: the movie's whole turns, for a movie that is
// still arriving (its reads past the bytes there wait for more).
void ZatPageKnowTurns(int turns) {
    SetKnownTurnCount(Word(turns, PLAYER_TURNS_COUNTED));
}

// result gets the whole turns, the bytes they end at, and 1 when nothing follows them.
void ZatFindWholeTurns(const std::uint8_t* bytes, std::uint32_t size, std::uint32_t* result) {
    WholeTurns found = FindWholeTurns(bytes, size);
    result[0] = found.turns;
    result[1] = found.end;
    result[2] = found.whole ? 1 : 0;
}
}

// What the web page around zatplay calls in it, by these names (the link
// exports them): requests to the player, the whole turns of a movie
// before the player opens it, and the number of them for a movie that is
// still arriving. Numbers out of a request's range are the nearest in it.
#include <cstdint>

#include "page_control.h"
#include "player_start.h"
#include "whole_turns.h"

namespace {
std::uint16_t Word(int value, int most) {
    return static_cast<std::uint16_t>(value < 0 ? 0 : value > most ? most : value);
}
std::int16_t SignedWord(int value) {
    return static_cast<std::int16_t>(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}
}  // namespace

extern "C" {

// The turn with the ships arrived.
void ZatPageJump(int turn) {
    RequestPageJump(Word(turn, 65533));
}

// The turn at the moment `step` of its motion (0 to the steps per turn).
void ZatPageJumpStep(int turn, int step) {
    RequestPageJumpStep(Word(turn, 65533), Word(step, 65534));
}

void ZatPageSteps(int steps) {
    RequestPageSteps(Word(steps, 65535));
}

// The view's centre and scale in quarter map units (zattool's --view).
void ZatPageView(int x, int y, int scale) {
    RequestPageView(SignedWord(x), SignedWord(y), Word(scale, 65535));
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
    SetKnownTurnCount(Word(turns, 65533));
}

// result gets the whole turns, the bytes they end at, and 1 when nothing follows them.
void ZatFindWholeTurns(const std::uint8_t* bytes, std::uint32_t size, std::uint32_t* result) {
    WholeTurns found = FindWholeTurns(bytes, size);
    result[0] = found.turns;
    result[1] = found.end;
    result[2] = found.whole ? 1 : 0;
}
}

// What the web page around zatplay calls in it, by these names (the link
// exports them): requests to the player, the whole turns of a movie
// before the player opens it, and the number of them for a movie that is
// still arriving.
#include <cstdint>

#include "page_control.h"
#include "player_start.h"
#include "whole_turns.h"

extern "C" {

void ZatPageJump(int turn) {
    RequestPageJump(static_cast<std::uint16_t>(turn < 0 ? 0 : turn > 65533 ? 65533 : turn));
}

void ZatPagePlay(int playing) {
    RequestPagePlay(playing != 0);
}

void ZatPageEnd() {
    RequestPageEnd();
}

// Before the player starts: the movie's whole turns, for a movie that is
// still arriving (its reads past the bytes there wait for more).
void ZatPageKnowTurns(int turns) {
    SetKnownTurnCount(static_cast<std::uint16_t>(turns < 0 ? 0 : turns > 65533 ? 65533 : turns));
}

// result gets the whole turns, the bytes they end at, and 1 when nothing follows them.
void ZatFindWholeTurns(const std::uint8_t* bytes, std::uint32_t size, std::uint32_t* result) {
    WholeTurns found = FindWholeTurns(bytes, size);
    result[0] = found.turns;
    result[1] = found.end;
    result[2] = found.whole ? 1 : 0;
}
}

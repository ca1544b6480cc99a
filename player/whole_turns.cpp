/*
 * Runs the movie decoder over bytes in memory with a sink that ignores what it is handed, so that
 * just the decoder's own turn count and turn position are left to read.
 */
#include "whole_turns.h"

#include "movie_decoder.h"

namespace {
struct TurnCounter {
    void Planet(unsigned, std::uint8_t) {}
    void Ship(unsigned, unsigned, const ShipSlot&) {}
    void Minefield(unsigned, const MinefieldSlot&) {}
    void MinefieldResize(unsigned, std::uint16_t) {}
    bool EndOfTurn() { return true; }
};
}  // namespace

WholeTurns FindWholeTurns(const std::uint8_t* bytes, std::size_t size) {
    WholeTurns found;
    found.end = static_cast<std::uint32_t>(size);
    if (size < MOVIE_PROLOGUE_SIZE) return found;
    MovieDecoder decoder;
    StartMovieDecoder(decoder, bytes, size, MOVIE_PLAYER_RULES);
    TurnCounter counter;
    MovieDecodeResult result = DecodeMovie(decoder, counter);
    found.turns = decoder.turns;
    found.whole = result == MOVIE_DECODE_ENDED && !decoder.turnPending;
    // An unfinished or unreadable turn is dropped by moving end back to where it began.
    if (!found.whole) found.end = decoder.turnStart;
    return found;
}

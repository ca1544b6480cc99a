// One turn of the movie, built in memory by the change passes and then
// appended to the movie with a single write, so that a movie never holds
// half a turn.
#pragma once

#include <cstddef>
#include <cstdint>

#include "movie_format.h"

struct TurnBuffer {
    std::uint8_t bytes[MAX_TURN_SIZE];  // every object changed is exactly this much
    std::size_t length = 0;
};

inline void AppendByte(TurnBuffer& turn, std::uint8_t value) {
    turn.bytes[turn.length++] = value;
}

inline void AppendWord(TurnBuffer& turn, std::uint16_t value) {
    StoreWord(turn.bytes + turn.length, value);
    turn.length += 2;
}

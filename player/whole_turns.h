// How much of a movie the player can play: its whole turns. A movie whose
// last turn was cut off (a copy that stopped part way, a recorder run that
// never ended its turn) plays up to the end of its last whole turn, as
// zattool salvage keeps it.
#pragma once

#include <cstddef>
#include <cstdint>

struct WholeTurns {
    std::uint32_t turns = 0;  // whole turns
    std::uint32_t end = 0;    // the bytes up to the end of the last of them
    bool whole = true;        // nothing follows them
};

// A movie shorter than its prologue is taken as whole: the player's own
// start-up tells what is wrong with it.
WholeTurns FindWholeTurns(const std::uint8_t* bytes, std::size_t size);

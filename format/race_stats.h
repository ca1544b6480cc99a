// Each race's holdings after a turn, counted from the movie's objects:
// what zattool stats prints and charts and the web page's story shows. Mine units are what the movie can tell of
// them: a minefield's radius is the square root of its units, so a field
// counts radius x radius.
#pragma once

#include <cstdint>

#include "movie_history.h"

struct RaceHoldings {
    int planets = 0;
    int starbases = 0;
    int ships = 0;
    int minefields = 0;
    std::int64_t mineUnits = 0;
};

// Entries 1 to RACE_COUNT; owners above RACE_COUNT are not counted.
struct TurnHoldings {
    std::uint32_t turn = 0;
    RaceHoldings races[RACE_COUNT + 1];
};

TurnHoldings CountHoldings(std::uint32_t turn, const MovieObjects& objects);

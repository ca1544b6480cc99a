#include "stats_chart_style.h"

#include "movie_format.h"

namespace {

// Every race's own rhythm, in pixels along the line. The solid line is
// drawn first, under all others, and every dashed line above it leaves
// gaps: where races share values, each still shows through the others.
// Each period fits the legend's 36-pixel sample.
constexpr const char* DASH_PATTERNS[RACE_COUNT + 1] = {
    "", "", "10 4", "4 4", "14 4 4 4", "2 3", "8 3 2 3", "16 6", "12 3 2 3 2 3", "3 6", "18 4 3 4", "8 8",
};

}  // namespace

const char* RaceDashPattern(int race) {
    return DASH_PATTERNS[race];
}

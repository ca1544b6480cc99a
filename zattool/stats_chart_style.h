// How the stats chart tells the races apart: each race's colour as the
// player shows it (race_colours.h), a dash pattern of its own and the ink
// its number badge is written in. The chart is read on screen and in print,
// in colour and in grey, so colour alone never has to carry a race.
#pragma once

#include "race_colours.h"

// The SVG stroke-dasharray of race 1 to RACE_COUNT; empty for the solid
// line of race 1.
const char* RaceDashPattern(int race);

// Small movies with something of every kind in the first view.
#pragma once

#include "movie_writer.h"

// Three turns around the map centre (2000, 2000): eleven owned planets, two
// starbases, unowned planets, eleven ships that move, minefields of three
// owners (one a web minefield); race 1's label is longer than the seven
// characters shown.
MovieWriter ThreeTurnsAroundTheCentre();
// Eight turns around the map centre where something in the first view
// changes every turn: planets change hands and gain a starbase, ships move
// along both axes or one, one changes hands, one appears, one vanishes, one
// makes a far move; a web minefield blinks and a minefield grows.
MovieWriter EightTurnsOfChange();

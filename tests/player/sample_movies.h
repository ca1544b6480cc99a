// Small movies with something of every kind in the first view.
#pragma once

#include "movie_writer.h"

// Three turns around the map centre (2000, 2000): eleven owned planets, two
// starbases, unowned planets, eleven ships that move, minefields of three
// owners (one a web minefield); race 1's label is longer than the seven
// characters shown.
MovieWriter ThreeTurnsAroundTheCentre();

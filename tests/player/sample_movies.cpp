/*
 * Builds two movies in memory by feeding a MovieWriter one turn at a time. Planet positions come
 * first, then the opening owners, ships and minefields, and EndTurn closes each turn before the
 * next one's changes are added. Later turns give only what differs from the turn before. The
 * positions come from fixed formulas, so each run yields the same movie and pictures of it can be
 * compared with stored ones.
 */
#include "sample_movies.h"

namespace {
// Ships stand in a diagonal row and all drift the same way, 40 right and 30 towards smaller y each
// turn. Ship 1 is at (1220, 1390) in turn 1 and at (1260, 1360) in turn 2.
std::uint16_t ShipX(int ship, int turn) {
    return static_cast<std::uint16_t>(1000 + 180 * ship + 40 * turn);
}
std::uint16_t ShipY(int ship, int turn) {
    return static_cast<std::uint16_t>(1300 + 120 * ship - 30 * turn);
}
}  // namespace

MovieWriter ThreeTurnsAroundTheCentre() {
    MovieWriter movie;
    // The remainders keep both coordinates within 500 to 3499; object 1 gets (2419, 3229).
    for (int i = 1; i <= OBJECT_COUNT; ++i) {  // scattered over the map, most of it outside the first view
        movie.PlanetAt(i, static_cast<std::uint16_t>(500 + (i * 7919) % 3000),
                       static_cast<std::uint16_t>(500 + (i * 104729) % 3000));
    }
    // Gives the first fourteen a second position, so this loop must follow the scatter. Planet 1
    // moves to (1379, 1813).
    for (int i = 1; i <= 14; ++i) {  // the owned ones within it
        movie.PlanetAt(i, static_cast<std::uint16_t>(1000 + (i * 379) % 2400),
                       static_cast<std::uint16_t>(1200 + (i * 613) % 1600));
    }
    movie.RaceLabel(1, "AURELIAN EMP").RaceLabel(2, "BOREAL").RaceLabel(11, "KESTRAL");
    // The starbase flag shares a byte with the owner: planet 12 belongs to race 1 and planet 13 to
    // race 4. Planet 14 has no owner until turn 2.
    movie.Planets({{1, 1},
                   {2, 2},
                   {3, 3},
                   {4, 4},
                   {5, 5},
                   {6, 6},
                   {7, 7},
                   {8, 8},
                   {9, 9},
                   {10, 10},
                   {11, 11},
                   {12, 1 | PLANET_STARBASE},
                   {13, 4 | PLANET_STARBASE}});
    movie.Ships({ShipAppears(1, 1, ShipX(1, 1), ShipY(1, 1)), ShipAppears(2, 2, ShipX(2, 1), ShipY(2, 1)),
                 ShipAppears(3, 3, ShipX(3, 1), ShipY(3, 1)), ShipAppears(4, 4, ShipX(4, 1), ShipY(4, 1)),
                 ShipAppears(5, 5, ShipX(5, 1), ShipY(5, 1)), ShipAppears(6, 6, ShipX(6, 1), ShipY(6, 1)),
                 ShipAppears(7, 7, ShipX(7, 1), ShipY(7, 1)), ShipAppears(8, 8, ShipX(8, 1), ShipY(8, 1)),
                 ShipAppears(9, 9, ShipX(9, 1), ShipY(9, 1)), ShipAppears(10, 10, ShipX(10, 1), ShipY(10, 1)),
                 ShipAppears(11, 11, ShipX(11, 1), ShipY(11, 1))});
    movie.Minefields({{1, MinefieldSlot{1500, 1500, 120, 2}},
                      {2, MinefieldSlot{2600, 2300, 80, 4 | MINEFIELD_WEB}},
                      {3, MinefieldSlot{2000, 2700, 50, 6}}});
    movie.EndTurn();
    for (int turn = 2; turn <= 3; ++turn) {
        // Planet 14 goes to race 2, then to race 3. Ships 1, 2, 5 and 9 move, while the other
        // seven get no record after turn 1.
        movie.Planets({{14, static_cast<std::uint8_t>(turn)}});
        movie.Ships({ShipMoves(1, ShipX(1, turn), ShipY(1, turn)), ShipMoves(2, ShipX(2, turn), ShipY(2, turn)),
                     ShipMoves(5, ShipX(5, turn), ShipY(5, turn)), ShipMoves(9, ShipX(9, turn), ShipY(9, turn))});
        // Minefield 1 goes from 120 to 160 in turn 2 and to 180 in turn 3.
        movie.Minefields({}, {{1, static_cast<std::uint16_t>(120 + 20 * turn)}});
        movie.EndTurn();
    }
    return movie;
}

MovieWriter EightTurnsOfChange() {
    MovieWriter movie;
    for (int i = 1; i <= 20; ++i) {
        movie.PlanetAt(i, static_cast<std::uint16_t>(1100 + (i * 337) % 1800),
                       static_cast<std::uint16_t>(1200 + (i * 541) % 1600));
    }
    movie.Planets({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}});
    movie.Ships({ShipAppears(1, 1, ShipX(1, 1), ShipY(1, 1)), ShipAppears(2, 2, ShipX(2, 1), ShipY(2, 1)),
                 ShipAppears(3, 3, ShipX(3, 1), ShipY(3, 1)), ShipAppears(4, 4, ShipX(4, 1), ShipY(4, 1)),
                 ShipAppears(5, 5, ShipX(5, 1), ShipY(5, 1)), ShipAppears(6, 6, ShipX(6, 1), ShipY(6, 1)),
                 ShipAppears(7, 7, ShipX(7, 1), ShipY(7, 1))});
    movie.Minefields({{1, MinefieldSlot{1500, 1500, 120, 2}}, {2, MinefieldSlot{2600, 2300, 80, 4 | MINEFIELD_WEB}}});
    movie.EndTurn();
    for (int turn = 2; turn <= 8; ++turn) {
        // One more than the turn, from 3 to 9 here. Planet number "turn" began with the race of
        // its own number, so it changes hands every time; planets 13 to 19 had no owner and get
        // one together with a starbase.
        const auto owner = static_cast<std::uint8_t>(turn % 11 + 1);
        movie.Planets({{turn, owner}, {11 + turn, static_cast<std::uint8_t>(owner | PLANET_STARBASE)}});
        // The mask is narrowed to one axis, so the 0 passed for the other coordinate is not part
        // of the change.
        ShipChange alongX = ShipMoves(3, ShipX(3, turn), 0);
        alongX.mask = SHIP_X;
        ShipChange alongY = ShipMoves(4, 0, ShipY(4, turn));
        alongY.mask = SHIP_Y;
        movie.Ships({ShipMoves(1, ShipX(1, turn), ShipY(1, turn)), ShipMoves(2, ShipX(2, turn), ShipY(2, turn)), alongX,
                     alongY});
        // Ship 5 passes to race 9 and jumps from (1940, 1870) to (2240, 1870).
        if (turn == 3) {  // changes hands: stands at its new place from the first step
            movie.Ships({ShipAppears(5, 9, static_cast<std::uint16_t>(ShipX(5, 1) + 300), ShipY(5, 1))});
        }
        if (turn == 4) movie.Ships({ShipAppears(8, 11, ShipX(8, 4), ShipY(8, 4))});
        // An empty slot under the owner and engines mask takes ship 6 off the map.
        if (turn == 5) movie.Ships({{6, SHIP_OWNER_ENGINES, ShipSlot{}}});  // vanishes
        if (turn == 6) {                                                    // further than 980 quarter units
            // Ship 7 goes from x 2300 to 1900: 400 map units are 1600 quarter units.
            movie.Ships({ShipMoves(7, static_cast<std::uint16_t>(ShipX(7, 1) - 400), ShipY(7, 1))});
        }
        movie.Minefields({}, {{1, static_cast<std::uint16_t>(120 + 15 * turn)}});
        movie.EndTurn();
    }
    return movie;
}

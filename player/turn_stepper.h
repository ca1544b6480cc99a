// The player's model of the game at one turn of the movie: the planet, ship
// and minefield tables, the reader that brings them to any turn (forward by
// reading on, back by replaying from the first turn), and the ships' motion
// between the two last turns read. Positions are in quarter map units.
#pragma once

#include <cstdint>

#include "dos_file.h"
#include "movie_format.h"

constexpr int TABLE_ENTRIES = OBJECT_COUNT + 1;  // entries 0..500; entry 0 is never an object

struct MapPlanet {
    std::uint16_t x = 0;  // map x * 4, from the movie's coordinates; never changed afterwards
    std::uint16_t y = 0;
    std::uint16_t state = 0;  // PlanetSlot state: bits 0-3 owner, PLANET_STARBASE
};

struct MapShip {
    std::uint8_t hull = 0;
    std::uint8_t ownerEngines = 0;  // owner nibble 0: no ship
    std::uint8_t beams = 0;
    std::uint8_t tubes = 0;
    std::uint16_t x = 0;  // recorded x * 4, overwritten by the motion while one is shown
    std::uint16_t y = 0;
    std::uint8_t damage = 0;
    std::uint8_t status = 0;  // 1 after a rewind; SHIP_FAR_MOVE marks the last move as far
};

struct MapMinefield {
    std::uint16_t x = 0;  // quarter units
    std::uint16_t y = 0;
    std::uint16_t radius = 0;   // map units
    std::uint8_t ownerWeb = 0;  // owner nibble 0: no minefield
};

struct MapPoint {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
};

// The status bit of a ship whose last recorded move went further than
// FAR_MOVE_LIMIT quarter units along either axis.
constexpr std::uint8_t SHIP_FAR_MOVE = 0x02;
constexpr int FAR_MOVE_LIMIT = 980;

// Turns with a meaning of their own for StepTo.
constexpr std::uint16_t TURN_FIRST = 0;      // rewind to turn 1 and pause
constexpr std::uint16_t TURN_COUNT = 65534;  // read to the end once, at start-up
constexpr std::uint16_t TURN_LAST = 65535;   // read to the end
// The most turns the player plays: its count stops below TURN_COUNT.
constexpr std::uint16_t PLAYER_TURNS_COUNTED = TURN_COUNT - 1;

// The steps slider's range is 1 to MAX_MOTION_STEPS; play starts at the
// default.
constexpr std::uint16_t DEFAULT_MOTION_STEPS = 42;
constexpr std::uint16_t MAX_MOTION_STEPS = 84;

// The movie as the run reads it: the file, the map's tables of the turn
// read last, and the motion between the last two turns.
struct TurnStepperState {
    DosFile movieFile;

    MapPlanet planets[TABLE_ENTRIES];
    MapPlanet shownPlanets[TABLE_ENTRIES];
    MapShip ships[TABLE_ENTRIES];
    MapMinefield minefields[TABLE_ENTRIES];
    MapPoint moveFrom[TABLE_ENTRIES];
    MapPoint moveTo[TABLE_ENTRIES];

    std::uint16_t turnsRead = 0;
    std::uint16_t targetTurn = 0;
    std::uint16_t motionStep = 0;
    std::uint16_t motionSteps = DEFAULT_MOTION_STEPS;
    bool motionReady = false;
};

void StepTo(std::uint16_t turn);
// Where play stands once the turn's ships have arrived, reached as the turn
// slider reaches a turn: StepTo reads on (or replays) to it without showing
// any motion, then the motion counts as run out and the turn's planets are
// shown, as play leaves them after the last motion step. From here play's
// next step reads the next turn, exactly as after the turn played pass by
// pass.
void StepToMotionEnd(std::uint16_t turn);
void InterpolateShips(std::uint16_t step);
// One byte, and one little-endian word, of the movie at its current
// position; a read past the end is run-time error 100. StepTo itself reads
// through the movie decoder, straight out of the file's read-ahead.
std::uint16_t ReadMovieByte();
std::uint16_t ReadMovieWord();

// The sample game: a small, plausible, deterministic game of eleven races
// that stands in for a real host program. It exists so that the README's
// main job, the tests and the benchmarks have host files to record.
//
// How to use it (this API is kept stable; other parts of ZAT build on it):
//
//     SampleGame game;
//     StartSampleGame(game, seed);          // turn 1
//     AdvanceSampleGame(game);              // turn 2, 3, ... one call a turn
//     SampleGameAtTurn(game, seed, turn);   // or jump straight to a turn
//
//     WriteSampleHostFiles(game, "sample/host");   // the five host files
//
//     SampleRecordedState expected;
//     ExpectedRecordedState(game, expected);       // what a movie holds now
//
// The same seed always gives the same game, turn for turn. Over its turns the
// races colonise planets, build ships and starbases, ships travel, take damage,
// change hands and are destroyed, starbases are destroyed, minefields are laid,
// grow, shrink and are swept away, and some races lay web minefields.
//
// Host files written (names as spelled here, layouts as the recorder reads them):
//   XYPLAN.HST   3000 bytes   500 records of 6: x, y, owner (words)
//   Race.nm       682 bytes   11 long names (30), 11 short names (20),
//                             11 adjectives (12, from byte 550: the race labels)
//   Ship.hst    53502 bytes   a count word, then 500 records of 107 bytes
//   BDATA.HST   78002 bytes   a count word, then 500 records of 156 bytes
//   Mines.hst    6000 bytes   500 records of 12: x, y, owner, units (32 bits), kind
// Bytes the recorder does not read hold plausible values or zeros.
//
// A destroyed ship keeps its record with owner 0 (the host's way of freeing
// a slot; the slot is reused from the next turn on) and a swept minefield's
// record becomes all zeros. A movie that recorded every turn from turn 1 on
// therefore holds exactly ExpectedRecordedState after every turn; a movie
// begun later may differ in the fields of ship slots whose owner is 0, of
// which a movie carries only ownerEngines.
//
// LargestTurnGame gives two games (phase 0 and 1) in which every planet, ship
// and minefield differs from the other phase and from all zeros: recording the
// phases one after the other gives a largest turn (11010 bytes) on every run.
#pragma once

#include <cstdint>
#include <string>

#include "host_files.h"  // the host files' layouts and sizes (HOST_*)
#include "movie_format.h"

constexpr int SAMPLE_RACE_COUNT = 11;

// Host file names, as the sample game spells them.
constexpr char SAMPLE_XYPLAN_FILE[] = "XYPLAN.HST";
constexpr char SAMPLE_RACE_FILE[] = "Race.nm";
constexpr char SAMPLE_SHIP_FILE[] = "Ship.hst";
constexpr char SAMPLE_BASE_FILE[] = "BDATA.HST";
constexpr char SAMPLE_MINES_FILE[] = "Mines.hst";

struct SamplePlanet {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint16_t owner = 0;  // 0: nobody, else race 1..11
    bool starbase = false;
};

struct SampleShip {
    std::uint16_t owner = 0;        // 0: the slot holds no ship (other fields may be left over)
    std::uint16_t hull = 0;         // 1..105
    std::uint16_t engine = 0;       // 1..9
    std::uint16_t beamType = 0;     // first beam value
    std::uint16_t beamCount = 0;    // second beam value
    std::uint16_t torpedoType = 0;  // first tube value
    std::uint16_t tubeCount = 0;    // second tube value
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint8_t damage = 0;  // percent
    // Where the ship is heading: part of the game, not of what is recorded.
    std::uint16_t targetPlanet = 0;
    std::uint16_t warp = 0;
    int freedOnTurn = 0;  // a slot freed in a turn is not reused in that turn
};

struct SampleMinefield {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint16_t owner = 0;  // 0: no minefield in this slot
    std::int32_t units = 0;
    std::uint16_t kind = 0;  // 0 ordinary, 1 web
};

struct SampleGame {
    std::uint32_t seed = 0;
    int turn = 0;              // 1 after StartSampleGame
    std::uint64_t random = 0;  // the game's random generator
    std::uint8_t raceNames[HOST_RACE_SIZE] = {};
    SamplePlanet planets[OBJECT_COUNT + 1];  // entry 0 unused
    SampleShip ships[OBJECT_COUNT + 1];
    SampleMinefield minefields[OBJECT_COUNT + 1];
};

// What a recorder that recorded every turn up to now holds: the movie's
// prologue values and, per object, the slot that a reader of the movie sees.
struct SampleRecordedState {
    std::uint16_t mapX[OBJECT_COUNT + 1] = {};
    std::uint16_t mapY[OBJECT_COUNT + 1] = {};
    std::uint8_t raceNames[HOST_RACE_SIZE] = {};
    PlanetSlot planets[OBJECT_COUNT + 1];
    ShipSlot ships[OBJECT_COUNT + 1];
    MinefieldSlot minefields[OBJECT_COUNT + 1];
};

// The host files of one turn, as bytes.
using SampleHostFiles = HostFileImages;

void StartSampleGame(SampleGame& game, std::uint32_t seed);
void AdvanceSampleGame(SampleGame& game);
void SampleGameAtTurn(SampleGame& game, std::uint32_t seed, int turn);

// phase 0 or 1; see above.
void LargestTurnGame(SampleGame& game, int phase);

void BuildSampleHostFiles(const SampleGame& game, SampleHostFiles& files);
// Writes the five host files into folder (created when missing); false when
// a file could not be written.
bool WriteSampleHostFiles(const SampleGame& game, const std::string& folder);

void ExpectedRecordedState(const SampleGame& game, SampleRecordedState& state);

// The label of race r (1..11) as Race.nm holds it at byte 550 + (r - 1) * 12.
std::string SampleRaceLabel(int race);

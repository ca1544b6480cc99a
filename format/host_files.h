// The host game's data files as the recorder reads them: where each record
// lies and the offsets of the fields taken from it. Everything else in
// these files belongs to the host game.
#pragma once

#include <cstddef>
#include <cstdint>

#include "movie_format.h"

// XYPLAN.HST: 500 records of 6 bytes from offset 0.
constexpr std::size_t HOST_XYPLAN_RECORD = 6;
constexpr std::size_t HOST_XYPLAN_SIZE = 500 * HOST_XYPLAN_RECORD;  // 3000
constexpr std::size_t HOST_XYPLAN_X = 0;
constexpr std::size_t HOST_XYPLAN_Y = 2;
constexpr std::size_t HOST_XYPLAN_OWNER = 4;

// Race.nm: its first bytes go into the movie unchanged, as many as the
// movie's race name array holds.
constexpr std::size_t HOST_RACE_SIZE = RACE_NAME_ARRAY_SIZE;  // 682

// Ship.hst: 2 leading bytes, then 500 records of 107 bytes.
constexpr std::size_t HOST_SHIP_FIRST = 2;
constexpr std::size_t HOST_SHIP_RECORD = 107;
constexpr std::size_t HOST_SHIP_SIZE = HOST_SHIP_FIRST + 500 * HOST_SHIP_RECORD;  // 53502
constexpr std::size_t HOST_SHIP_OWNER = 2;                                        // word
constexpr std::size_t HOST_SHIP_X = 13;                                           // word
constexpr std::size_t HOST_SHIP_Y = 15;                                           // word
constexpr std::size_t HOST_SHIP_ENGINE = 17;                                      // word
constexpr std::size_t HOST_SHIP_HULL = 19;                                        // byte
constexpr std::size_t HOST_SHIP_BEAM_1 = 21;                                      // word, first beam value
constexpr std::size_t HOST_SHIP_BEAM_2 = 23;                                      // word, second beam value
constexpr std::size_t HOST_SHIP_TUBE_1 = 27;                                      // word, first tube value
constexpr std::size_t HOST_SHIP_TUBE_2 = 31;                                      // word, second tube value
constexpr std::size_t HOST_SHIP_DAMAGE = 39;                                      // byte, percent

// BDATA.HST: 2 leading bytes, then 500 records of 156 bytes; a nonzero byte
// at offset 2 of a record means that planet has a starbase.
constexpr std::size_t HOST_BASE_FIRST = 2;
constexpr std::size_t HOST_BASE_RECORD = 156;
constexpr std::size_t HOST_BASE_SIZE = HOST_BASE_FIRST + 500 * HOST_BASE_RECORD;  // 78002
constexpr std::size_t HOST_BASE_PRESENT = 2;

// Mines.hst: 500 records of 12 bytes from offset 0.
constexpr std::size_t HOST_MINES_RECORD = 12;
constexpr std::size_t HOST_MINES_SIZE = 500 * HOST_MINES_RECORD;  // 6000
constexpr std::size_t HOST_MINE_X = 0;                            // word
constexpr std::size_t HOST_MINE_Y = 2;                            // word
constexpr std::size_t HOST_MINE_OWNER = 4;                        // word
constexpr std::size_t HOST_MINE_UNITS = 6;                        // 32 bits, signed
constexpr std::size_t HOST_MINE_KIND = 10;                        // word, 0 ordinary, else web

// The part of each of the five host files that the recorder reads, as bytes.
struct HostFileImages {
    std::uint8_t xyplan[HOST_XYPLAN_SIZE];
    std::uint8_t raceNames[HOST_RACE_SIZE];
    std::uint8_t ships[HOST_SHIP_SIZE];
    std::uint8_t bases[HOST_BASE_SIZE];
    std::uint8_t mines[HOST_MINES_SIZE];
};

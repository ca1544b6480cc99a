// A movie file read from its start, turn by turn: the prologue, then each
// turn's records (through the movie decoder) applied to per-object slots
// that start out all zero. Works on the file's bytes in memory. Unknown
// section types are skipped; records for object 0 or above 500 are damage.
#pragma once

#include <cstddef>
#include <cstdint>

#include "movie_decoder.h"
#include "movie_format.h"
#include "movie_objects.h"

// The prologue's tables, and the objects' slots (planets, ships, minefields).
struct MovieTables : MovieObjects {
    std::uint8_t header[MOVIE_HEADER_SIZE] = {};
    std::uint16_t mapX[OBJECT_COUNT + 1] = {};  // entry 0 unused
    std::uint16_t mapY[OBJECT_COUNT + 1] = {};
    std::uint8_t raceNames[RACE_NAME_ARRAY_SIZE] = {};
};

enum MovieReadResult {
    MOVIE_TURN_READ,  // one more complete turn is in the tables
    MOVIE_ENDED,      // no further complete turn; see turnPending
    MOVIE_DAMAGED,    // the file ends inside a record or names object 0 or one above 500
};

struct MovieReader {
    MovieDecoder decoder;
    int turns = 0;             // complete turns read so far
    bool turnPending = false;  // sections read after the last end-of-turn byte
    // Records of the turn read last (a pending turn's records count towards the next).
    std::size_t turnStart = 0;
    std::size_t turnBytes = 0;
    int planetRecords = 0;
    int shipRecords = 0;
    int minefieldRecords = 0;  // MinefieldChange and MinefieldResize
    MovieTables tables;
};

// False when the bytes are fewer than the prologue.
bool StartMovieReader(MovieReader& reader, const std::uint8_t* bytes, std::size_t size);
MovieReadResult ReadMovieTurn(MovieReader& reader);

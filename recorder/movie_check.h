// Whether a movie may have a turn appended: it must be whole. With the seal
// of the last complete run the test is cheap (the movie's length and its
// last turn's bytes); without one the movie is read through once.
#pragma once

#include <cstdint>
#include <string>

#include "dos_file.h"
#include "state_seal.h"

struct MovieCheck {
    bool whole = false;
    std::uint32_t length = 0;    // where this run's turn goes: the end of the last whole turn
    StateSeal sealed;            // the movie up to there, as a seal describes it
    std::uint32_t damageAt = 0;  // when not whole: the byte offset of the damage
    std::string damage;          // and what it is, in words
};

// The movie is open; seal is null when the state file has no valid seal.
MovieCheck CheckMovie(DosFile& movie, const StateSeal* seal);

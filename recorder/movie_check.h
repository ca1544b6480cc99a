// Whether a movie may have a turn appended: it must be whole up to its
// committed length (committed_length.h). With the seal of the last complete
// run the test is cheap (the movie's length and its last turn's bytes);
// without one the movie is read through once, as far as the run journal
// says it counts, or whole.
#pragma once

#include <cstdint>
#include <string>

#include "committed_length.h"
#include "dos_file.h"
#include "run_journal.h"
#include "state_seal.h"

struct MovieCheck {
    bool whole = false;
    std::uint32_t length = 0;    // where this run's turn goes: the end of the last whole turn
    std::uint32_t size = 0;      // the movie's size: more than length when a run left bytes past its end
    StateSeal sealed;            // the movie up to there, as a seal describes it
    std::uint32_t damageAt = 0;  // when not whole: the byte offset of the damage
    std::string damage;          // and what it is, in words
    // Whole when read through, but not the movie the seal describes (shorter
    // than it, or with another last turn): the state file is the one at
    // fault, newer than the movie or another movie's.
    bool stateForeign = false;
    // Whole, but the run journal proves turns committed past the state
    // file's seal: the state file is older than the movie.
    bool stateOlder = false;
    // The bytes from length to size are an unfinished run's, as the run
    // journal accounts for them: cut off before the turn is appended.
    bool tailUnfinished = false;
};

// The movie is open; seal and journal are null when there is none valid.
MovieCheck CheckMovie(DosFile& movie, const StateSeal* seal, const RunJournal* journal);

// The number of whole turns in the movie's first length bytes, read
// through; -1 when they do not read through whole.
int CountTurns(DosFile& movie, std::uint32_t length);

// Bytes past the sealed length that the run journal does not account for
// (a lock file of an older recorder) are cut off and recorded again only
// when they are what a killed run on the same host files left: the start
// of, or all of, the very turn this run appends. Anything else is turns
// that the state file does not know of.
bool TailIsThisTurn(DosFile& movie, const MovieCheck& check, const std::uint8_t* turn, std::size_t turnLength);

// The seal of a complete run, kept in the state file after its arrays.
//
// A run appends its turn to the movie first and renames the new state file
// into place last; the seal in that state file says how long the movie was
// when the run completed, and what its last turn was. The next run can so
// tell a whole movie from a damaged one by its length and its last bytes
// alone, and a turn that a killed run appended without completing (the movie
// is longer than the seal says) is cut off and recorded again, never twice.
// Only such a turn is: bytes past the sealed length that are not the start
// of the very turn the run appends are turns that this state file does not
// know of (an older state file), and the run stops with them kept.
//
// The seal also keeps a fingerprint of the host files that the run read
// (their bytes and the times they were written): a run on those very files
// again, as a host's batch repeats a run that was killed after it had
// completed, finds its turn recorded already and records it no second time.
//
// The seal is the last SEAL_SIZE bytes of a state file of at least
// STATE_FILE_SIZE + SEAL_SIZE bytes; readers of the state file's arrays never
// look there. A state file without a valid seal (an older recording, or one
// rebuilt from its movie) still works: the movie is then read whole once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "recorder_options.h"

struct StateSeal {
    std::uint32_t movieLength = 0;     // the movie's length when the run completed
    std::uint32_t lastTurnLength = 0;  // the bytes of its last turn, ending there
    std::uint32_t lastTurnCrc = 0;     // CRC-32 of those bytes
    std::uint32_t hostFiles = 0;       // the fingerprint of the host files read (HostFilesFingerprint)
    std::uint32_t stateCrc = 0;        // CRC-32 of the state file's bytes before the seal
};

// CRC-32 of the bytes; crc, the CRC of bytes before them, goes on from there.
std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t count, std::uint32_t crc = 0);

// Adds one host file, its bytes and the time it was written, to a fingerprint.
std::uint32_t HostFilesFingerprint(std::uint32_t fingerprint, const std::uint8_t* bytes, std::size_t count,
                                   std::int64_t writtenAt);

// Writes the seal for a state whose bytes before the seal are given.
void StoreStateSeal(std::uint8_t* out, StateSeal seal, const std::uint8_t* state, std::size_t stateLength);

// True when the file's bytes end in a valid seal that belongs to the bytes
// before it; stateLength is then the length of the state without its seal.
bool LoadStateSeal(const std::uint8_t* file, std::size_t fileLength, StateSeal& seal, std::size_t& stateLength);

// The seal of a complete run, kept in the state file after its arrays.
//
// A run appends its turn to the movie first and renames the new state file
// into place last; the seal in that state file says how long the movie was
// when the run completed, and what its last turn was: the movie's committed
// length (committed_length.h). The next run can so tell a whole movie from a
// damaged one by its length and its last bytes alone; bytes past the sealed
// length are a run's that did not complete, which the run journal in the
// lock file accounts for (run_journal.h), and are cut off before the next
// turn is appended, never counted.
//
// The seal also keeps a fingerprint of the host files that the run read
// (their bytes and the times they were written): a run on those very files
// again, as a host's batch repeats a run that was killed after it had
// completed, finds its turn recorded already and records it no second time.
// A state file rebuilt from its movie without the host files, or sealed as it
// was found, holds HOST_FILES_UNKNOWN there.
//
// The seal is the last SEAL_SIZE bytes of a state file of at least
// STATE_FILE_SIZE + SEAL_SIZE bytes; readers of the state file's arrays never
// look there. A state file without a valid seal (an older recording) still
// works: the movie is then read whole once.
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

// The fingerprint of no host files known; no fingerprint of files is it.
constexpr std::uint32_t HOST_FILES_UNKNOWN = 0;

// Adds one host file, its bytes and the time it was written, to a
// fingerprint (start from HOST_FILES_UNKNOWN). The recorder fingerprints the
// files that every run reads, in the order it reads them (HostFilesFingerprinted).
std::uint32_t HostFilesFingerprint(std::uint32_t fingerprint, const std::uint8_t* bytes, std::size_t count,
                                   std::int64_t writtenAt);

// The seal of a state file saved with a movie of movieLength bytes that
// ends with the turn given (its bytes), recorded from the host files of
// that fingerprint.
StateSeal SealAfterTurn(std::uint32_t movieLength, const std::uint8_t* lastTurn, std::size_t lastTurnLength,
                        std::uint32_t hostFiles);

// Writes the seal for a state whose bytes before the seal are given.
void StoreStateSeal(std::uint8_t* out, StateSeal seal, const std::uint8_t* state, std::size_t stateLength);

// True when the file's bytes end in a valid seal that belongs to the bytes
// before it; stateLength is then the length of the state without its seal.
bool LoadStateSeal(const std::uint8_t* file, std::size_t fileLength, StateSeal& seal, std::size_t& stateLength);

// The host files whose bytes and times make a run's fingerprint, in the
// order the run reads them, with the bytes read of each: XYPLAN.HST and
// BDATA.HST always, Ship.hst when ships are recorded, Mines.hst when
// minefields are. Names as the recorder's planet and ship passes spell them.
struct FingerprintedHostFile {
    const char* name;
    std::size_t bytes;
};
constexpr int MAX_FINGERPRINTED_HOST_FILES = 4;
int HostFilesFingerprinted(const RecorderOptions& options,
                           FingerprintedHostFile (&files)[MAX_FINGERPRINTED_HOST_FILES]);

// How much of a movie counts: its committed length, as the recorder's files
// beside it tell it (the state file's seal and the run journal in the lock
// file). A turn counts once the run that appended it has completed; bytes
// past the committed length are an unfinished run's, whatever they hold
// (a power cut may keep a file's new size with zeros for its new bytes, and
// a zero byte reads as a whole, empty turn).
//
// With a seal that fits the movie (the movie is at least as long, and ends
// there with the seal's last turn), the seal's length counts, unless the
// journal names a longer committed length whose last turn the movie holds:
// the state file is then older than the movie (put back from a backup), and
// the journal's length counts. Without a seal, a journal that fits the movie
// gives the length; without either, the whole movie counts, as read.
#pragma once

#include <cstdint>
#include <functional>

#include "run_journal.h"
#include "state_seal.h"

enum class CommittedBasis {
    WHOLE_FILE,  // nothing beside the movie tells: all of it counts, as far as it reads whole
    SEAL,        // the state file's seal
    JOURNAL,     // the run journal
};

struct CommittedLength {
    CommittedBasis basis = CommittedBasis::WHOLE_FILE;
    std::uint32_t length = 0;          // the turns up to here count (the movie's size for WHOLE_FILE)
    std::uint32_t lastTurnLength = 0;  // SEAL, JOURNAL: the last counted turn's bytes, ending at length
    std::uint32_t lastTurnCrc = 0;
    // A seal was given that the movie does not fit (shorter than the seal
    // says, or another last turn): the state file is newer than the movie or
    // another movie's; the whole movie counts.
    bool sealMisfit = false;
    // The journal proves turns committed past the state file's seal.
    bool stateOlder = false;
    // The bytes past length are a run's that never completed, as the journal
    // tells; false where they are there and nothing accounts for them.
    bool tailUnfinished = false;
};

// Whether the movie holds a turn of length bytes with that CRC-32 that ends
// at byte end (its last byte the end-of-turn byte).
using TurnEndsAt = std::function<bool(std::uint32_t end, std::uint32_t length, std::uint32_t crc)>;

// Whether a turn of length bytes that ends at end lies in a movie of
// movieSize bytes, after its prologue.
bool TurnFitsMovie(std::uint32_t movieSize, std::uint32_t end, std::uint32_t length);
// Whether the bytes are a turn with that CRC-32: the last one the
// end-of-turn byte (no bytes: the movie's prologue alone).
bool BytesAreTurn(const std::uint8_t* bytes, std::size_t count, std::uint32_t crc);

// seal and journal: null when there is none, or none valid.
CommittedLength FindCommittedLength(const StateSeal* seal, const RunJournal* journal, std::uint32_t movieSize,
                                    const TurnEndsAt& turnEndsAt);

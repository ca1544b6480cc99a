// The run journal: what a recording run keeps in the movie's lock file
// <name>.LCK, which every run holds anyway, so that a power cut in the middle
// of an append can be told from a state file that is older than the movie.
//
// A run that appends a turn writes the journal with the movie's committed
// length (where the last complete run left it) and the bytes it is about to
// append (their length and CRC-32), and flushes it before it touches the
// movie. Once its state file is in place and its folder flushed, which
// completes the run, it writes the journal again with the new committed
// length and no pending bytes; that write is not flushed: should a power cut
// lose it, the journal of before still names this run's bytes, and the
// state file's seal says they were committed.
//
// So after any crash the bytes past the state file's seal are an unfinished
// run's exactly when the journal names the seal's length as committed (with
// or without pending bytes), or names a pending append that ends there; a
// journal that names a longer committed length, whose last turn the movie
// holds, proves the state file older than the movie. A lock file without a
// valid journal (made by an older recorder, or emptied) tells nothing.
//
// Layout (JOURNAL_SIZE bytes at the start of the lock file): the magic, five
// 32-bit little-endian values and the CRC-32 of the bytes before it.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t JOURNAL_SIZE = 32;
constexpr char JOURNAL_MAGIC[8] = {'Z', 'A', 'T', 'J', 'R', 'N', 'L', '1'};
constexpr std::size_t JOURNAL_COMMITTED_LENGTH = 8;
constexpr std::size_t JOURNAL_LAST_TURN_LENGTH = 12;
constexpr std::size_t JOURNAL_LAST_TURN_CRC = 16;
constexpr std::size_t JOURNAL_PENDING_LENGTH = 20;
constexpr std::size_t JOURNAL_PENDING_CRC = 24;
constexpr std::size_t JOURNAL_CRC = 28;
static_assert(JOURNAL_COMMITTED_LENGTH == sizeof JOURNAL_MAGIC && JOURNAL_CRC + 4 == JOURNAL_SIZE);

struct RunJournal {
    std::uint32_t committedLength = 0;  // the movie's length when the last complete run ended
    std::uint32_t lastTurnLength = 0;   // the bytes of its last turn, ending there
    std::uint32_t lastTurnCrc = 0;      // CRC-32 of those bytes
    std::uint32_t pendingLength = 0;    // bytes a run is appending after committedLength (0: none)
    std::uint32_t pendingCrc = 0;       // CRC-32 of those bytes
};

void StoreRunJournal(std::uint8_t (&out)[JOURNAL_SIZE], const RunJournal& journal);
// True when the bytes begin with a valid journal.
bool LoadRunJournal(const std::uint8_t* bytes, std::size_t count, RunJournal& journal);

/*
 * Turns a run journal into its fixed block of bytes and back. Storing and loading share the
 * header's offsets, and a CRC over all that precedes it lets loading refuse a block written only
 * in part.
 */
#include "run_journal.h"

#include <cstring>

#include "movie_format.h"
#include "state_seal.h"

void StoreRunJournal(std::uint8_t (&out)[JOURNAL_SIZE], const RunJournal& journal) {
    std::memcpy(out, JOURNAL_MAGIC, sizeof JOURNAL_MAGIC);
    StoreLong(out + JOURNAL_COMMITTED_LENGTH, journal.committedLength);
    StoreLong(out + JOURNAL_LAST_TURN_LENGTH, journal.lastTurnLength);
    StoreLong(out + JOURNAL_LAST_TURN_CRC, journal.lastTurnCrc);
    StoreLong(out + JOURNAL_PENDING_LENGTH, journal.pendingLength);
    StoreLong(out + JOURNAL_PENDING_CRC, journal.pendingCrc);
    // Must come last, as it covers the magic and the five values already in out.
    StoreLong(out + JOURNAL_CRC, Crc32(out, JOURNAL_CRC));
}

bool LoadRunJournal(const std::uint8_t* bytes, std::size_t count, RunJournal& journal) {
    if (count < JOURNAL_SIZE || std::memcmp(bytes, JOURNAL_MAGIC, sizeof JOURNAL_MAGIC) != 0) return false;
    if (LoadUnsignedLong(bytes + JOURNAL_CRC) != Crc32(bytes, JOURNAL_CRC)) return false;
    RunJournal found;
    found.committedLength = LoadUnsignedLong(bytes + JOURNAL_COMMITTED_LENGTH);
    found.lastTurnLength = LoadUnsignedLong(bytes + JOURNAL_LAST_TURN_LENGTH);
    found.lastTurnCrc = LoadUnsignedLong(bytes + JOURNAL_LAST_TURN_CRC);
    found.pendingLength = LoadUnsignedLong(bytes + JOURNAL_PENDING_LENGTH);
    found.pendingCrc = LoadUnsignedLong(bytes + JOURNAL_PENDING_CRC);
    if (found.lastTurnLength > found.committedLength || found.committedLength < MOVIE_PROLOGUE_SIZE) return false;
    // Added in 64 bits, since a 32-bit sum would wrap: 4294967290 + 10 would give 4 and pass.
    if (found.committedLength + std::uint64_t{found.pendingLength} > UINT32_MAX) return false;
    // Assigned only after every test, so a refused block leaves the caller's journal untouched.
    journal = found;
    return true;
}

/*
 * Picks the length up to which a movie's turns count by trying the seal first and the journal
 * second, each tested against the movie through the caller's turnEndsAt. A seal that does not fit
 * ends the search with the whole file counted. Once a length is chosen, the bytes past it are
 * judged by the journal's numbers alone.
 */
#include "committed_length.h"

#include "movie_format.h"

namespace {

// The size test comes first, so turnEndsAt is not asked about an end past the movie's size.
bool JournalFits(const RunJournal& journal, std::uint32_t movieSize, const TurnEndsAt& turnEndsAt) {
    return journal.committedLength <= movieSize &&
           turnEndsAt(journal.committedLength, journal.lastTurnLength, journal.lastTurnCrc);
}

// Whether the journal accounts for the bytes after length as an unfinished
// run's: it names length as committed (a run that appends after it writes
// the journal first, and names its bytes), or names a pending append that
// ends at length (that run completed; its last write to the journal was
// lost).
bool TailOfUnfinishedRun(const RunJournal* journal, std::uint32_t length, std::uint32_t movieSize) {
    if (journal == nullptr || movieSize <= length) return false;
    if (journal->committedLength == length) {
        // With 5000 committed and 300 pending, a movie of 5200 bytes is accounted for and one of
        // 5301 is not. The sum is taken in 64 bits so that it cannot wrap.
        return journal->pendingLength == 0 ||
               std::uint64_t{movieSize} <= std::uint64_t{length} + journal->pendingLength;
    }
    return journal->pendingLength > 0 &&
           std::uint64_t{journal->committedLength} + journal->pendingLength == std::uint64_t{length};
}

CommittedLength Counted(CommittedBasis basis, std::uint32_t length, std::uint32_t lastLength, std::uint32_t lastCrc) {
    CommittedLength committed;
    committed.basis = basis;
    committed.length = length;
    committed.lastTurnLength = lastLength;
    committed.lastTurnCrc = lastCrc;
    return committed;
}

}  // namespace

bool TurnFitsMovie(std::uint32_t movieSize, std::uint32_t end, std::uint32_t length) {
    // length <= end must be tested before the unsigned subtraction, which would otherwise wrap to
    // a huge value and pass. With end 3000, a length of 308 leaves exactly the 2692 prologue bytes
    // and fits; 309 does not.
    return end <= movieSize && length <= end && end - length >= MOVIE_PROLOGUE_SIZE;
}

bool BytesAreTurn(const std::uint8_t* bytes, std::size_t count, std::uint32_t crc) {
    return Crc32(bytes, count) == crc && (count == 0 || bytes[count - 1] == SECTION_END_OF_TURN);
}

CommittedLength FindCommittedLength(const StateSeal* seal, const RunJournal* journal, std::uint32_t movieSize,
                                    const TurnEndsAt& turnEndsAt) {
    CommittedLength committed = Counted(CommittedBasis::WHOLE_FILE, movieSize, 0, 0);
    if (seal != nullptr) {
        if (seal->movieLength > movieSize || !turnEndsAt(seal->movieLength, seal->lastTurnLength, seal->lastTurnCrc)) {
            committed.sealMisfit = true;
            return committed;
        }
        // The journal must be strictly longer: at equal lengths the seal stays the basis and
        // stateOlder stays false.
        if (journal != nullptr && journal->committedLength > seal->movieLength &&
            JournalFits(*journal, movieSize, turnEndsAt)) {
            committed = Counted(CommittedBasis::JOURNAL, journal->committedLength, journal->lastTurnLength,
                                journal->lastTurnCrc);
            committed.stateOlder = true;
        } else {
            committed = Counted(CommittedBasis::SEAL, seal->movieLength, seal->lastTurnLength, seal->lastTurnCrc);
        }
    } else if (journal != nullptr && JournalFits(*journal, movieSize, turnEndsAt)) {
        committed =
            Counted(CommittedBasis::JOURNAL, journal->committedLength, journal->lastTurnLength, journal->lastTurnCrc);
    } else {
        return committed;
    }
    committed.tailUnfinished = TailOfUnfinishedRun(journal, committed.length, movieSize);
    return committed;
}

#include "movie_check.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "movie_format.h"
#include "movie_reader.h"

namespace {

MovieCheck Damaged(std::uint32_t at, std::string what) {
    MovieCheck check;
    check.damageAt = at;
    check.damage = std::move(what);
    return check;
}

MovieCheck TooShort(std::uint32_t size) {
    return Damaged(size,
                   "it ends inside its beginning, which is " + std::to_string(MOVIE_PROLOGUE_SIZE) + " bytes long");
}

MovieCheck CheckByReading(DosFile& movie, std::uint32_t size);

// The movie's first length bytes, read from its start: whatever reads a
// movie through holds it whole.
std::vector<std::uint8_t> BytesFromStart(DosFile& movie, std::uint32_t length) {
    std::vector<std::uint8_t> bytes(length);
    DosSeek(movie, 0);
    DosRead(movie, bytes.data(), length);
    return bytes;
}

// A movie that does not fit its seal is read through: damaged, it is told
// as damage; whole, the state file is the one that does not belong.
MovieCheck SealDoesNotFit(DosFile& movie, std::uint32_t size) {
    MovieCheck check = CheckByReading(movie, size);
    if (!check.whole) return check;
    check.whole = false;
    check.stateForeign = true;
    return check;
}

// Whether the movie holds a turn of those bytes that ends at end.
bool MovieHoldsTurnEndingAt(DosFile& movie, std::uint32_t size, std::uint32_t end, std::uint32_t length,
                            std::uint32_t crc) {
    if (!TurnFitsMovie(size, end, length)) return false;
    std::vector<std::uint8_t> last(length);
    DosSeek(movie, end - length);
    DosRead(movie, last.data(), last.size());
    return BytesAreTurn(last.data(), last.size(), crc);
}

MovieCheck WholeUpTo(const CommittedLength& committed) {
    MovieCheck check;
    check.whole = true;
    check.length = committed.length;
    check.sealed.movieLength = committed.length;
    check.sealed.lastTurnLength = committed.lastTurnLength;
    check.sealed.lastTurnCrc = committed.lastTurnCrc;
    return check;
}

MovieCheck CheckByReading(DosFile& movie, std::uint32_t size) {
    if (size < MOVIE_PROLOGUE_SIZE) return TooShort(size);
    const std::vector<std::uint8_t> bytes = BytesFromStart(movie, size);
    // The reader holds a movie's tables: on the heap, one per call, so that
    // two checks may run at once.
    const auto reader = std::make_unique<MovieReader>();
    StartMovieReader(*reader, bytes.data(), bytes.size());
    MovieReadResult result;
    std::size_t lastStart = MOVIE_PROLOGUE_SIZE;
    std::size_t lastBytes = 0;
    while ((result = ReadMovieTurn(*reader)) == MOVIE_TURN_READ) {
        lastStart = reader->turnStart;
        lastBytes = reader->turnBytes;
    }
    if (result == MOVIE_DAMAGED) {
        return Damaged(static_cast<std::uint32_t>(reader->turnStart),
                       "turn " + std::to_string(reader->turns + 1) + ", which begins there, cannot be read");
    }
    if (reader->turnPending) {
        return Damaged(static_cast<std::uint32_t>(reader->turnStart),
                       "turn " + std::to_string(reader->turns + 1) + ", which begins there, has no end-of-turn byte");
    }
    MovieCheck check;
    check.whole = true;
    check.length = size;
    check.sealed.movieLength = size;
    check.sealed.lastTurnLength = static_cast<std::uint32_t>(lastBytes);
    check.sealed.lastTurnCrc = Crc32(bytes.data() + lastStart, lastBytes);
    return check;
}

}  // namespace

MovieCheck CheckMovie(DosFile& movie, const StateSeal* seal, const RunJournal* journal) {
    const std::uint32_t size = DosFileSize(movie);
    MovieCheck check;
    if (size < MOVIE_PROLOGUE_SIZE) {
        check = TooShort(size);
    } else {
        const CommittedLength committed =
            FindCommittedLength(seal, journal, size, [&](std::uint32_t end, std::uint32_t length, std::uint32_t crc) {
                return MovieHoldsTurnEndingAt(movie, size, end, length, crc);
            });
        if (committed.sealMisfit) {
            check = SealDoesNotFit(movie, size);
        } else if (committed.basis == CommittedBasis::SEAL || committed.stateOlder) {
            check = WholeUpTo(committed);
        } else if (committed.basis == CommittedBasis::JOURNAL) {
            // No seal: the turns up to the journal's length are read through.
            check = CheckByReading(movie, committed.length);
            if (check.whole) check = WholeUpTo(committed);
        } else {
            check = CheckByReading(movie, size);
        }
        if (check.whole) {
            check.stateOlder = committed.stateOlder;
            check.tailUnfinished = committed.tailUnfinished;
        }
    }
    check.size = size;
    return check;
}

int CountTurns(DosFile& movie, std::uint32_t length) {
    if (length < MOVIE_PROLOGUE_SIZE) return -1;
    const std::vector<std::uint8_t> bytes = BytesFromStart(movie, length);
    // The reader holds a movie's tables: on the heap, one per call, so that
    // two checks may run at once.
    const auto reader = std::make_unique<MovieReader>();
    StartMovieReader(*reader, bytes.data(), bytes.size());
    MovieReadResult result;
    while ((result = ReadMovieTurn(*reader)) == MOVIE_TURN_READ) {}
    return result == MOVIE_ENDED && !reader->turnPending ? reader->turns : -1;
}

bool TailIsThisTurn(DosFile& movie, const MovieCheck& check, const std::uint8_t* turn, std::size_t turnLength) {
    // Meant for a check that came back whole: its length is then at most its size, so this cannot
    // wrap.
    std::uint32_t tail = check.size - check.length;
    if (tail == 0) return true;
    // Has to come before the comparison, which would otherwise run past the end of turn.
    if (tail > turnLength) return false;
    std::vector<std::uint8_t> bytes(tail);
    DosSeek(movie, check.length);
    DosRead(movie, bytes.data(), bytes.size());
    // Compares only as many bytes as the tail has: 40 leftover bytes must equal the first 40 of
    // the turn.
    return std::equal(bytes.begin(), bytes.end(), turn);
}

#include "movie_check.h"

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
    return Damaged(size, "it ends inside its beginning, which is " + std::to_string(MOVIE_PROLOGUE_SIZE) +
                             " bytes long");
}

MovieCheck CheckSealed(DosFile& movie, std::uint32_t size, const StateSeal& seal) {
    if (size < MOVIE_PROLOGUE_SIZE) return TooShort(size);
    if (size < seal.movieLength) {
        return Damaged(size, "it ends there, but the last complete run left it " + std::to_string(seal.movieLength) +
                                 " bytes long");
    }
    std::uint32_t turnStart = seal.movieLength - seal.lastTurnLength;
    std::vector<std::uint8_t> last(seal.lastTurnLength);
    DosSeek(movie, turnStart);
    DosRead(movie, last.data(), last.size());
    if (Crc32(last.data(), last.size()) != seal.lastTurnCrc ||
        (!last.empty() && last.back() != SECTION_END_OF_TURN)) {
        return Damaged(turnStart, "its last turn is not what the last complete run recorded");
    }
    // Bytes past the seal's length are a turn that a run appended without
    // completing: this run's turn replaces them.
    MovieCheck check;
    check.whole = true;
    check.length = seal.movieLength;
    check.sealed = seal;
    return check;
}

MovieCheck CheckByReading(DosFile& movie, std::uint32_t size) {
    if (size < MOVIE_PROLOGUE_SIZE) return TooShort(size);
    std::vector<std::uint8_t> bytes(size);
    DosSeek(movie, 0);
    DosRead(movie, bytes.data(), size);
    static MovieReader reader;
    StartMovieReader(reader, bytes.data(), bytes.size());
    MovieReadResult result;
    std::size_t lastStart = MOVIE_PROLOGUE_SIZE;
    std::size_t lastBytes = 0;
    while ((result = ReadMovieTurn(reader)) == MOVIE_TURN_READ) {
        lastStart = reader.turnStart;
        lastBytes = reader.turnBytes;
    }
    if (result == MOVIE_DAMAGED) {
        return Damaged(static_cast<std::uint32_t>(reader.turnStart),
                       "turn " + std::to_string(reader.turns + 1) + ", which begins there, cannot be read");
    }
    if (reader.turnPending) {
        return Damaged(static_cast<std::uint32_t>(reader.turnStart),
                       "turn " + std::to_string(reader.turns + 1) + ", which begins there, has no end-of-turn byte");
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

MovieCheck CheckMovie(DosFile& movie, const StateSeal* seal) {
    std::uint32_t size = DosFileSize(movie);
    return seal != nullptr ? CheckSealed(movie, size, *seal) : CheckByReading(movie, size);
}

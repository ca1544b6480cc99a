/*
 * Opens a movie, tests that its first bytes are a ZAT movie's, and hands its turns to the movie
 * decoder in pieces of up to 64 kB. OpenToolMovie comes first; StartToolDecoder then places the
 * open file after the prologue, the decoder calls NextToolPiece whenever it needs bytes, and
 * FinishToolDecoder turns where it stopped into a ToolDecoding for the reports. Decodings of one
 * ToolMovie share its file position, so one must end before the next starts. Failures leave as a
 * ToolFailure under the name the user gave.
 */
#include "tool_movie.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "committed_turns.h"
#include "movie_format.h"
#include "movie_text.h"
#include "tool_error.h"

CLI::Option* AddMovieArgument(CLI::App& command, std::string& movieName) {
    return command.add_option("MOVIE", movieName, "The movie file, e.g. game1.ZAT (any case); - reads standard input")
        ->required();
}

CLI::Option* AddMoviesArgument(CLI::App& command, std::vector<std::string>& movieNames) {
    return command
        .add_option("MOVIE", movieNames, "The movie files, e.g. game1.ZAT (any case); - reads standard input")
        ->required();
}

namespace {

// A number of 0 becomes EIO, since strerror(0) would describe a success.
[[noreturn]] void ReadFailed(const std::string& name, int number) {
    throw ToolFailure(name, std::strerror(number != 0 ? number : EIO));
}

}  // namespace

ToolMovie OpenToolMovie(const std::string& name, const InputRules& rules) {
    ToolMovie movie;
    movie.name = name;
    const int fd = OpenToolInput(name, movie.hostPath, rules);
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        // Kept before close, which may set errno itself. The descriptor is still ours to close
        // here, as fdopen took it over only if it succeeded.
        const int number = errno;
        close(fd);
        ReadFailed(name, number);
    }
    // From here on the movie owns the stream and its descriptor, so each throw below closes both.
    movie.file.reset(file, std::fclose);
    struct stat status;
    if (fstat(fd, &status) != 0) ReadFailed(name, errno);
    std::size_t count = std::fread(movie.prologue, 1, MOVIE_PROLOGUE_SIZE, movie.file.get());
    if (std::ferror(movie.file.get())) ReadFailed(name, errno);
    // Every command's first word on a file: a file that is no movie is
    // never read as one (its text shown as race names, its bytes as turns).
    if (!BeginsAsMovie(movie.prologue, count)) {
        throw ToolFailure(
            name, std::string("not a ZAT movie: it does not begin with the revision field \"") + MOVIE_REVISION + "\"");
    }
    // Must come before the cast: a file of 4294967296 bytes would otherwise wrap to a size of 0.
    if (status.st_size > UINT32_MAX) throw ToolFailure(name, "not a movie: larger than 4 GB");
    movie.size = movie.fileSize = static_cast<std::uint32_t>(status.st_size);
    // A file cut off after a good revision field passes the test above and is refused here.
    if (count < MOVIE_PROLOGUE_SIZE) {
        throw ToolFailure(name, "not a movie: " + std::to_string(count) + " bytes, shorter than the " +
                                    std::to_string(MOVIE_PROLOGUE_SIZE) + " of a movie's prologue");
    }
    CountCommittedBytes(movie);
    movie.playPath = movie.hostPath;
    return movie;
}

const std::string& PlayerMoviePath(ToolMovie& movie) {
    // The copy is made at most once; later calls find playCopy set and return the same path.
    if (movie.unfinishedBytes == 0 || movie.playCopy != nullptr) return movie.playPath;
    const int fd = CopyFileStartToMemory(movie.name, fileno(movie.file.get()), movie.size, movie.playPath);
    std::FILE* copy = fdopen(fd, "rb");
    if (copy == nullptr) {
        const int number = errno;
        close(fd);
        ReadFailed(movie.name, number);
    }
    movie.playCopy.reset(copy, std::fclose);
    return movie.playPath;
}

namespace {

bool NextToolPiece(MovieDecoder& d) {
    auto& pieces = *static_cast<ToolMoviePieces*>(d.context);
    std::FILE* file = pieces.movie->file.get();
    // Moves the offset past the old piece, so it must run before the pointers change: after a full
    // piece it grows by 65536.
    d.pieceOffset += static_cast<std::uint32_t>(d.end - d.pieceStart);
    // Never asks for more than the counted bytes: with 70000 left, the pieces are 65536 and 4464
    // bytes, and the next call returns false.
    const std::size_t want = pieces.left < sizeof pieces.buffer ? pieces.left : sizeof pieces.buffer;
    std::size_t count = want == 0 ? 0 : std::fread(pieces.buffer, 1, want, file);
    if (std::ferror(file)) ReadFailed(pieces.movie->name, errno);
    pieces.left -= static_cast<std::uint32_t>(count);
    d.pieceStart = d.next = pieces.buffer;
    d.end = pieces.buffer + count;
    return count > 0;
}

}  // namespace

void StartToolDecoder(ToolMovie& movie, MovieDecoder& decoder, ToolMoviePieces& pieces) {
    // Opening the movie, or an earlier decoding, has moved the file position.
    if (std::fseek(movie.file.get(), MOVIE_PROLOGUE_SIZE, SEEK_SET) != 0) ReadFailed(movie.name, errno);
    pieces.movie = &movie;
    // Needs a size of at least MOVIE_PROLOGUE_SIZE: the subtraction is unsigned and would wrap.
    pieces.left = movie.size - MOVIE_PROLOGUE_SIZE;
    // The decoder keeps the address of pieces as its context, so pieces must outlive the decoding.
    StartMovieDecoderAt(decoder, MOVIE_PROLOGUE_SIZE, MOVIE_CHECK_RULES, NextToolPiece, &pieces);
}

ToolDecoding FinishToolDecoder(const MovieDecoder& decoder, MovieDecodeResult result) {
    ToolDecoding decoding;
    if (result == MOVIE_DECODE_DAMAGED) {
        decoding.damage = decoder.damage;
    } else if (decoder.turnPending) {
        // The bytes ran out inside a turn without other damage: reported at the place the decoder
        // reached.
        decoding.damage = {MOVIE_TURN_UNENDED, MovieDecoderOffset(decoder)};
    }
    decoding.wholeTurns = decoder.turns;
    // The start of the turn being decoded is also the end of the last whole one.
    decoding.wholeEnd = decoder.turnStart;
    return decoding;
}

std::string DamageReport(const ToolDecoding& decoding) {
    return "damaged at byte " + std::to_string(decoding.damage.offset) + ": " + MovieDamageText(decoding.damage.kind) +
           ", after " + std::to_string(decoding.wholeTurns) +
           (decoding.wholeTurns == 1 ? " whole turn" : " whole turns");
}

const char* DamageKindName(MovieDamageKind kind) {
    switch (kind) {
        case MOVIE_NO_DAMAGE: return "none";
        case MOVIE_RECORD_CUT_OFF: return "record_cut_off";
        case MOVIE_SECTION_UNCLOSED: return "section_unclosed";
        case MOVIE_UNKNOWN_SECTION: return "unknown_section";
        case MOVIE_BAD_OBJECT_NUMBER: return "bad_object_number";
        case MOVIE_TURN_UNENDED: return "turn_unended";
    }
    return "unknown";
}

void FailWhenDamaged(const ToolMovie& movie, const ToolDecoding& decoding) {
    if (!decoding.Whole()) throw ToolFailure(movie.name, DamageReport(decoding));
}

std::string MovieRevision(const ToolMovie& movie) {
    return MovieRevisionText(movie.prologue);
}

std::string MovieRaceLabel(const ToolMovie& movie, int race) {
    // Calls the overload that takes the prologue's bytes, not itself.
    return MovieRaceLabel(movie.prologue, race);
}

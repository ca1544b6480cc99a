// What every zattool command does with its movie: finds MOVIE whatever the
// case of its name (as the DOS file layer does), reads its prologue, decodes
// its turns piece by piece through the movie decoder, and reports failures
// as "zattool: <file>: <what>" on standard error.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "movie_decoder.h"

struct ToolMovie {
    std::string name;        // as given on the command line, for messages
    std::string hostPath;    // the file it was found as
    std::uint32_t size = 0;  // when it was opened
    std::uint8_t prologue[MOVIE_PROLOGUE_SIZE] = {};
    std::shared_ptr<std::FILE> file;
};

// "zattool: <file>: <what>" on standard error.
void ToolMessage(std::string_view file, std::string_view what);
// The message, then the end of the command with exit code 1.
[[noreturn]] void ToolFail(std::string_view file, std::string_view what);
// The end of the command with an exit code, its reason already reported.
[[noreturn]] void ToolExit(int exitCode);

// The MOVIE argument every command takes.
CLI::Option* AddMovieArgument(CLI::App& command, std::string& movieName);

// Opens the movie and reads its prologue; fails the command when it cannot
// be read, is not a regular file or is shorter than a movie's prologue.
ToolMovie OpenToolMovie(const std::string& name);

// Fails the command when the movie does not begin with the revision field:
// for the commands whose word on a movie zat and the players go by (check,
// and salvage and restore-state, which make what they read go on).
void FailUnlessZatMovie(const ToolMovie& movie);

// Where decoding the whole movie ended: the first damage (a last turn
// without its end-of-turn byte included), or none for a whole movie; the
// whole turns before it and the byte where they end.
struct ToolDecoding {
    MovieDamage damage;
    std::uint32_t wholeTurns = 0;
    std::uint32_t wholeEnd = 0;
    bool Whole() const { return damage.kind == MOVIE_NO_DAMAGE; }
};

// A sink for what only needs the turns and the damage.
struct TurnsOnlySink {
    void Planet(unsigned, std::uint8_t) {}
    void Ship(unsigned, unsigned, const ShipSlot&) {}
    void Minefield(unsigned, const MinefieldSlot&) {}
    void MinefieldResize(unsigned, std::uint16_t) {}
    bool EndOfTurn() { return true; }
};

// The movie's turns read in pieces into one buffer, for the decoder.
struct ToolMoviePieces {
    ToolMovie* movie = nullptr;
    std::uint8_t buffer[1 << 16];
};

// Positions the decoder at the movie's first turn, its bytes to come from pieces.
void StartToolDecoder(ToolMovie& movie, MovieDecoder& decoder, ToolMoviePieces& pieces);
// The outcome once DecodeMovie has returned.
ToolDecoding FinishToolDecoder(const MovieDecoder& decoder, MovieDecodeResult result);

// Decodes every turn into sink (whose EndOfTurn returns true) under the
// check's rules: unknown section types and object numbers outside 1 to 500
// are damage. A sink that wants to know where the decoder stands is given
// the decoder, which this starts.
template <typename Sink>
ToolDecoding DecodeToolMovie(ToolMovie& movie, MovieDecoder& decoder, Sink& sink) {
    static ToolMoviePieces pieces;
    StartToolDecoder(movie, decoder, pieces);
    MovieDecodeResult result = DecodeMovie(decoder, sink);
    return FinishToolDecoder(decoder, result);
}
template <typename Sink>
ToolDecoding DecodeToolMovie(ToolMovie& movie, Sink& sink) {
    MovieDecoder decoder;
    return DecodeToolMovie(movie, decoder, sink);
}

// "damaged at byte 12345: a record cut off, after 17 whole turns"
std::string DamageReport(const ToolDecoding& decoding);
// Fails the command on a damaged movie (after what it printed of the whole turns).
void FailWhenDamaged(const ToolMovie& movie, const ToolDecoding& decoding);

// Fails the command when a whole movie has no turn number turn (0: every turn asked for).
void FailWhenTurnMissing(const ToolMovie& movie, const ToolDecoding& decoding, std::uint32_t turn);

// The revision text of the header, up to its first zero byte.
std::string MovieRevision(const ToolMovie& movie);
// Race r's label (1 to 11) without its trailing blanks; characters outside
// plain ASCII shown as '?'.
std::string MovieRaceLabel(const ToolMovie& movie, int race);

// What every zattool command does with its movie: opens MOVIE (tool_input:
// a file found whatever the case of its name, or a stream), reads its
// prologue and makes sure it is a ZAT movie, decodes its turns piece by
// piece through the movie decoder, and fails with "zattool: <file>: <what>".
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "movie_decoder.h"
#include "tool_error.h"
#include "tool_input.h"

struct ToolMovie {
    std::string name;                   // as given on the command line, for messages
    std::string hostPath;               // the file it is read from (for a stream: its copy in memory)
    std::uint32_t size = 0;             // the bytes that count (committed_turns.h), when it was opened
    std::uint32_t fileSize = 0;         // the file's size then
    std::uint32_t unfinishedBytes = 0;  // an unfinished run's bytes after size, left out
    // What the player opens: hostPath, or where bytes are left out, a copy
    // in memory of the counted bytes (made by PlayerMoviePath).
    std::string playPath;
    std::shared_ptr<std::FILE> playCopy;
    std::uint8_t prologue[MOVIE_PROLOGUE_SIZE] = {};
    std::shared_ptr<std::FILE> file;
};

// The MOVIE argument every command takes ("-": standard input).
CLI::Option* AddMovieArgument(CLI::App& command, std::string& movieName);
// MOVIE... for the commands that take several movies, one after another.
CLI::Option* AddMoviesArgument(CLI::App& command, std::vector<std::string>& movieNames);

// Opens the movie and reads its prologue; a ToolFailure when it cannot be
// read, is of a kind the rules refuse, does not begin with the revision
// field ("not a ZAT movie") or is shorter than a movie's prologue. The
// bytes that count are found then (committed_turns.h): the decoder reads
// no further.
ToolMovie OpenToolMovie(const std::string& name, const InputRules& rules = {});

// The path the player is to open for the movie's counted bytes.
const std::string& PlayerMoviePath(ToolMovie& movie);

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

// The movie's turns read in pieces into one buffer, for the decoder: one
// per decoding, on the heap (64 kB), so that decodings never share one.
struct ToolMoviePieces {
    ToolMovie* movie = nullptr;
    std::uint32_t left = 0;  // counted bytes not yet read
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
    const auto pieces = std::make_unique<ToolMoviePieces>();
    StartToolDecoder(movie, decoder, *pieces);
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
// The damage's kind as JSON names it ("record_cut_off", ...).
const char* DamageKindName(MovieDamageKind kind);
// Fails the command on a damaged movie (after what it printed of the whole turns).
void FailWhenDamaged(const ToolMovie& movie, const ToolDecoding& decoding);

// The revision text of the header, up to its first zero byte.
std::string MovieRevision(const ToolMovie& movie);
// Race r's label (1 to 11) without its trailing blanks; characters outside
// plain ASCII shown as '?'.
std::string MovieRaceLabel(const ToolMovie& movie, int race);

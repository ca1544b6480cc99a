/*
 * Copies the prologue's tables once, then reads one turn per call. ReadMovieTurn hands the decoder
 * a TableSink, which writes records into the reader's tables and counts them. What has to last
 * between calls is kept in the reader, so StartMovieReader has to succeed first.
 */
#include "movie_reader.h"

#include <cstring>

namespace {

// Applies every record to the tables and counts it; stops after each turn.
struct TableSink : ObjectsSink {
    MovieReader& r;
    // Hides the base's member instead of overriding it, so a record is counted only when the sink
    // is called as a TableSink.
    void Planet(unsigned number, std::uint8_t state) {
        ObjectsSink::Planet(number, state);
        ++r.planetRecords;
    }
    void Ship(unsigned number, unsigned mask, const ShipSlot& fields) {
        ObjectsSink::Ship(number, mask, fields);
        ++r.shipRecords;
    }
    void Minefield(unsigned number, const MinefieldSlot& field) {
        ObjectsSink::Minefield(number, field);
        ++r.minefieldRecords;
    }
    void MinefieldResize(unsigned number, std::uint16_t radius) {
        ObjectsSink::MinefieldResize(number, radius);
        ++r.minefieldRecords;
    }
    bool EndOfTurn() { return false; }
};

}  // namespace

bool StartMovieReader(MovieReader& r, const std::uint8_t* bytes, std::size_t size) {
    r = MovieReader{};
    if (size < MOVIE_PROLOGUE_SIZE) return false;
    std::memcpy(r.tables.header, bytes, MOVIE_HEADER_SIZE);
    for (int n = 1; n <= OBJECT_COUNT; ++n) {
        // Object 1 has the first entry, hence n - 1; x comes first and y two bytes on.
        const std::uint8_t* entry = bytes + MAP_COORDINATES_OFFSET + (n - 1) * MAP_COORDINATES_ENTRY_SIZE;
        r.tables.mapX[n] = LoadWord(entry);
        r.tables.mapY[n] = LoadWord(entry + 2);
    }
    std::memcpy(r.tables.raceNames, bytes + RACE_NAME_ARRAY_OFFSET, RACE_NAME_ARRAY_SIZE);
    StartMovieDecoder(r.decoder, bytes, size, MovieReadRules{});
    r.turnStart = r.decoder.turnStart;
    return true;
}

MovieReadResult ReadMovieTurn(MovieReader& r) {
    // With no bytes left nothing is reset, so the counts and turnBytes go on describing the last
    // complete turn.
    if (!r.turnPending && r.decoder.next != r.decoder.end) {
        // The counts of the turn before stay until a new turn begins.
        r.planetRecords = r.shipRecords = r.minefieldRecords = 0;
        r.turnStart = r.decoder.turnStart;
    }
    TableSink sink{{r.tables}, r};
    MovieDecodeResult result = DecodeMovie(r.decoder, sink);
    r.turns = static_cast<int>(r.decoder.turns);
    r.turnPending = r.decoder.turnPending;
    switch (result) {
        // The decoder's turnStart has moved on by now: from 1000 to 1240 makes turnBytes 240.
        case MOVIE_DECODE_STOPPED: r.turnBytes = r.decoder.turnStart - r.turnStart; return MOVIE_TURN_READ;
        case MOVIE_DECODE_ENDED: return MOVIE_ENDED;
        case MOVIE_DECODE_DAMAGED: break;
    }
    // Damage inside a section comes after the section began.
    r.turnPending = true;
    return MOVIE_DAMAGED;
}

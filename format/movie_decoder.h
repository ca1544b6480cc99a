// The one decoder of a movie's turns: it reads the sections and records
// from the first turn on and hands every record, and every end of a turn,
// to a sink. Every reader of movies goes through it: the player's turn
// stepper, the movie reader of the tests, and each zattool command.
//
// A sink is any type with these members (all called inline, so that a
// replay of a long movie costs no call per record):
//
//     void Planet(unsigned number, std::uint8_t state);
//     void Ship(unsigned number, unsigned mask, const ShipSlot& fields);
//         // fields holds what the record carries (mask), the rest zero
//     void Minefield(unsigned number, const MinefieldSlot& field);
//     void MinefieldResize(unsigned number, std::uint16_t radius);
//     bool EndOfTurn();  // false: stop reading after this turn
//
// The decoder reads a piece of bytes at a time: a movie held whole in
// memory is one piece; a file read through a read-ahead hands on piece
// after piece with its refill function. Records that span two pieces are
// put together first, so a sink never sees part of a record.
//
// Damage is the first place where the bytes break the movie's grammar:
// its kind and its byte offset in the file. Whether an unknown section
// type or an object number outside 1 to 500 is damage depends on the
// rules: the player skips unknown sections and drops records for the
// numbers 501 to 511 that a record word can hold (number 0 goes to the
// tables' unused entry 0), while a check of the movie reports both.
#pragma once

#include <cstddef>
#include <cstdint>

#include "movie_format.h"
#include "ship_fields.h"

enum MovieDamageKind : std::uint8_t {
    MOVIE_NO_DAMAGE,
    MOVIE_RECORD_CUT_OFF,     // the file ends inside a record; offset: the record
    MOVIE_SECTION_UNCLOSED,   // the file ends where a record or the closing word belongs; offset: the section
    MOVIE_UNKNOWN_SECTION,    // a section type other than 0 to 3; offset: the type byte
    MOVIE_BAD_OBJECT_NUMBER,  // a record for object 0 or above 500; offset: the record
    MOVIE_TURN_UNENDED,       // the last turn has no end-of-turn byte; offset: the end of the file
};

// The kind in words, as zattool reports it ("a record cut off", ...).
const char* MovieDamageText(MovieDamageKind kind);

struct MovieDamage {
    MovieDamageKind kind = MOVIE_NO_DAMAGE;
    std::uint32_t offset = 0;
};

struct MovieReadRules {
    bool skipUnknownSections = true;
    // Records for 501 to 511 read and dropped, those for 0 handed on; when
    // false both are damage.
    bool dropStrayRecords = false;
};

constexpr MovieReadRules MOVIE_PLAYER_RULES{true, true};
constexpr MovieReadRules MOVIE_CHECK_RULES{false, false};

enum MovieDecodeResult {
    MOVIE_DECODE_STOPPED,  // the sink's EndOfTurn asked to stop
    MOVIE_DECODE_ENDED,    // the end of the file, between sections
    MOVIE_DECODE_DAMAGED,  // see damage
};

struct MovieDecoder;
// Moves on to the next piece of bytes (the current one is used up);
// false at the end of the file.
using MovieRefill = bool (*)(MovieDecoder& decoder);

struct MovieDecoder {
    // The piece being read: bytes [pieceStart, end), the next one to read,
    // and the file offset of pieceStart.
    const std::uint8_t* pieceStart = nullptr;
    const std::uint8_t* next = nullptr;
    const std::uint8_t* end = nullptr;
    std::uint32_t pieceOffset = 0;
    MovieRefill refill = nullptr;  // none: the piece is the rest of the file
    void* context = nullptr;       // the refill's own
    MovieReadRules rules;

    std::uint32_t turns = 0;      // end-of-turn bytes read
    std::uint32_t turnStart = 0;  // where the turn being read begins: the end of the last whole turn
    bool turnPending = false;     // sections read since the last end-of-turn byte
    MovieDamage damage;
};

inline std::uint32_t MovieDecoderOffset(const MovieDecoder& d) {
    return d.pieceOffset + static_cast<std::uint32_t>(d.next - d.pieceStart);
}

// A movie held whole in memory (at least its prologue), positioned at its
// first turn.
void StartMovieDecoder(MovieDecoder& decoder, const std::uint8_t* bytes, std::size_t size, MovieReadRules rules);

// A movie read piece by piece through refill, from the file offset given
// (the first turn, or where an earlier decoding stopped).
void StartMovieDecoderAt(MovieDecoder& decoder, std::uint32_t offset, MovieReadRules rules, MovieRefill refill,
                         void* context);

// Reads on until the sink stops, the file ends or damage is found.
template <typename Sink>
MovieDecodeResult DecodeMovie(MovieDecoder& decoder, Sink& sink);

// ---- The decoder itself. ----

namespace movie_decoding {

enum RecordOutcome { RECORD_READ, SECTION_CLOSED, RECORD_BAD_NUMBER };

// The longest record (or closing word) of each section type: what the
// piece must still hold for a record to be read straight from it. The
// end-of-turn byte has no records.
constexpr std::ptrdiff_t LONGEST_RECORD[4] = {0, PLANET_CHANGE_SIZE, SHIP_CHANGE_LONGEST, MINEFIELD_CHANGE_SIZE};
static_assert(SECTION_PLANETS == 1 && SECTION_SHIPS == 2 && SECTION_MINEFIELDS == 3);

// Where a number stands: handed to the sink, dropped (player), or damage.
enum NumberUse { NUMBER_USED, NUMBER_DROPPED, NUMBER_BAD };
[[gnu::always_inline]] inline NumberUse UseOfNumber(unsigned number, bool dropStray) {
    if (number - 1 < static_cast<unsigned>(OBJECT_COUNT)) return NUMBER_USED;
    if (!dropStray) return NUMBER_BAD;
    return number == 0 ? NUMBER_USED : NUMBER_DROPPED;
}

// Each record decoder reads one record or the closing word from p, which
// holds at least the longest record of its kind. Each reads and tests its
// record word itself: the replay of a long movie ran 7% slower with that
// step shared through one helper.

template <typename Sink>
[[gnu::always_inline]] inline RecordOutcome PlanetRecord(const std::uint8_t*& p, Sink& sink, bool dropStray) {
    std::uint16_t w = LoadWord(p);
    if (w == 0) {
        p += RECORD_WORD_SIZE;
        return SECTION_CLOSED;
    }
    unsigned number = PlanetChangeNumber(w);
    NumberUse use = UseOfNumber(number, dropStray);
    if (use == NUMBER_BAD) return RECORD_BAD_NUMBER;
    p += PLANET_CHANGE_SIZE;
    if (use == NUMBER_USED) sink.Planet(number, PlanetChangeState(w));
    return RECORD_READ;
}

template <typename Sink>
[[gnu::always_inline]] inline RecordOutcome ShipRecord(const std::uint8_t*& p, Sink& sink, bool dropStray) {
    std::uint16_t w = LoadWord(p);
    if (w == 0) {
        p += RECORD_WORD_SIZE;
        return SECTION_CLOSED;
    }
    unsigned number = ShipChangeNumber(w);
    unsigned mask = ShipChangeMask(w);
    NumberUse use = UseOfNumber(number, dropStray);
    if (use == NUMBER_BAD) return RECORD_BAD_NUMBER;
    const std::uint8_t* q = p + RECORD_WORD_SIZE;
    ShipSlot f;
    if (mask == SHIP_MASK_ALL) {
        // Every field at once, as every record of a largest turn has them:
        // one test instead of seven, and the sink sees the mask as a constant.
        p = LoadShipChangeFields(q, SHIP_MASK_ALL, f);
        if (use == NUMBER_USED) sink.Ship(number, SHIP_MASK_ALL, f);
        return RECORD_READ;
    }
    p = LoadShipChangeFields(q, mask, f);
    if (use == NUMBER_USED) sink.Ship(number, mask, f);
    return RECORD_READ;
}

template <typename Sink>
[[gnu::always_inline]] inline RecordOutcome MinefieldRecord(const std::uint8_t*& p, Sink& sink, bool dropStray) {
    std::uint16_t w = LoadWord(p);
    if (w == 0) {
        p += RECORD_WORD_SIZE;
        return SECTION_CLOSED;
    }
    unsigned number = MinefieldRecordNumber(w);
    NumberUse use = UseOfNumber(number, dropStray);
    if (use == NUMBER_BAD) return RECORD_BAD_NUMBER;
    // The marker tested as a bit: through a function that returns bool,
    // GCC made the rare resize the straight path, and a replay of a long
    // movie ran 7 to 13% slower.
    if (w & MINEFIELD_RESIZE) {
        std::uint16_t radius = LoadWord(p + RECORD_WORD_SIZE);
        p += MINEFIELD_RESIZE_SIZE;
        if (use == NUMBER_USED) sink.MinefieldResize(number, radius);
    } else {
        MinefieldSlot field = LoadMinefieldSlot(p + RECORD_WORD_SIZE);
        p += MINEFIELD_CHANGE_SIZE;
        if (use == NUMBER_USED) sink.Minefield(number, field);
    }
    return RECORD_READ;
}

// Only the three sections with records have a record decoder: any other
// section type does not compile, rather than fall off the end.
template <std::uint8_t SECTION>
concept RecordSection = SECTION == SECTION_PLANETS || SECTION == SECTION_SHIPS || SECTION == SECTION_MINEFIELDS;

template <std::uint8_t SECTION, typename Sink>
requires RecordSection<SECTION>
[[gnu::always_inline]] inline RecordOutcome Record(const std::uint8_t*& p, Sink& sink, bool dropStray) {
    if constexpr (SECTION == SECTION_PLANETS)
        return PlanetRecord(p, sink, dropStray);
    else if constexpr (SECTION == SECTION_SHIPS)
        return ShipRecord(p, sink, dropStray);
    else
        return MinefieldRecord(p, sink, dropStray);
}

// The length of the record (or closing word) that begins with word w.
std::size_t RecordLength(std::uint8_t section, std::uint16_t w);

// Puts together the record that begins at the decoder's position across
// the ends of pieces, into record (LONGEST_RECORD_SIZE bytes). Returns its length,
// or 0 with the damage set when the file ends first.
std::size_t GatherRecord(MovieDecoder& d, std::uint8_t section, std::uint32_t sectionOffset, std::uint8_t* record);

inline void SetDamage(MovieDecoder& d, MovieDamageKind kind, std::uint32_t offset) {
    d.damage = {kind, offset};
}

template <std::uint8_t SECTION, typename Sink>
requires RecordSection<SECTION>
bool Section(MovieDecoder& d, Sink& sink, std::uint32_t sectionOffset) {
    const bool dropStray = d.rules.dropStrayRecords;
    for (;;) {
        // While the piece holds a record of the longest kind, straight from
        // the piece with a pointer that stays in a register.
        const std::uint8_t* p = d.next;
        const std::uint8_t* end = d.end;
        RecordOutcome outcome = RECORD_READ;
        while (end - p >= LONGEST_RECORD[SECTION] && (outcome = Record<SECTION>(p, sink, dropStray)) == RECORD_READ) {}
        d.next = p;
        if (outcome == SECTION_CLOSED) return true;
        if (outcome == RECORD_BAD_NUMBER) {
            SetDamage(d, MOVIE_BAD_OBJECT_NUMBER, MovieDecoderOffset(d));
            return false;
        }
        // Near the end of the piece: the next record put together first.
        std::uint32_t recordOffset = MovieDecoderOffset(d);
        std::uint8_t record[LONGEST_RECORD_SIZE] = {};
        if (GatherRecord(d, SECTION, sectionOffset, record) == 0) return false;
        const std::uint8_t* r = record;
        outcome = Record<SECTION>(r, sink, dropStray);
        if (outcome == SECTION_CLOSED) return true;
        if (outcome == RECORD_BAD_NUMBER) {
            SetDamage(d, MOVIE_BAD_OBJECT_NUMBER, recordOffset);
            return false;
        }
    }
}

inline bool NextPiece(MovieDecoder& d) {
    while (d.next == d.end) {
        if (d.refill == nullptr || !d.refill(d)) return false;
    }
    return true;
}

}  // namespace movie_decoding

template <typename Sink>
MovieDecodeResult DecodeMovie(MovieDecoder& d, Sink& sink) {
    using namespace movie_decoding;
    for (;;) {
        if (d.next == d.end && !NextPiece(d)) return MOVIE_DECODE_ENDED;
        std::uint32_t sectionOffset = MovieDecoderOffset(d);
        std::uint8_t type = *d.next++;
        bool whole = true;
        switch (type) {
            case SECTION_END_OF_TURN:
                ++d.turns;
                d.turnPending = false;
                d.turnStart = sectionOffset + 1;
                if (!sink.EndOfTurn()) return MOVIE_DECODE_STOPPED;
                continue;
            case SECTION_PLANETS: whole = Section<SECTION_PLANETS>(d, sink, sectionOffset); break;
            case SECTION_SHIPS: whole = Section<SECTION_SHIPS>(d, sink, sectionOffset); break;
            case SECTION_MINEFIELDS: whole = Section<SECTION_MINEFIELDS>(d, sink, sectionOffset); break;
            default:
                if (!d.rules.skipUnknownSections) {
                    SetDamage(d, MOVIE_UNKNOWN_SECTION, sectionOffset);
                    return MOVIE_DECODE_DAMAGED;
                }
                break;  // skipped: the next byte is read as a section type
        }
        d.turnPending = true;
        if (!whole) return MOVIE_DECODE_DAMAGED;
    }
}

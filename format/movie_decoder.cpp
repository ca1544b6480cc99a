/*
 * Positions a decoder at its first byte and reads the records that the header's fast path cannot.
 * One of the two start functions must run before DecodeMovie, whose sections call GatherRecord
 * when the piece holds less than their longest record. GatherRecord copies the record word, works
 * out the full length from it and copies the rest, fetching further pieces on the way.
 */
#include "movie_decoder.h"

const char* MovieDamageText(MovieDamageKind kind) {
    switch (kind) {
        case MOVIE_NO_DAMAGE: return "no damage";
        case MOVIE_RECORD_CUT_OFF: return "a record cut off";
        case MOVIE_SECTION_UNCLOSED: return "a section without its closing word";
        case MOVIE_UNKNOWN_SECTION: return "an unknown section type";
        case MOVIE_BAD_OBJECT_NUMBER: return "an object number outside 1-500";
        case MOVIE_TURN_UNENDED: return "a last turn without its end-of-turn byte";
    }
    return "damage";
}

void StartMovieDecoder(MovieDecoder& d, const std::uint8_t* bytes, std::size_t size, MovieReadRules rules) {
    d = MovieDecoder{};
    d.rules = rules;
    // A file shorter than the prologue starts at its own end, so decoding ends at once with no
    // turns.
    std::size_t start = size < MOVIE_PROLOGUE_SIZE ? size : MOVIE_PROLOGUE_SIZE;
    d.pieceStart = d.next = bytes + start;
    d.end = bytes + size;
    d.pieceOffset = static_cast<std::uint32_t>(start);
    d.turnStart = d.pieceOffset;
}

void StartMovieDecoderAt(MovieDecoder& d, std::uint32_t offset, MovieReadRules rules, MovieRefill refill,
                         void* context) {
    // The reset leaves next and end both null, hence equal, so the first read asks refill for a
    // piece.
    d = MovieDecoder{};
    d.rules = rules;
    d.pieceOffset = offset;
    d.turnStart = offset;
    d.refill = refill;
    d.context = context;
}

namespace movie_decoding {

std::size_t RecordLength(std::uint8_t section, std::uint16_t w) {
    // A zero word closes any section, so nothing follows it. In a minefield section 0x8005 gives 4
    // bytes and 0x0005 gives 9.
    if (w == 0) return RECORD_WORD_SIZE;
    switch (section) {
        case SECTION_SHIPS: return ShipChangeSize(ShipChangeMask(w));
        case SECTION_MINEFIELDS: return (w & MINEFIELD_RESIZE) ? MINEFIELD_RESIZE_SIZE : MINEFIELD_CHANGE_SIZE;
        default: return PLANET_CHANGE_SIZE;
    }
}

namespace {

// Copies count bytes on from the decoder's position, across pieces; false
// when the file ends first.
bool Take(MovieDecoder& d, std::uint8_t* into, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (d.next == d.end && !NextPiece(d)) return false;
        into[i] = *d.next++;
    }
    return true;
}

}  // namespace

std::size_t GatherRecord(MovieDecoder& d, std::uint8_t section, std::uint32_t sectionOffset, std::uint8_t* record) {
    std::uint32_t recordOffset = MovieDecoderOffset(d);
    // Tested apart from Take so that a file ending exactly between records is reported against the
    // section, not against a record that never began.
    if (d.next == d.end && !NextPiece(d)) {
        SetDamage(d, MOVIE_SECTION_UNCLOSED, sectionOffset);
        return 0;
    }
    if (!Take(d, record, RECORD_WORD_SIZE)) {
        SetDamage(d, MOVIE_RECORD_CUT_OFF, recordOffset);
        return 0;
    }
    std::size_t length = RecordLength(section, LoadWord(record));
    if (!Take(d, record + RECORD_WORD_SIZE, length - RECORD_WORD_SIZE)) {
        SetDamage(d, MOVIE_RECORD_CUT_OFF, recordOffset);
        return 0;
    }
    return length;
}

}  // namespace movie_decoding

/*
 * Holds the movie's opening bytes and turns ship and minefield slots into their packed file
 * layout, word by word, so struct padding and the machine's byte order never reach a file.
 */
#include "movie_format.h"

#include <algorithm>

const std::uint8_t MOVIE_HEADER[MOVIE_HEADER_SIZE] = {'Z', 'A', 'T', ' ', '2', '.', '1', 0, 0, 0};

ShipSlot LoadShipSlot(const std::uint8_t* p) {
    ShipSlot s;
    s.hull = p[0];
    s.ownerEngines = p[1];
    s.beams = p[2];
    s.tubes = p[3];
    s.x = LoadWord(p + 4);
    s.y = LoadWord(p + 6);
    // Damage comes last in a slot but before x and y in a ShipChange record, so a record's fields
    // can't be loaded with this.
    s.damage = p[8];
    return s;
}

void StoreShipSlot(std::uint8_t* p, const ShipSlot& s) {
    p[0] = s.hull;
    p[1] = s.ownerEngines;
    p[2] = s.beams;
    p[3] = s.tubes;
    StoreWord(p + 4, s.x);
    StoreWord(p + 6, s.y);
    p[8] = s.damage;
}

void StoreMinefieldSlot(std::uint8_t* p, const MinefieldSlot& m) {
    StoreWord(p, m.x);
    StoreWord(p + 2, m.y);
    StoreWord(p + 4, m.radius);
    p[6] = m.ownerWeb;
}

bool IsMovieHeader(const std::uint8_t* bytes) {
    return std::equal(bytes, bytes + MOVIE_HEADER_SIZE, MOVIE_HEADER);
}

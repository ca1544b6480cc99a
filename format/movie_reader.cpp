#include "movie_reader.h"

#include <cstring>

namespace {

bool TakeByte(MovieReader& r, std::uint8_t& value) {
    if (r.offset >= r.size) return false;
    value = r.bytes[r.offset++];
    return true;
}

bool TakeWord(MovieReader& r, std::uint16_t& value) {
    if (r.size - r.offset < 2) return false;
    value = LoadWord(r.bytes + r.offset);
    r.offset += 2;
    return true;
}

bool ValidNumber(unsigned n) {
    return n >= 1 && n <= OBJECT_COUNT;
}

bool ReadPlanets(MovieReader& r) {
    for (;;) {
        std::uint16_t w;
        if (!TakeWord(r, w)) return false;
        if (w == 0) return true;
        unsigned n = w & 0x1FF;
        if (!ValidNumber(n)) return false;
        r.tables.planets[n].state = static_cast<std::uint8_t>(w >> 9);
        ++r.planetRecords;
    }
}

bool ReadShips(MovieReader& r) {
    for (;;) {
        std::uint16_t w;
        if (!TakeWord(r, w)) return false;
        if (w == 0) return true;
        unsigned n = w >> 7;
        if (!ValidNumber(n)) return false;
        ShipSlot& s = r.tables.ships[n];
        unsigned mask = w & SHIP_MASK_ALL;
        if ((mask & SHIP_HULL) && !TakeByte(r, s.hull)) return false;
        if ((mask & SHIP_OWNER_ENGINES) && !TakeByte(r, s.ownerEngines)) return false;
        if ((mask & SHIP_BEAMS) && !TakeByte(r, s.beams)) return false;
        if ((mask & SHIP_TUBES) && !TakeByte(r, s.tubes)) return false;
        if ((mask & SHIP_DAMAGE) && !TakeByte(r, s.damage)) return false;
        if ((mask & SHIP_X) && !TakeWord(r, s.x)) return false;
        if ((mask & SHIP_Y) && !TakeWord(r, s.y)) return false;
        ++r.shipRecords;
    }
}

bool ReadMinefields(MovieReader& r) {
    for (;;) {
        std::uint16_t w;
        if (!TakeWord(r, w)) return false;
        if (w == 0) return true;
        unsigned n = w & 0x1FF;
        if (!ValidNumber(n)) return false;
        MinefieldSlot& m = r.tables.minefields[n];
        if (w & MINEFIELD_RESIZE) {
            if (!TakeWord(r, m.radius)) return false;
        } else {
            if (r.size - r.offset < MINEFIELD_SLOT_SIZE) return false;
            m = LoadMinefieldSlot(r.bytes + r.offset);
            r.offset += MINEFIELD_SLOT_SIZE;
        }
        ++r.minefieldRecords;
    }
}

}  // namespace

bool StartMovieReader(MovieReader& r, const std::uint8_t* bytes, std::size_t size) {
    r = MovieReader{};
    r.bytes = bytes;
    r.size = size;
    if (size < MOVIE_PROLOGUE_SIZE) return false;
    std::memcpy(r.tables.header, bytes, MOVIE_HEADER_SIZE);
    for (int n = 1; n <= OBJECT_COUNT; ++n) {
        const std::uint8_t* entry = bytes + MAP_COORDINATES_OFFSET + (n - 1) * 4;
        r.tables.mapX[n] = LoadWord(entry);
        r.tables.mapY[n] = LoadWord(entry + 2);
    }
    std::memcpy(r.tables.raceNames, bytes + RACE_NAME_ARRAY_OFFSET, RACE_NAME_ARRAY_SIZE);
    r.offset = MOVIE_PROLOGUE_SIZE;
    r.turnStart = r.offset;
    return true;
}

MovieReadResult ReadMovieTurn(MovieReader& r) {
    bool fresh = !r.turnPending;
    for (;;) {
        std::size_t start = r.offset;
        std::uint8_t type;
        if (!TakeByte(r, type)) return MOVIE_ENDED;
        if (fresh) {
            // The counts of the turn before stay until a new turn begins.
            r.turnStart = start;
            r.planetRecords = r.shipRecords = r.minefieldRecords = 0;
            fresh = false;
        }
        bool whole = true;
        switch (type) {
            case SECTION_END_OF_TURN:
                ++r.turns;
                r.turnPending = false;
                r.turnBytes = r.offset - r.turnStart;
                return MOVIE_TURN_READ;
            case SECTION_PLANETS:
                whole = ReadPlanets(r);
                break;
            case SECTION_SHIPS:
                whole = ReadShips(r);
                break;
            case SECTION_MINEFIELDS:
                whole = ReadMinefields(r);
                break;
            default:
                break;  // unknown section types are skipped
        }
        r.turnPending = true;
        if (!whole) return MOVIE_DAMAGED;
    }
}

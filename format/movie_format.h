// The movie file <name>.ZAT and the per-object records that the movie and
// the recorder's state file are built from. Shared by zat and zatplay.
#pragma once

#include <cstddef>
#include <cstdint>

// Objects of each kind are numbered 1..OBJECT_COUNT; number 0 names nothing.
constexpr int OBJECT_COUNT = 500;

// File layout.
constexpr std::size_t MOVIE_HEADER_SIZE = 10;
constexpr std::size_t MAP_COORDINATES_ENTRY_SIZE = 4;                                    // a planet's x, y words
constexpr std::size_t MAP_COORDINATES_SIZE = OBJECT_COUNT * MAP_COORDINATES_ENTRY_SIZE;  // 2000
constexpr std::size_t RACE_NAME_ARRAY_SIZE = 682;
constexpr std::size_t MAP_COORDINATES_OFFSET = MOVIE_HEADER_SIZE;
constexpr std::size_t RACE_NAME_ARRAY_OFFSET = MAP_COORDINATES_OFFSET + MAP_COORDINATES_SIZE;
constexpr std::size_t MOVIE_PROLOGUE_SIZE = RACE_NAME_ARRAY_OFFSET + RACE_NAME_ARRAY_SIZE;  // 2692

// "ZAT 2.1" followed by three zero bytes; no length byte.
constexpr char MOVIE_REVISION[] = "ZAT 2.1";
extern const std::uint8_t MOVIE_HEADER[MOVIE_HEADER_SIZE];

// Race labels inside RaceNameArray: eleven labels of 12 characters from byte 550.
constexpr std::size_t RACE_LABELS_OFFSET = 550;
constexpr std::size_t RACE_LABEL_SIZE = 12;
constexpr int RACE_COUNT = 11;

// Section type bytes.
constexpr std::uint8_t SECTION_END_OF_TURN = 0;
constexpr std::uint8_t SECTION_PLANETS = 1;
constexpr std::uint8_t SECTION_SHIPS = 2;
constexpr std::uint8_t SECTION_MINEFIELDS = 3;

// The owner is the low nibble of a planet's state, of a ship's
// ownerEngines and of a minefield's ownerWeb: 0 for nobody, and in a
// ship's or minefield's slot for none being there.
constexpr std::uint8_t OWNER_NIBBLE = 0x0F;

// PlanetSlot state bits besides the owner.
constexpr std::uint8_t PLANET_STARBASE = 0x20;

// ShipChange mask bits; which field each names, in the order the fields
// follow the record's word, is ship_fields.h's table.
constexpr std::uint8_t SHIP_HULL = 0x01;
constexpr std::uint8_t SHIP_OWNER_ENGINES = 0x02;
constexpr std::uint8_t SHIP_BEAMS = 0x04;
constexpr std::uint8_t SHIP_TUBES = 0x08;
constexpr std::uint8_t SHIP_DAMAGE = 0x10;
constexpr std::uint8_t SHIP_X = 0x20;
constexpr std::uint8_t SHIP_Y = 0x40;
constexpr std::uint8_t SHIP_MASK_ALL = 0x7F;

// MinefieldSlot ownerWeb bit and the MinefieldResize marker of a record word.
constexpr std::uint8_t MINEFIELD_WEB = 0x10;
constexpr std::uint16_t MINEFIELD_RESIZE = 0x8000;

// Slot sizes as stored in files.
constexpr std::size_t PLANET_SLOT_SIZE = 1;
constexpr std::size_t SHIP_SLOT_SIZE = 9;
constexpr std::size_t MINEFIELD_SLOT_SIZE = 7;

// Record words. Every record begins with a nonzero word that holds its
// object's number; a zero word closes the section.
constexpr std::size_t RECORD_WORD_SIZE = 2;
// PlanetChange: state x 512 + number. MinefieldChange: the number;
// MinefieldResize: the number + MINEFIELD_RESIZE. Both numbers in bits 0-8.
constexpr std::uint16_t RECORD_NUMBER_BITS = 0x1FF;
constexpr unsigned PLANET_STATE_SHIFT = 9;
// ShipChange: number x 128 + mask.
constexpr unsigned SHIP_NUMBER_SHIFT = 7;

inline unsigned PlanetChangeNumber(std::uint16_t w) {
    return w & RECORD_NUMBER_BITS;
}
inline std::uint8_t PlanetChangeState(std::uint16_t w) {
    return static_cast<std::uint8_t>(w >> PLANET_STATE_SHIFT);
}
// Only the state's low 7 bits fit; the rest are cut off with the word.
inline std::uint16_t PlanetChangeWord(unsigned state, unsigned number) {
    return static_cast<std::uint16_t>((state << PLANET_STATE_SHIFT) + number);
}

inline unsigned ShipChangeNumber(std::uint16_t w) {
    return w >> SHIP_NUMBER_SHIFT;
}
inline unsigned ShipChangeMask(std::uint16_t w) {
    return w & SHIP_MASK_ALL;
}
inline std::uint16_t ShipChangeWord(unsigned number, unsigned mask) {
    return static_cast<std::uint16_t>((number << SHIP_NUMBER_SHIFT) + mask);
}

inline unsigned MinefieldRecordNumber(std::uint16_t w) {
    return w & RECORD_NUMBER_BITS;
}
inline std::uint16_t MinefieldChangeWord(unsigned number) {
    return static_cast<std::uint16_t>(number);
}
inline std::uint16_t MinefieldResizeWord(unsigned number) {
    return static_cast<std::uint16_t>(number + MINEFIELD_RESIZE);
}

// Record sizes: the word and what follows it.
constexpr std::size_t PLANET_CHANGE_SIZE = RECORD_WORD_SIZE;
constexpr std::size_t SHIP_CHANGE_LONGEST = RECORD_WORD_SIZE + SHIP_SLOT_SIZE;  // every field: the slot's 9 bytes
constexpr std::size_t MINEFIELD_CHANGE_SIZE = RECORD_WORD_SIZE + MINEFIELD_SLOT_SIZE;
constexpr std::size_t MINEFIELD_RESIZE_SIZE = RECORD_WORD_SIZE + 2;  // the radius
constexpr std::size_t LONGEST_RECORD_SIZE = SHIP_CHANGE_LONGEST;
static_assert(PLANET_CHANGE_SIZE <= LONGEST_RECORD_SIZE && MINEFIELD_CHANGE_SIZE <= LONGEST_RECORD_SIZE &&
              MINEFIELD_RESIZE_SIZE <= MINEFIELD_CHANGE_SIZE);

// The longest a section can be: its type byte, a record of its longest
// kind for every object, the closing word.
constexpr std::size_t LongestSection(std::size_t longestRecord) {
    return 1 + OBJECT_COUNT * longestRecord + RECORD_WORD_SIZE;
}
// A turn in which every object changed: all three sections and the
// end-of-turn byte.
constexpr std::size_t MAX_TURN_SIZE = LongestSection(PLANET_CHANGE_SIZE) + LongestSection(SHIP_CHANGE_LONGEST) +
                                      LongestSection(MINEFIELD_CHANGE_SIZE) + 1;
static_assert(MAX_TURN_SIZE == 11010);

struct PlanetSlot {
    std::uint8_t state = 0;  // bits 0-3 owner, PLANET_STARBASE
};

struct ShipSlot {
    std::uint8_t hull = 0;
    std::uint8_t ownerEngines = 0;  // low nibble owner (0: no ship), high nibble engine
    std::uint8_t beams = 0;
    std::uint8_t tubes = 0;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint8_t damage = 0;
    bool operator==(const ShipSlot&) const = default;
};

struct MinefieldSlot {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint16_t radius = 0;
    std::uint8_t ownerWeb = 0;  // low nibble owner (0: no minefield), high nibble kind
    bool operator==(const MinefieldSlot&) const = default;
};

inline unsigned PlanetOwner(const PlanetSlot& p) {
    return p.state & OWNER_NIBBLE;
}
inline unsigned ShipOwner(const ShipSlot& s) {
    return s.ownerEngines & OWNER_NIBBLE;
}
inline unsigned ShipEngine(const ShipSlot& s) {
    return s.ownerEngines >> 4;
}
inline unsigned MinefieldOwner(const MinefieldSlot& m) {
    return m.ownerWeb & OWNER_NIBBLE;
}
// The host's minefield kind: 0 for an ordinary field.
inline unsigned MinefieldKind(const MinefieldSlot& m) {
    return m.ownerWeb >> 4;
}

// Little-endian access to byte buffers.
inline std::uint16_t LoadWord(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline void StoreWord(std::uint8_t* p, std::uint16_t w) {
    p[0] = static_cast<std::uint8_t>(w & 0xFF);
    p[1] = static_cast<std::uint8_t>(w >> 8);
}
inline std::uint32_t LoadUnsignedLong(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int32_t LoadLong(const std::uint8_t* p) {
    return static_cast<std::int32_t>(LoadUnsignedLong(p));
}
inline void StoreLong(std::uint8_t* p, std::uint32_t value) {
    StoreWord(p, static_cast<std::uint16_t>(value));
    StoreWord(p + 2, static_cast<std::uint16_t>(value >> 16));
}

// Slot <-> file bytes, in the layouts the movie and the state file use.
ShipSlot LoadShipSlot(const std::uint8_t* p);
void StoreShipSlot(std::uint8_t* p, const ShipSlot& s);
inline MinefieldSlot LoadMinefieldSlot(const std::uint8_t* p) {
    return {LoadWord(p), LoadWord(p + 2), LoadWord(p + 4), p[6]};
}
void StoreMinefieldSlot(std::uint8_t* p, const MinefieldSlot& m);

// Whether the bytes (at least MOVIE_HEADER_SIZE of them) open with the
// revision field every movie begins with, MOVIE_HEADER byte for byte: what
// tells a movie from any other file whose bytes happen to decode as turns,
// such as one of zeros.
bool IsMovieHeader(const std::uint8_t* bytes);

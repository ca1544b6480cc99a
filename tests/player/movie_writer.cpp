/*
 * Builds a movie as one byte string: the constructor lays out a prologue of fixed size, some
 * setters overwrite parts of it in place, and the section methods append records behind it. The
 * order of the section calls is therefore the order in the file, and EndTurn has to close each
 * turn. Most methods return the writer, so a turn can be written as one chain.
 */
#include "movie_writer.h"

#include <algorithm>
#include <vector>

#include "test_support.h"

// Low byte first, whatever the machine's own order: 0x1234 is appended as 34 12.
void AppendWord(std::string& bytes, std::uint16_t word) {
    bytes.push_back(static_cast<char>(word & 0xFF));
    bytes.push_back(static_cast<char>(word >> 8));
}

// The owner must fit in four bits, because the upper half of the byte already holds 5. The mask
// lists the fields to be written; the others never reach the file.
ShipChange ShipAppears(int number, std::uint8_t owner, std::uint16_t x, std::uint16_t y) {
    ShipSlot slot;
    slot.hull = 7;
    slot.ownerEngines = static_cast<std::uint8_t>(0x50 | owner);
    slot.x = x;
    slot.y = y;
    return {number, SHIP_HULL | SHIP_OWNER_ENGINES | SHIP_X | SHIP_Y, slot};
}

ShipChange ShipMoves(int number, std::uint16_t x, std::uint16_t y) {
    ShipSlot slot;
    slot.x = x;
    slot.y = y;
    return {number, SHIP_X | SHIP_Y, slot};
}

// The full prologue must exist before the loops run, since PlanetAt and RaceLabel write into it
// without making it longer.
MovieWriter::MovieWriter() : bytes_(MOVIE_PROLOGUE_SIZE, '\0') {
    std::copy(MOVIE_HEADER, MOVIE_HEADER + MOVIE_HEADER_SIZE, bytes_.begin());
    for (int i = 1; i <= OBJECT_COUNT; ++i) {
        PlanetAt(i, static_cast<std::uint16_t>(1000 + i), static_cast<std::uint16_t>(2000 - i));
    }
    for (int r = 1; r <= RACE_COUNT; ++r) RaceLabel(r, "RACE" + std::to_string(r));
}

// The number counts from 1 to OBJECT_COUNT and becomes an offset as it stands, four bytes per
// planet: planet 3 starts 8 bytes into the table.
MovieWriter& MovieWriter::PlanetAt(int number, std::uint16_t x, std::uint16_t y) {
    std::size_t at = MAP_COORDINATES_OFFSET + 4 * static_cast<std::size_t>(number - 1);
    bytes_[at] = static_cast<char>(x & 0xFF);
    bytes_[at + 1] = static_cast<char>(x >> 8);
    bytes_[at + 2] = static_cast<char>(y & 0xFF);
    bytes_[at + 3] = static_cast<char>(y >> 8);
    return *this;
}

// A shorter string replaces just the first bytes of the header, and a longer one is cut, so the
// data behind it stays untouched.
MovieWriter& MovieWriter::Revision(const std::string& tenBytes) {
    std::copy_n(tenBytes.begin(), std::min<std::size_t>(tenBytes.size(), MOVIE_HEADER_SIZE), bytes_.begin());
    return *this;
}

MovieWriter& MovieWriter::RaceLabel(int race, const std::string& label) {
    std::size_t at = RACE_NAME_ARRAY_OFFSET + RACE_LABELS_OFFSET + RACE_LABEL_SIZE * static_cast<std::size_t>(race - 1);
    std::string padded = label;
    // Pads with blanks or cuts to the fixed width, so neighbouring labels are not disturbed.
    padded.resize(RACE_LABEL_SIZE, ' ');
    std::copy(padded.begin(), padded.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at));
    return *this;
}

MovieWriter& MovieWriter::Planets(std::initializer_list<PlanetChange> changes) {
    bytes_.push_back(static_cast<char>(SECTION_PLANETS));
    // The number takes the low 9 bits, up to 511, and the state the 7 above: planet 3 with state 4
    // is 4 * 512 + 3 = 2051. A zero word ends the list, so no record may come to 0.
    for (const PlanetChange& c : changes) AppendWord(bytes_, static_cast<std::uint16_t>(c.state * 512 + c.number));
    AppendWord(bytes_, 0);
    return *this;
}

// The mask takes the low 7 bits of the word and the number the rest. The fields have no tags of
// their own, so the order of these tests is the file layout; a ship that only moves takes 2 + 4 =
// 6 bytes.
MovieWriter& MovieWriter::Ships(std::initializer_list<ShipChange> changes) {
    bytes_.push_back(static_cast<char>(SECTION_SHIPS));
    for (const ShipChange& c : changes) {
        AppendWord(bytes_, static_cast<std::uint16_t>(c.number * 128 + c.mask));
        if (c.mask & SHIP_HULL) bytes_.push_back(static_cast<char>(c.slot.hull));
        if (c.mask & SHIP_OWNER_ENGINES) bytes_.push_back(static_cast<char>(c.slot.ownerEngines));
        if (c.mask & SHIP_BEAMS) bytes_.push_back(static_cast<char>(c.slot.beams));
        if (c.mask & SHIP_TUBES) bytes_.push_back(static_cast<char>(c.slot.tubes));
        if (c.mask & SHIP_DAMAGE) bytes_.push_back(static_cast<char>(c.slot.damage));
        if (c.mask & SHIP_X) AppendWord(bytes_, c.slot.x);
        if (c.mask & SHIP_Y) AppendWord(bytes_, c.slot.y);
    }
    AppendWord(bytes_, 0);
    return *this;
}

// Full records come first, so a resize can refer to a field that appears in the same section. The
// MINEFIELD_RESIZE bit tells a reader that a radius follows and not a whole slot.
MovieWriter& MovieWriter::Minefields(std::initializer_list<MinefieldChange> changes,
                                     std::initializer_list<MinefieldResize> resizes) {
    bytes_.push_back(static_cast<char>(SECTION_MINEFIELDS));
    for (const MinefieldChange& c : changes) {
        AppendWord(bytes_, static_cast<std::uint16_t>(c.number));
        std::uint8_t slot[MINEFIELD_SLOT_SIZE];
        StoreMinefieldSlot(slot, c.slot);
        bytes_.append(reinterpret_cast<const char*>(slot), sizeof slot);
    }
    for (const MinefieldResize& r : resizes) {
        AppendWord(bytes_, static_cast<std::uint16_t>(r.number | MINEFIELD_RESIZE));
        AppendWord(bytes_, r.radius);
    }
    AppendWord(bytes_, 0);
    return *this;
}

MovieWriter& MovieWriter::EndTurn() {
    bytes_.push_back(static_cast<char>(SECTION_END_OF_TURN));
    return *this;
}

// Appended unchecked and without an end mark, so the caller answers for the record boundaries.
MovieWriter& MovieWriter::Raw(const std::string& bytes) {
    bytes_ += bytes;
    return *this;
}

void MovieWriter::Write(const std::string& path) const {
    WriteWholeFile(path, bytes_);
}

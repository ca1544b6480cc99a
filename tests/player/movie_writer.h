// Hand-made movie files for the player's tests: a prologue, then turns built
// record by record in the movie's byte layout.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "movie_format.h"

struct PlanetChange {
    int number;
    std::uint8_t state;
};

// A ship record: the fields that mask names follow the word, in mask order.
struct ShipChange {
    int number;
    std::uint8_t mask;
    ShipSlot slot;
};

struct MinefieldChange {
    int number;
    MinefieldSlot slot;  // all 7 bytes
};

struct MinefieldResize {
    int number;
    std::uint16_t radius;
};

// The record of a ship that appears (hull, owner and position) and of one
// that only moves.
ShipChange ShipAppears(int number, std::uint8_t owner, std::uint16_t x, std::uint16_t y);
ShipChange ShipMoves(int number, std::uint16_t x, std::uint16_t y);

class MovieWriter {
public:
    // Planet i lies at (1000 + i, 2000 - i); race labels "RACE1", "RACE2", ...
    MovieWriter();

    MovieWriter& PlanetAt(int number, std::uint16_t x, std::uint16_t y);
    MovieWriter& Revision(const std::string& tenBytes);
    MovieWriter& RaceLabel(int race, const std::string& label);

    MovieWriter& Planets(std::initializer_list<PlanetChange> changes);
    MovieWriter& Ships(std::initializer_list<ShipChange> changes);
    MovieWriter& Minefields(std::initializer_list<MinefieldChange> changes,
                            std::initializer_list<MinefieldResize> resizes = {});
    MovieWriter& EndTurn();
    MovieWriter& Raw(const std::string& bytes);

    const std::string& Bytes() const { return bytes_; }
    void Write(const std::string& path) const;

private:
    std::string bytes_;
};

void AppendWord(std::string& bytes, std::uint16_t word);

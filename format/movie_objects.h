// The movie's objects as the records read so far leave them: the slot of
// every planet, ship and minefield, all zero before the first turn, and
// the part of a decoder sink (movie_decoder.h) that applies each record to
// them. Every reader that follows the objects through the turns builds
// its sink on it: the movie reader, and the history of a movie
// (movie_history.h).
#pragma once

#include <cstdint>

#include "movie_format.h"
#include "ship_fields.h"

struct MovieObjects {
    PlanetSlot planets[OBJECT_COUNT + 1];  // entry 0 names no object
    ShipSlot ships[OBJECT_COUNT + 1];
    MinefieldSlot minefields[OBJECT_COUNT + 1];
};

// The record members of a sink. A sink derives from it and adds its
// EndOfTurn; one that also counts records gives itself members of the same
// names that call these.
struct ObjectsSink {
    MovieObjects& objects;

    void Planet(unsigned number, std::uint8_t state) { objects.planets[number].state = state; }
    void Ship(unsigned number, unsigned mask, const ShipSlot& fields) {
        ApplyShipChange(objects.ships[number], mask, fields);
    }
    void Minefield(unsigned number, const MinefieldSlot& field) { objects.minefields[number] = field; }
    void MinefieldResize(unsigned number, std::uint16_t radius) { objects.minefields[number].radius = radius; }
};

// The movie's objects as they stand after each turn: a decoder sink that
// applies every record to the slots of all planets, ships and minefields
// and hands them on at every end of a turn.
#pragma once

#include <cstdint>
#include <utility>

#include "movie_format.h"

struct MovieObjects {
    PlanetSlot planets[OBJECT_COUNT + 1];  // entry 0 unused
    ShipSlot ships[OBJECT_COUNT + 1];
    MinefieldSlot minefields[OBJECT_COUNT + 1];
};

// onTurn(turn, objects) after every turn, turn 1 first.
template <typename OnTurn>
struct HistorySink {
    MovieObjects& objects;
    OnTurn onTurn;
    std::uint32_t turn = 0;

    void Planet(unsigned number, std::uint8_t state) { objects.planets[number].state = state; }
    void Ship(unsigned number, unsigned mask, const ShipSlot& fields) {
        ApplyShipChange(objects.ships[number], mask, fields);
    }
    void Minefield(unsigned number, const MinefieldSlot& field) { objects.minefields[number] = field; }
    void MinefieldResize(unsigned number, std::uint16_t radius) { objects.minefields[number].radius = radius; }
    bool EndOfTurn() {
        onTurn(++turn, std::as_const(objects));
        return true;
    }
};

template <typename OnTurn>
HistorySink<OnTurn> MakeHistorySink(MovieObjects& objects, OnTurn onTurn) {
    return HistorySink<OnTurn>{objects, std::move(onTurn)};
}

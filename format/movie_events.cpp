/*
 * Compares each object's slot in two states and appends an event for each difference that matters.
 * FindTurnEvents walks the numbers once per kind and hands both slots to that kind's function,
 * which judges first by the owners, where 0 means nobody or nothing there. One object can yield
 * two events, the loss ahead of the gain for ships and minefields. Events already in the vector
 * stay.
 */
#include "movie_events.h"

// Indexed by EventKind, so the rows must keep the enum's order.
const EventName EVENT_NAMES[EVENT_KINDS] = {
    {"planet_colonised", "planet"},     {"planet_captured", "planet"},    {"planet_abandoned", "planet"},
    {"starbase_built", "planet"},       {"starbase_destroyed", "planet"}, {"ship_appeared", "ship"},
    {"ship_changed_owner", "ship"},     {"ship_destroyed", "ship"},       {"minefield_laid", "minefield"},
    {"minefield_resized", "minefield"}, {"minefield_swept", "minefield"},
};

namespace {

void PlanetEvents(unsigned n, const PlanetSlot& was, const PlanetSlot& now, std::vector<MovieEvent>& events) {
    unsigned from = PlanetOwner(was), to = PlanetOwner(now);
    bool baseWas = (was.state & PLANET_STARBASE) != 0, baseNow = (now.state & PLANET_STARBASE) != 0;
    if (from != to) {
        if (from == 0) {
            events.push_back({EVENT_PLANET_COLONISED, n, to, 0});
        } else if (to == 0) {
            events.push_back({EVENT_PLANET_ABANDONED, n, from, 0});
        } else {
            events.push_back({EVENT_PLANET_CAPTURED, n, to, from});
        }
    }
    // Tested apart from the owner, so a planet taken with its starbase intact gives only the
    // capture. If race 5 takes it from race 3 and the base is gone, the loss is told of race 3.
    if (baseWas && !baseNow) events.push_back({EVENT_STARBASE_DESTROYED, n, from, 0});
    if (!baseWas && baseNow) events.push_back({EVENT_STARBASE_BUILT, n, to, 0});
}

void ShipEvents(unsigned n, const ShipSlot& was, const ShipSlot& now, std::vector<MovieEvent>& events) {
    unsigned from = ShipOwner(was), to = ShipOwner(now);
    // Another hull in the slot is another ship: the old one is gone.
    bool replaced = from != 0 && to != 0 && was.hull != now.hull;
    // Hull 10 of race 3 giving way to hull 12 of race 5 is a destroyed ship for 3 and an appeared
    // one for 5, not a change of owner.
    if (from != 0 && (to == 0 || replaced)) events.push_back({EVENT_SHIP_DESTROYED, n, from, 0});
    if (to != 0 && (from == 0 || replaced)) {
        MovieEvent e{EVENT_SHIP_APPEARED, n, to, 0};
        e.x = now.x;
        e.y = now.y;
        events.push_back(e);
    } else if (from != 0 && to != 0 && from != to) {
        events.push_back({EVENT_SHIP_CHANGED_OWNER, n, to, from});
    }
}

void MinefieldEvents(unsigned n, const MinefieldSlot& was, const MinefieldSlot& now, std::vector<MovieEvent>& events) {
    unsigned from = MinefieldOwner(was), to = MinefieldOwner(now);
    // A field is known by its owner and centre, since a slot number can be used again. Only then
    // is a new radius a resize.
    bool sameField = from != 0 && from == to && was.x == now.x && was.y == now.y;
    if (sameField) {
        if (was.radius != now.radius) {
            MovieEvent e{EVENT_MINEFIELD_RESIZED, n, to, 0};
            e.radius = now.radius;
            e.fromRadius = was.radius;
            events.push_back(e);
        }
        return;
    }
    // A field with another owner or centre is told as the old one swept and the new one laid; a
    // slot empty both times passes both tests by.
    if (from != 0) events.push_back({EVENT_MINEFIELD_SWEPT, n, from, 0});
    if (to != 0) {
        MovieEvent e{EVENT_MINEFIELD_LAID, n, to, 0};
        e.x = now.x;
        e.y = now.y;
        e.radius = now.radius;
        e.web = (now.ownerWeb & MINEFIELD_WEB) != 0;
        events.push_back(e);
    }
}

}  // namespace

void FindTurnEvents(const MovieObjects& before, const MovieObjects& now, std::vector<MovieEvent>& events) {
    // Counting starts at 1 because number 0 names nothing, so each array must reach index 500.
    for (unsigned n = 1; n <= OBJECT_COUNT; ++n) PlanetEvents(n, before.planets[n], now.planets[n], events);
    for (unsigned n = 1; n <= OBJECT_COUNT; ++n) ShipEvents(n, before.ships[n], now.ships[n], events);
    for (unsigned n = 1; n <= OBJECT_COUNT; ++n) MinefieldEvents(n, before.minefields[n], now.minefields[n], events);
}

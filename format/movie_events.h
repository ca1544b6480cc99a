// What happened in a turn, found by comparing the objects after it with
// those after the turn before: planets colonised, captured and abandoned,
// starbases built and destroyed, ships that appeared, changed owner or
// were destroyed, minefields laid, resized and swept. zattool events tells
// them in words; the web page tells them as the story of the turn.
#pragma once

#include <cstdint>
#include <vector>

#include "movie_objects.h"

enum EventKind : std::uint8_t {
    EVENT_PLANET_COLONISED,
    EVENT_PLANET_CAPTURED,
    EVENT_PLANET_ABANDONED,
    EVENT_STARBASE_BUILT,
    EVENT_STARBASE_DESTROYED,
    EVENT_SHIP_APPEARED,
    EVENT_SHIP_CHANGED_OWNER,
    EVENT_SHIP_DESTROYED,
    EVENT_MINEFIELD_LAID,
    EVENT_MINEFIELD_RESIZED,
    EVENT_MINEFIELD_SWEPT,
};
constexpr int EVENT_KINDS = 11;

// The event's name ("planet_captured") and its object's kind ("planet").
struct EventName {
    const char* name;
    const char* object;
};
extern const EventName EVENT_NAMES[EVENT_KINDS];

struct MovieEvent {
    EventKind kind;
    unsigned number;                           // the planet's, ship's or minefield's
    unsigned race;                             // who has it now (or had it, for what is gone)
    unsigned fromRace;                         // captured, changed owner: who had it
    std::uint16_t x = 0, y = 0;                // appeared, laid
    std::uint16_t radius = 0, fromRadius = 0;  // laid, resized
    bool web = false;                          // laid
};

// Appends the events between the two turns' objects: every planet's first,
// then every ship's, then every minefield's, each kind by number.
void FindTurnEvents(const MovieObjects& before, const MovieObjects& now, std::vector<MovieEvent>& events);

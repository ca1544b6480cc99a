// zattool events: what happened in each turn, in a player's words and with
// the races' names: planets colonised, captured and abandoned, starbases
// built and destroyed, ships that appeared, changed owner or were
// destroyed, minefields laid, resized and swept. Each comes from comparing
// the objects after a turn with those after the turn before.
#include <iostream>
#include <nlohmann/json.hpp>
#include <vector>

#include "commands.h"
#include "movie_history.h"
#include "tool_movie.h"
#include "turn_selection.h"

namespace {

struct EventsRequest {
    std::string movie;
    TurnSelection turns;
    bool json = false;
};

enum EventKind {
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

// The event's name in JSON and its object's kind.
struct EventName {
    const char* name;
    const char* object;
};
const EventName EVENT_NAMES[] = {
    {"planet_colonised", "planet"},     {"planet_captured", "planet"},    {"planet_abandoned", "planet"},
    {"starbase_built", "planet"},       {"starbase_destroyed", "planet"}, {"ship_appeared", "ship"},
    {"ship_changed_owner", "ship"},     {"ship_destroyed", "ship"},       {"minefield_laid", "minefield"},
    {"minefield_resized", "minefield"}, {"minefield_swept", "minefield"},
};

struct Event {
    EventKind kind;
    unsigned number;
    unsigned race;      // who has it now (or had it, for what is gone)
    unsigned fromRace;  // captured, changed owner: who had it
    std::uint16_t x = 0, y = 0;
    std::uint16_t radius = 0, fromRadius = 0;
    bool web = false;
};

class EventWriter {
public:
    EventWriter(const ToolMovie& movie, bool json) : movie_(movie), json_(json) {}

    void Write(std::uint32_t turn, const Event& e) const {
        if (json_) {
            nlohmann::ordered_json j = {{"turn", turn},
                                        {"event", EVENT_NAMES[e.kind].name},
                                        {EVENT_NAMES[e.kind].object, e.number},
                                        {"race", e.race},
                                        {"race_name", Race(e.race)}};
            if (e.kind == EVENT_PLANET_CAPTURED || e.kind == EVENT_SHIP_CHANGED_OWNER) {
                j["from_race"] = e.fromRace;
                j["from_race_name"] = Race(e.fromRace);
            }
            if (e.kind == EVENT_SHIP_APPEARED || e.kind == EVENT_MINEFIELD_LAID) {
                j["x"] = e.x;
                j["y"] = e.y;
            }
            if (e.kind == EVENT_MINEFIELD_LAID || e.kind == EVENT_MINEFIELD_RESIZED) j["radius"] = e.radius;
            if (e.kind == EVENT_MINEFIELD_RESIZED) j["from_radius"] = e.fromRadius;
            if (e.kind == EVENT_MINEFIELD_LAID) j["web"] = e.web;
            std::cout << j.dump() << "\n";
            return;
        }
        std::cout << "turn " << turn << ": " << Words(e) << "\n";
    }

private:
    std::string Race(unsigned race) const {
        if (race >= 1 && race <= RACE_COUNT) return MovieRaceLabel(movie_, static_cast<int>(race));
        return "race " + std::to_string(race);
    }
    static std::string At(const Event& e) { return " at (" + std::to_string(e.x) + ", " + std::to_string(e.y) + ")"; }
    std::string Words(const Event& e) const {
        std::string n = std::to_string(e.number);
        switch (e.kind) {
            case EVENT_PLANET_COLONISED: return "planet " + n + " colonised by " + Race(e.race);
            case EVENT_PLANET_CAPTURED:
                return "planet " + n + " captured by " + Race(e.race) + " from " + Race(e.fromRace);
            case EVENT_PLANET_ABANDONED: return "planet " + n + " abandoned by " + Race(e.race);
            case EVENT_STARBASE_BUILT: return "starbase built at planet " + n + " by " + Race(e.race);
            case EVENT_STARBASE_DESTROYED: return "starbase at planet " + n + " of " + Race(e.race) + " destroyed";
            case EVENT_SHIP_APPEARED: return "ship " + n + " of " + Race(e.race) + " appeared" + At(e);
            case EVENT_SHIP_CHANGED_OWNER:
                return "ship " + n + " went from " + Race(e.fromRace) + " to " + Race(e.race);
            case EVENT_SHIP_DESTROYED: return "ship " + n + " of " + Race(e.race) + " destroyed";
            case EVENT_MINEFIELD_LAID:
                return std::string(e.web ? "web minefield " : "minefield ") + n + " laid by " + Race(e.race) + At(e) +
                       ", radius " + std::to_string(e.radius);
            case EVENT_MINEFIELD_RESIZED:
                return "minefield " + n + " of " + Race(e.race) + (e.radius > e.fromRadius ? " grew" : " shrank") +
                       " from radius " + std::to_string(e.fromRadius) + " to " + std::to_string(e.radius);
            case EVENT_MINEFIELD_SWEPT: return "minefield " + n + " of " + Race(e.race) + " swept away";
        }
        return "";
    }

    const ToolMovie& movie_;
    bool json_;
};

void PlanetEvents(unsigned n, const PlanetSlot& was, const PlanetSlot& now, std::vector<Event>& events) {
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
    if (baseWas && !baseNow) events.push_back({EVENT_STARBASE_DESTROYED, n, from, 0});
    if (!baseWas && baseNow) events.push_back({EVENT_STARBASE_BUILT, n, to, 0});
}

void ShipEvents(unsigned n, const ShipSlot& was, const ShipSlot& now, std::vector<Event>& events) {
    unsigned from = ShipOwner(was), to = ShipOwner(now);
    // Another hull in the slot is another ship: the old one is gone.
    bool replaced = from != 0 && to != 0 && was.hull != now.hull;
    if (from != 0 && (to == 0 || replaced)) events.push_back({EVENT_SHIP_DESTROYED, n, from, 0});
    if (to != 0 && (from == 0 || replaced)) {
        Event e{EVENT_SHIP_APPEARED, n, to, 0};
        e.x = now.x;
        e.y = now.y;
        events.push_back(e);
    } else if (from != 0 && to != 0 && from != to) {
        events.push_back({EVENT_SHIP_CHANGED_OWNER, n, to, from});
    }
}

void MinefieldEvents(unsigned n, const MinefieldSlot& was, const MinefieldSlot& now, std::vector<Event>& events) {
    unsigned from = MinefieldOwner(was), to = MinefieldOwner(now);
    bool sameField = from != 0 && from == to && was.x == now.x && was.y == now.y;
    if (sameField) {
        if (was.radius != now.radius) {
            Event e{EVENT_MINEFIELD_RESIZED, n, to, 0};
            e.radius = now.radius;
            e.fromRadius = was.radius;
            events.push_back(e);
        }
        return;
    }
    if (from != 0) events.push_back({EVENT_MINEFIELD_SWEPT, n, from, 0});
    if (to != 0) {
        Event e{EVENT_MINEFIELD_LAID, n, to, 0};
        e.x = now.x;
        e.y = now.y;
        e.radius = now.radius;
        e.web = (now.ownerWeb & MINEFIELD_WEB) != 0;
        events.push_back(e);
    }
}

void RunEvents(const EventsRequest& request) {
    CheckTurnSelection(request.turns);
    ToolMovie movie = OpenToolMovie(request.movie);
    EventWriter writer(movie, request.json);
    static MovieObjects objects, before;  // kept off the stack; one command runs at a time
    objects = before = MovieObjects{};
    std::vector<Event> events;
    auto sink = MakeHistorySink(objects, [&](std::uint32_t turn, const MovieObjects& now) {
        if (request.turns.Has(turn)) {
            events.clear();
            for (unsigned n = 1; n <= OBJECT_COUNT; ++n) PlanetEvents(n, before.planets[n], now.planets[n], events);
            for (unsigned n = 1; n <= OBJECT_COUNT; ++n) ShipEvents(n, before.ships[n], now.ships[n], events);
            for (unsigned n = 1; n <= OBJECT_COUNT; ++n) {
                MinefieldEvents(n, before.minefields[n], now.minefields[n], events);
            }
            for (const Event& e : events) writer.Write(turn, e);
        }
        before = now;
    });
    ToolDecoding decoding = DecodeToolMovie(movie, sink);
    FailWhenTurnMissing(movie, decoding, request.turns);
    FailWhenDamaged(movie, decoding);
}

}  // namespace

void AddEventsCommand(CLI::App& app) {
    auto request = std::make_shared<EventsRequest>();
    CLI::App* command = app.add_subcommand(
        "events",
        "Tells what happened, turn by turn, with the races' names: planets colonised, captured, abandoned; "
        "starbases built and destroyed; ships that appeared, changed owner, were destroyed; minefields laid, "
        "resized, swept");
    AddMovieArgument(*command, request->movie);
    AddTurnSelection(*command, request->turns);
    command->add_flag("--json", request->json, "JSON Lines: one object per event");
    command->callback([request] { RunEvents(*request); });
}

// zattool events: what happened in each turn, in a player's words and with
// the races' names: planets colonised, captured and abandoned, starbases
// built and destroyed, ships that appeared, changed owner or were
// destroyed, minefields laid, resized and swept (movie_events.h finds them).
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "commands.h"
#include "json_lines.h"
#include "movie_events.h"
#include "movie_history.h"
#include "tool_movie.h"
#include "turn_selection.h"

namespace {

struct EventsRequest {
    std::string movie;
    TurnSelection turns;
    bool json = false;
};

// Turns one event into one line of output, a JSON object or a sentence. It keeps a reference to
// the movie for the race names, so the movie has to outlive the writer.
class EventWriter {
public:
    EventWriter(const ToolMovie& movie, bool json) : movie_(movie), json_(json) {}

    void Write(std::uint32_t turn, const MovieEvent& e) const {
        if (json_) {
            // EVENT_NAMES is indexed by the event's kind and gives both the event's name and the
            // key under which the object's number is stored, so that key differs from one kind of
            // object to another. The race is given as a number and as a name.
            nlohmann::ordered_json j = {{"turn", turn},
                                        {"event", EVENT_NAMES[e.kind].name},
                                        {EVENT_NAMES[e.kind].object, e.number},
                                        {"race", e.race},
                                        {"race_name", Race(e.race)}};
            // The from_ keys appear just for the two kinds where something passes from one race to
            // another; a reader has to test for them.
            if (e.kind == EVENT_PLANET_CAPTURED || e.kind == EVENT_SHIP_CHANGED_OWNER) {
                j["from_race"] = e.fromRace;
                j["from_race_name"] = Race(e.fromRace);
            }
            if (e.kind == EVENT_SHIP_APPEARED || e.kind == EVENT_MINEFIELD_LAID) {
                j["x"] = e.x;
                j["y"] = e.y;
            }
            // A resized minefield has its new radius under the same key as a newly laid one; the
            // old radius goes into from_radius.
            if (e.kind == EVENT_MINEFIELD_LAID || e.kind == EVENT_MINEFIELD_RESIZED) j["radius"] = e.radius;
            if (e.kind == EVENT_MINEFIELD_RESIZED) j["from_radius"] = e.fromRadius;
            if (e.kind == EVENT_MINEFIELD_LAID) j["web"] = e.web;
            std::cout << JsonLine(j);
            return;
        }
        std::cout << "turn " << turn << ": " << Words(e) << "\n";
    }

private:
    // Numbers outside 1 to RACE_COUNT have no label to look up, so 0 becomes "race 0".
    std::string Race(unsigned race) const {
        if (race >= 1 && race <= RACE_COUNT) return MovieRaceLabel(movie_, static_cast<int>(race));
        return "race " + std::to_string(race);
    }
    static std::string At(const MovieEvent& e) {
        return " at (" + std::to_string(e.x) + ", " + std::to_string(e.y) + ")";
    }
    std::string Words(const MovieEvent& e) const {
        std::string n = std::to_string(e.number);
        // There is no default case, so a compiler that warns about unhandled enum values can point
        // out a kind added later. Such a kind would fall through to the empty text below.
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
                // The direction comes from comparing the radii: from 30 to 45 reads "grew from
                // radius 30 to 45".
                return "minefield " + n + " of " + Race(e.race) + (e.radius > e.fromRadius ? " grew" : " shrank") +
                       " from radius " + std::to_string(e.fromRadius) + " to " + std::to_string(e.radius);
            case EVENT_MINEFIELD_SWEPT: return "minefield " + n + " of " + Race(e.race) + " swept away";
        }
        return "";
    }

    const ToolMovie& movie_;
    bool json_;
};

// Finds events by comparing the objects at the end of each turn with those at the end of the turn
// before. The events are written while the movie is being decoded, so those of earlier turns are
// already out when one of the checks at the end fails.
void RunEvents(const EventsRequest& request) {
    CheckTurnSelection(request.turns);
    ToolMovie movie = OpenToolMovie(request.movie);
    EventWriter writer(movie, request.json);
    // Kept off the stack, and each call's own.
    const auto objectsHeld = std::make_unique<MovieObjects>();
    // The state one turn back. make_unique value-initialises it, so the first turn is compared
    // with a fresh MovieObjects.
    const auto beforeHeld = std::make_unique<MovieObjects>();
    MovieObjects& objects = *objectsHeld;
    MovieObjects& before = *beforeHeld;
    // Declared outside the callback so that its memory is reused from turn to turn; it is cleared
    // before each search.
    std::vector<MovieEvent> events;
    // The callback captures the locals by reference, which holds because decoding ends before this
    // function returns.
    auto sink = MakeHistorySink(objects, [&](std::uint32_t turn, const MovieObjects& now) {
        if (request.turns.Has(turn)) {
            events.clear();
            FindTurnEvents(before, now, events);
            for (const MovieEvent& e : events) writer.Write(turn, e);
        }
        // Copied after every turn, selected or not. If turn 5 alone is asked for, before must hold
        // turn 4 by then, or the changes of turns 1 to 4 would be reported as turn 5's.
        before = now;
    });
    ToolDecoding decoding = DecodeToolMovie(movie, sink);
    FailWhenTurnMissing(movie, decoding, request.turns);
    FailWhenDamaged(movie, decoding);
}

}  // namespace

void AddEventsCommand(CLI::App& app) {
    // Outlives this function through the callback's copy; the parser writes into its fields later.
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

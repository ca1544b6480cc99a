/*
 * Turns a movie's bytes into flat number arrays and one JSON text. The decoder drives a history
 * sink, which calls back at the end of each turn with the objects as they then stand; the callback
 * compares them with a copy kept from the turn before to find events, then counts the holdings.
 * Counts and holdings take a fixed space per turn, while the varying number of events is located
 * through turnStarts.
 */
#include "page_story.h"

#include <memory>

#include "map_view.h"
#include "movie_decoder.h"
#include "movie_events.h"
#include "movie_history.h"
#include "movie_text.h"
#include "race_colours.h"
#include "race_stats.h"

namespace {

// In StoryEventField's order, which AddEvent follows too. An entry left out would be a null
// pointer, which Quoted cannot take.
const char* const EVENT_FIELD_NAMES[STORY_EVENT_FIELDS] = {"kind",   "number",      "race", "from_race",
                                                           "radius", "from_radius", "web"};
const char* const VALUE_NAMES[STORY_VALUES] = {"planets", "starbases", "ships", "minefields", "mine_units"};

// A JSON string of plain ASCII text, as the race labels are.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

template <std::size_t N>
std::string NameList(const char* const (&names)[N]) {
    std::string list = "[";
    for (std::size_t i = 0; i < N; ++i) list += (i > 0 ? "," : "") + Quoted(names[i]);
    return list + "]";
}

std::string StoryTexts(const std::uint8_t* prologue) {
    std::string races = "[";
    for (int owner = 0; owner < OWNER_NIBBLES; ++owner) {
        // Owners outside the races are labelled by number, such as race 0, so the list can be
        // indexed by owner nibble.
        std::string name =
            owner >= 1 && owner <= RACE_COUNT ? MovieRaceLabel(prologue, owner) : "race " + std::to_string(owner);
        RgbColour colour = RaceRgbColour(owner);
        races += std::string(owner > 0 ? "," : "") + "{\"name\":" + Quoted(name) + ",\"colour\":\"" +
                 HexColour(colour) + "\",\"ink\":\"" + (WantsDarkInk(colour) ? "#000000" : "#ffffff") + "\"}";
    }
    const char* kinds[EVENT_KINDS];
    for (int kind = 0; kind < EVENT_KINDS; ++kind) kinds[kind] = EVENT_NAMES[kind].name;
    return "{\"races\":" + races + "],\"kinds\":" + NameList(kinds) + ",\"fields\":" + NameList(EVENT_FIELD_NAMES) +
           ",\"values\":" + NameList(VALUE_NAMES) + "}";
}

void AddEvent(const MovieEvent& e, std::vector<std::uint16_t>& events) {
    const std::uint16_t fields[STORY_EVENT_FIELDS] = {e.kind,
                                                      static_cast<std::uint16_t>(e.number),
                                                      static_cast<std::uint16_t>(e.race),
                                                      static_cast<std::uint16_t>(e.fromRace),
                                                      e.radius,
                                                      e.fromRadius,
                                                      static_cast<std::uint16_t>(e.web ? 1 : 0)};
    events.insert(events.end(), fields, fields + STORY_EVENT_FIELDS);
}

void AddHoldings(const TurnHoldings& turn, std::vector<double>& holdings) {
    // Race r of turn t starts at ((t - 1) * RACE_COUNT + r - 1) * STORY_VALUES.
    for (int race = 1; race <= RACE_COUNT; ++race) {
        const RaceHoldings& h = turn.races[race];
        const double values[STORY_VALUES] = {static_cast<double>(h.planets), static_cast<double>(h.starbases),
                                             static_cast<double>(h.ships), static_cast<double>(h.minefields),
                                             static_cast<double>(h.mineUnits)};
        holdings.insert(holdings.end(), values, values + STORY_VALUES);
    }
}

// The history, up to the last turn the story tells of.
template <typename History>
struct StoryTurnsSink : History {
    bool EndOfTurn() {
        // Runs first, so the turn that reaches the limit is still recorded.
        History::EndOfTurn();
        return this->turn < STORY_TURNS_AT_MOST;
    }
};

}  // namespace

void BuildPageStory(const std::uint8_t* bytes, std::size_t size, PageStory& story) {
    story = PageStory{};
    story.turnStarts.push_back(0);
    // A movie too short for a prologue still gets its texts, built from zeros.
    static const std::uint8_t NO_PROLOGUE[MOVIE_PROLOGUE_SIZE] = {};
    const bool hasPrologue = size >= MOVIE_PROLOGUE_SIZE;
    story.texts = StoryTexts(hasPrologue ? bytes : NO_PROLOGUE);
    if (!hasPrologue) return;

    // Kept off the stack, and each call's own.
    const auto objectsHeld = std::make_unique<MovieObjects>();
    const auto beforeHeld = std::make_unique<MovieObjects>();
    MovieObjects& objects = *objectsHeld;
    MovieObjects& before = *beforeHeld;
    std::vector<MovieEvent> found;
    auto history = MakeHistorySink(objects, [&](std::uint32_t turn, const MovieObjects& now) {
        found.clear();
        FindTurnEvents(before, now, found);
        std::uint32_t counts[EVENT_KINDS] = {};
        std::uint16_t resized[OWNER_NIBBLES][2] = {};
        std::uint32_t told = 0;
        for (const MovieEvent& e : found) {
            ++counts[e.kind];
            if (e.kind == EVENT_MINEFIELD_RESIZED) {
                // The mask keeps the owner within the 16 rows. A radius going from 20 to 30 counts
                // in column 0, one from 30 to 20 in column 1.
                ++resized[e.race & (OWNER_NIBBLES - 1)][e.radius > e.fromRadius ? 0 : 1];
            } else if (told < STORY_EVENTS_OF_A_TURN) {
                // Resized minefields don't use up the limit: of 130 events with 20 resizings, 100
                // are told and 10 only counted.
                ++told;
                AddEvent(e, story.events);
            }
        }
        // Turns with 3, 0 and 2 events give 0, 3, 3, 5: a turn without events is an empty range.
        story.turnStarts.push_back(static_cast<std::uint32_t>(story.events.size() / STORY_EVENT_FIELDS));
        story.kindCounts.insert(story.kindCounts.end(), counts, counts + EVENT_KINDS);
        story.resized.insert(story.resized.end(), &resized[0][0], &resized[0][0] + OWNER_NIBBLES * 2);
        AddHoldings(CountHoldings(turn, now), story.holdings);
        // Copied last, as the next turn's events are the differences from this state.
        before = now;
    });
    StoryTurnsSink<decltype(history)> sink{history};
    MovieDecoder decoder;
    StartMovieDecoder(decoder, bytes, size, MOVIE_PLAYER_RULES);
    DecodeMovie(decoder, sink);
    // The sink holds its own copy of history, so the turn count is read from the sink.
    story.turns = sink.turn;
}

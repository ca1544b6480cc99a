// The story of a movie for the web page beside the player: every turn's
// events (movie_events.h) and every race's holdings after it
// (race_stats.h), with the races' names and screen colours, in a form the
// page reads straight out of the program's memory: the numbers as arrays,
// the few texts as a small JSON object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "turn_stepper.h"

// An event as STORY_EVENT_FIELDS numbers, in this order; what a kind does
// not have is 0.
enum StoryEventField {
    STORY_EVENT_KIND,  // EventKind
    STORY_EVENT_NUMBER,
    STORY_EVENT_RACE,
    STORY_EVENT_FROM_RACE,
    STORY_EVENT_RADIUS,
    STORY_EVENT_FROM_RADIUS,
    STORY_EVENT_WEB,  // 1: a web minefield
    STORY_EVENT_FIELDS
};

// A race's holdings as STORY_VALUES numbers, in this order.
enum StoryValue { STORY_PLANETS, STORY_STARBASES, STORY_SHIPS, STORY_MINEFIELDS, STORY_MINE_UNITS, STORY_VALUES };

// The most events of a turn the story tells one by one: a movie's first
// turn (the game's starting state) may hold well over a thousand, and so
// may every turn of a movie in which every object changes all the time.
constexpr std::uint32_t STORY_EVENTS_OF_A_TURN = 100;

// The last turn the story tells of: the last one the page can ask the
// player for. A movie of nothing but end-of-turn bytes has a turn a byte.
constexpr std::uint32_t STORY_TURNS_AT_MOST = PLAYER_TURNS_COUNTED;

struct PageStory {
    std::uint32_t turns = 0;  // the whole turns, up to STORY_TURNS_AT_MOST
    // The events of turn t (1 to turns) are those from turnStarts[t - 1] up
    // to turnStarts[t], in the order zattool events lists them: the first
    // STORY_EVENTS_OF_A_TURN of them but for the resized minefields, which
    // are only counted.
    std::vector<std::uint16_t> events;
    std::vector<std::uint32_t> turnStarts;
    // turns x EVENT_KINDS: how many events of each kind every turn had,
    // those not told one by one too.
    std::vector<std::uint32_t> kindCounts;
    // turns x OWNER_NIBBLES x 2: every owner's minefields that grew and
    // that shrank in every turn.
    std::vector<std::uint16_t> resized;
    // turns x RACE_COUNT x STORY_VALUES: turn 1's race 1 first. Doubles,
    // as the page reads them: mine units can pass 32 bits.
    std::vector<double> holdings;
    // {"races": [{"name", "colour", "ink"}, ...] for every owner 0 to 15,
    //  "kinds": the events' names by kind, "fields": the event's numbers'
    //  names, "values": the holdings' names}
    std::string texts;
};

// The story of the movie's whole turns, read as the player reads them. A
// movie shorter than its prologue has no turns.
void BuildPageStory(const std::uint8_t* bytes, std::size_t size, PageStory& story);

// The web page's story of a movie where it must hold back: a turn with more
// events than it tells one by one counts them all, resized minefields are
// counted by race and never listed, the turns stop at the last one a page
// can ask for, and the races' names reach the page's JSON intact.
#include "page_story.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "movie_events.h"
#include "movie_writer.h"

namespace {

// The size goes along with the pointer because a movie holds zero bytes, so it can't be passed as
// a C string.
PageStory StoryOf(const std::string& bytes) {
    PageStory story;
    BuildPageStory(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), story);
    return story;
}

// Turns and races count from 1 here but are stored from 0, turn by turn and race by race. Turn 2,
// race 2 starts at (RACE_COUNT + 1) * STORY_VALUES. There is no range check.
double Holding(const PageStory& story, int turn, int race, StoryValue value) {
    return story.holdings[((turn - 1) * RACE_COUNT + (race - 1)) * STORY_VALUES + value];
}

TEST(PageStoryTest, ATurnTellsItsFirstEventsCountsThemAllAndCountsResizedMinefieldsByRace) {
    constexpr int COLONISED = 120;  // more than a turn tells
    MovieWriter movie;
    std::string planets(1, static_cast<char>(SECTION_PLANETS));
    for (int n = 1; n <= COLONISED; ++n) AppendWord(planets, PlanetChangeWord(1, static_cast<unsigned>(n)));
    AppendWord(planets, 0);
    // The first turn lays three fields of radius 10. The second lays none and only changes radii:
    // fields 1 and 2 grow to 12 and 14, field 3 shrinks to 8.
    movie.Raw(planets)
        .Minefields({{1, {100, 100, 10, 2}}, {2, {200, 200, 10, 2}}, {3, {300, 300, 10, 2}}})
        .EndTurn()
        .Minefields({}, {{1, 12}, {2, 14}, {3, 8}})
        .EndTurn();
    const PageStory story = StoryOf(movie.Bytes());

    ASSERT_EQ(story.turns, 2u);
    // One entry more than turns: a turn's events lie between its own start and the next, so two
    // equal starts mean a turn that lists nothing.
    ASSERT_EQ(story.turnStarts.size(), 3u);
    EXPECT_EQ(story.turnStarts[1], STORY_EVENTS_OF_A_TURN);
    EXPECT_EQ(story.turnStarts[2], story.turnStarts[1]) << "resized minefields are not listed";
    // Planets 1 to 120 were written in order, so the last event told carries its own position as
    // its number.
    EXPECT_EQ(story.events[(STORY_EVENTS_OF_A_TURN - 1) * STORY_EVENT_FIELDS + STORY_EVENT_NUMBER],
              STORY_EVENTS_OF_A_TURN)
        << "the first events, in the order of their numbers";
    EXPECT_EQ(story.kindCounts[EVENT_PLANET_COLONISED], static_cast<std::uint32_t>(COLONISED));
    EXPECT_EQ(story.kindCounts[EVENT_MINEFIELD_LAID], 3u) << "planets first, but the minefields count too";
    // The counts have one row of EVENT_KINDS per turn, so this offset is the second turn's row.
    EXPECT_EQ(story.kindCounts[EVENT_KINDS + EVENT_MINEFIELD_RESIZED], 3u);
    // Unlike the holdings, this table has 16 slots a turn and uses the race number as it is: turn
    // 2, race 2 is pair 18, at index 36.
    const std::uint16_t* turn2Race2 = &story.resized[(1 * 16 + 2) * 2];
    EXPECT_EQ(turn2Race2[0], 2) << "grew";
    EXPECT_EQ(turn2Race2[1], 1) << "shrank";
    EXPECT_EQ(Holding(story, 1, 1, STORY_PLANETS), COLONISED);
    // A field's units are its radius squared, here 144 + 196 + 64 = 404.
    EXPECT_EQ(Holding(story, 2, 2, STORY_MINE_UNITS), 12 * 12 + 14 * 14 + 8 * 8);
}

TEST(PageStoryTest, TheTurnsEndAtTheLastOneAPageCanAskForAndNoPrologueIsNoTurns) {
    const std::string endsOnly(STORY_TURNS_AT_MOST + 10, '\0');
    const PageStory story = StoryOf(MovieWriter().Raw(endsOnly).Bytes());
    EXPECT_EQ(story.turns, STORY_TURNS_AT_MOST);
    EXPECT_EQ(story.turnStarts.size(), STORY_TURNS_AT_MOST + 1);
    EXPECT_EQ(story.holdings.size(), std::size_t{STORY_TURNS_AT_MOST} * RACE_COUNT * STORY_VALUES);

    // One byte short of a prologue still gives a usable story: a single turn start and texts that
    // parse.
    const PageStory none = StoryOf(std::string(MOVIE_PROLOGUE_SIZE - 1, '\0'));
    EXPECT_EQ(none.turns, 0u);
    EXPECT_EQ(none.turnStarts.size(), 1u);
    EXPECT_FALSE(nlohmann::json::parse(none.texts)["races"].empty());
}

TEST(PageStoryTest, TheRacesNamesAndColoursReachThePageIntact) {
    // The quotes and the backslash need escaping in JSON, and a lone byte 0x81 is not valid UTF-8.
    const PageStory story = StoryOf(MovieWriter().RaceLabel(1, "Say \"hi\" \\").RaceLabel(2, "\x81rk  ").Bytes());
    const nlohmann::json texts = nlohmann::json::parse(story.texts);
    const nlohmann::json& races = texts["races"];
    ASSERT_EQ(races.size(), 16u);
    EXPECT_EQ(races[1]["name"], "Say \"hi\" \\");
    EXPECT_EQ(races[2]["name"], "?rk") << "as zattool names it";
    EXPECT_EQ(races[12]["name"], "race 12");
    EXPECT_EQ(races[1]["colour"], "#ffffff");  // white, 63 of 63
    EXPECT_EQ(races[1]["ink"], "#000000");
    EXPECT_EQ(races[12]["colour"], "#0000aa");  // the 42 of 63 of dark blue
    EXPECT_EQ(races[12]["ink"], "#ffffff");
    EXPECT_EQ(texts["kinds"].size(), static_cast<std::size_t>(EVENT_KINDS));
    EXPECT_EQ(texts["kinds"][EVENT_STARBASE_DESTROYED], "starbase_destroyed");
}

}  // namespace

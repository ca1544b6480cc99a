// stats against the sample game's own state after every turn, and events
// in words for every kind of event.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "movie_writer.h"
#include "sample_game.h"
#include "test_support.h"
#include "tool_run.h"
#include "xml_reader.h"

namespace {

// The JSON run asks for this same turn, so its rows can be held against the last ones built for
// the CSV.
constexpr int TURNS = 15;

// Counts r up to the largest whole number whose square is not above the units, and gives that
// square: 30 units stop at r = 5, as 36 is too many, and give 25. Zero units give 0.
std::int64_t RadiusSquared(std::int32_t units) {
    std::int64_t r = 0;
    while ((r + 1) * (r + 1) <= units) ++r;
    return r * r;
}

// Only spaces at the end go. The empty() test comes first, since a text of nothing but spaces
// shrinks to nothing and back() needs a character.
std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The CSV rows of one turn, from the game itself.
std::string ExpectedRows(const SampleGame& game) {
    std::string rows;
    // A race that owns nothing still gets its row, of zeros.
    for (unsigned race = 1; race <= SAMPLE_RACE_COUNT; ++race) {
        int planets = 0, starbases = 0, ships = 0, minefields = 0;
        std::int64_t units = 0;
        // Slots count from 1, and one loop serves planets, ships and minefields alike.
        for (int n = 1; n <= OBJECT_COUNT; ++n) {
            if (game.planets[n].owner == race) {
                ++planets;
                if (game.planets[n].starbase) ++starbases;
            }
            if (game.ships[n].owner == race) ++ships;
            if (game.minefields[n].owner == race) {
                ++minefields;
                // Each field adds the square of its whole radius, not its raw units: fields of 30
                // and 10 units add 25 + 9 = 34, not 40.
                units += RadiusSquared(game.minefields[n].units);
            }
        }
        rows += std::to_string(game.turn) + "," + std::to_string(race) + "," + Trimmed(SampleRaceLabel(race)) + "," +
                std::to_string(planets) + "," + std::to_string(starbases) + "," + std::to_string(ships) + "," +
                std::to_string(minefields) + "," + std::to_string(units) + "\n";
    }
    return rows;
}

// The game is played a second time in memory, from the same start as the recorded one, so the
// expected rows owe nothing to the movie or its reader.
TEST(StatsTest, EveryTurnAsTheSampleGameStands) {
    ScratchFolder folder;
    ASSERT_TRUE(RecordSampleTurns("game1", 1, TURNS));
    static SampleGame game;
    StartSampleGame(game, 1);
    std::string expected = "turn,race,race_name,planets,starbases,ships,minefields,mine_units\n";
    std::string lastTurn;
    for (int turn = 1; turn <= TURNS; ++turn) {
        // The start is already turn 1, so 15 turns take 14 advances.
        if (turn > 1) AdvanceSampleGame(game);
        // Overwritten each time round: after the loop it holds the rows of the last turn alone,
        // for the JSON below.
        lastTurn = ExpectedRows(game);
        expected += lastTurn;
    }
    ToolRun csv = RunTool("stats --csv game1.ZAT");
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    EXPECT_EQ(csv.out, expected);

    // The same numbers as JSON, and a chart with a line per race.
    ToolRun json = RunTool("stats --json --turn " + std::to_string(TURNS) + " --chart chart.svg game1.ZAT");
    ASSERT_EQ(json.exitCode, 0) << json.err;
    std::string fromJson;
    std::istringstream lines(json.out);
    // Each line is a JSON object of its own. It is turned back into a CSV row to compare with the
    // same text; at() throws when a field is missing, which fails the test.
    for (std::string line; std::getline(lines, line);) {
        nlohmann::json row = nlohmann::json::parse(line);
        fromJson += std::to_string(row.at("turn").get<int>()) + "," + std::to_string(row.at("race").get<int>()) + "," +
                    row.at("race_name").get<std::string>() + "," + std::to_string(row.at("planets").get<int>()) + "," +
                    std::to_string(row.at("starbases").get<int>()) + "," + std::to_string(row.at("ships").get<int>()) +
                    "," + std::to_string(row.at("minefields").get<int>()) + "," +
                    std::to_string(row.at("mine_units").get<std::int64_t>()) + "\n";
    }
    EXPECT_EQ(fromJson, lastTurn);
    std::string svg = ReadWholeFile("chart.svg");
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    XmlDocument chart = ReadXml(svg);
    ASSERT_EQ(chart.error, "");
    // Only groups with something drawn in them count, so a race with an empty group would be
    // missed here.
    auto raceLines = FindElements(chart.root, [](const XmlElement& e) {
        return e.name == "g" && AttributeOf(e, "class") == "race" && !e.children.empty();
    });
    EXPECT_EQ(raceLines.size(), static_cast<std::size_t>(SAMPLE_RACE_COUNT));
    EXPECT_NE(svg.find(Trimmed(SampleRaceLabel(1))), std::string::npos);
}

TEST(EventsTest, EveryKindInWords) {
    ScratchFolder folder;
    ShipSlot newOwner;
    // The low four bits are the owner: 0x53 belongs to race 3, and 0x52 below to race 2.
    newOwner.ownerEngines = 0x53;
    ShipSlot gone;
    ShipSlot otherHull;
    otherHull.hull = 9;
    otherHull.ownerEngines = 0x52;
    MovieWriter movie;
    movie.Planets({{1, 1}, {2, 2 | PLANET_STARBASE}})
        .Ships({ShipAppears(1, 1, 100, 200)})
        .Minefields({{1, MinefieldSlot{10, 20, 5, 3}}, {2, MinefieldSlot{30, 40, 6, 4 | MINEFIELD_WEB}}})
        .EndTurn();
    // Planet 1 changes its owner, while planet 2 keeps its own and loses only the starbase bit, so
    // it is not reported as captured. The second minefield list gives just a new radius, here 5 to
    // 7.
    movie.Planets({{1, 2}, {2, 2}})
        .Ships({{1, SHIP_OWNER_ENGINES, newOwner}, ShipAppears(2, 2, 300, 400)})
        .Minefields({}, {{1, 7}})
        .EndTurn();
    // A turn without changes prints nothing but still counts, so the next events are those of turn
    // 4.
    movie.EndTurn();
    // Ship 2 keeps its owner but gets another hull, which is told as one ship destroyed and
    // another appeared. Its place is not recorded again, so the new ship is reported at the old
    // (300, 400).
    movie.Planets({{1, 0}, {3, 5 | PLANET_STARBASE}})
        .Ships({{1, SHIP_OWNER_ENGINES, gone}, {2, SHIP_HULL | SHIP_OWNER_ENGINES, otherHull}})
        .Minefields({{1, MinefieldSlot{}}}, {{2, 4}})
        .EndTurn();
    movie.Write("game1.ZAT");
    ToolRun events = RunTool("events game1.ZAT");
    ASSERT_EQ(events.exitCode, 0) << events.err;
    // Within a turn the order is planets, ships, minefields, each by number, with a starbase right
    // after its planet.
    EXPECT_EQ(events.out,
              "turn 1: planet 1 colonised by RACE1\n"
              "turn 1: planet 2 colonised by RACE2\n"
              "turn 1: starbase built at planet 2 by RACE2\n"
              "turn 1: ship 1 of RACE1 appeared at (100, 200)\n"
              "turn 1: minefield 1 laid by RACE3 at (10, 20), radius 5\n"
              "turn 1: web minefield 2 laid by RACE4 at (30, 40), radius 6\n"
              "turn 2: planet 1 captured by RACE2 from RACE1\n"
              "turn 2: starbase at planet 2 of RACE2 destroyed\n"
              "turn 2: ship 1 went from RACE1 to RACE3\n"
              "turn 2: ship 2 of RACE2 appeared at (300, 400)\n"
              "turn 2: minefield 1 of RACE3 grew from radius 5 to 7\n"
              "turn 4: planet 1 abandoned by RACE2\n"
              "turn 4: planet 3 colonised by RACE5\n"
              "turn 4: starbase built at planet 3 by RACE5\n"
              "turn 4: ship 1 of RACE3 destroyed\n"
              "turn 4: ship 2 of RACE2 destroyed\n"
              "turn 4: ship 2 of RACE2 appeared at (300, 400)\n"
              "turn 4: minefield 1 of RACE3 swept away\n"
              "turn 4: minefield 2 of RACE4 shrank from radius 6 to 4\n");

    // Turn 1 is not printed but still has to be read: from_race is the owner that planet 1 got
    // there.
    ToolRun json = RunTool("events --json --turn 2 game1.ZAT");
    ASSERT_EQ(json.exitCode, 0) << json.err;
    nlohmann::json first = nlohmann::json::parse(json.out.substr(0, json.out.find('\n')));
    EXPECT_EQ(first, nlohmann::json::parse(
                         R"({"turn":2,"event":"planet_captured","planet":1,"race":2,)"
                         R"("race_name":"RACE2","from_race":1,"from_race_name":"RACE1","format_version":1})"));
    // One line for each of the five events of turn 2 in the text above.
    EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 5);
}

}  // namespace

// The story of the turn beside the web page's picture, in Debian's chromium:
// at every turn it shows, its events and those of the turns before are the
// first of those zattool events finds in the same movie, in its order, with
// a count of the rest; its races' numbers are zattool stats' and the
// timeline's marks stand at the turns where planets were captured and
// starbases destroyed; an event and a mark jump to their turn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "recorded_session.h"
#include "test_support.h"
#include "web_page_fixture.h"

namespace {

using nlohmann::json;

// zattool's JSON Lines about the recorded movie.
std::vector<json> ZattoolLines(const std::string& command) {
    const std::string run = std::string(ZATTOOL_PATH) + " " + command + " " + RECORDED_MOVIE + " > zattool.jsonl";
    EXPECT_EQ(std::system(run.c_str()), 0) << run;
    std::vector<json> lines;
    const std::string text = ReadWholeFile("zattool.jsonl");
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(json::parse(text.substr(start, end - start)));
    }
    return lines;
}

// An event as the page and zattool both name it: turn, kind, object, race,
// the race before (0 where the kind has none).
using EventKey = std::tuple<int, std::string, int, int, int>;
// A turn's resized minefields by race: how many grew and how many shrank.
using Resized = std::map<std::pair<int, int>, std::pair<int, int>>;  // (turn, race)

int Number(const json& text) {
    return std::stoi(text.get<std::string>());
}

struct ZattoolStory {
    std::map<int, std::vector<EventKey>> events;  // by turn, in order, resized minefields apart
    Resized resized;
    std::set<int> markedTurns;
    std::map<std::pair<int, int>, json> holdings;  // (turn, race)
};

ZattoolStory ReadZattoolStory() {
    ZattoolStory story;
    for (const json& e : ZattoolLines("events --json")) {
        const int turn = e["turn"], race = e["race"];
        const std::string kind = e["event"];
        if (kind == "minefield_resized") {
            auto& counts = story.resized[{turn, race}];
            (e["radius"] > e["from_radius"] ? counts.first : counts.second) += 1;
            continue;
        }
        const char* object = e.contains("planet") ? "planet" : e.contains("ship") ? "ship" : "minefield";
        story.events[turn].push_back({turn, kind, e[object].get<int>(), race, e.value("from_race", 0)});
        if (kind == "planet_captured" || kind == "starbase_destroyed") story.markedTurns.insert(turn);
    }
    for (const json& row : ZattoolLines("stats --json")) story.holdings[{row["turn"], row["race"]}] = row;
    return story;
}

class PlayerWebStoryTest : public PlayerWebTest {};

TEST_F(PlayerWebStoryTest, EachTurnsEventsNumbersAndMarksAreWhatZattoolFindsInTheMovie) {
    const ZattoolStory expected = ReadZattoolStory();
    ASSERT_FALSE(expected.markedTurns.empty()) << "the sample game captures a planet or destroys a starbase";
    ASSERT_FALSE(expected.resized.empty()) << "the sample game resizes a minefield";
    // The first turn (the starting state), a quiet one, a turn that marks,
    // and the last: with the turns before each, every turn of the movie.
    const int turns[] = {1, 5, *expected.markedTurns.begin(), RECORDED_TURNS};
    json steps = {{{"open", std::string("/?movie=") + RECORDED_MOVIE}},
                  {{"waitState", "running"}},
                  {{"pause", 1500}},
                  {{"key", "Enter"}},
                  {{"waitTurn", 1}, {"timeoutMs", 10000}}};
    for (int turn : turns) {
        steps.push_back({{"scrub", turn}});
        steps.push_back({{"waitTurn", turn}, {"timeoutMs", 10000}});
        steps.push_back({{"note", std::to_string(turn)}});
    }
    json result = Drive(steps);

    std::set<int> turnsSeen;
    for (int turn : turns) {
        SCOPED_TRACE("at turn " + std::to_string(turn));
        const json& story = result["notes"][std::to_string(turn)]["story"];
        ASSERT_EQ(story["turn"], std::to_string(turn));
        // The events shown, by turn: the first of zattool's, in its order,
        // and a count of the others.
        std::map<int, std::vector<EventKey>> shown;
        std::map<int, int> untold;
        Resized resized;
        for (const json& e : story["events"]) {
            const int at = Number(e["turn"]), race = Number(e["race"]);
            EXPECT_LE(at, turn) << e;
            EXPECT_GT(at, turn - 5) << e;
            if (e["kind"] == "minefield_resized") {
                resized[{at, race}] = {Number(e["grew"]), Number(e["shrank"])};
                continue;
            }
            const int from = e.contains("fromRace") ? Number(e["fromRace"]) : 0;
            shown[at].push_back({at, e["kind"], Number(e["number"]), race, from});
        }
        for (const json& more : story["untold"]) untold[Number(more["turn"])] = Number(more["more"]);
        EXPECT_TRUE(shown.count(turn)) << "the turn's own events come first";
        for (const auto& [at, events] : shown) {
            turnsSeen.insert(at);
            const std::vector<EventKey>& want = expected.events.at(at);
            ASSERT_LE(events.size(), want.size()) << "turn " << at;
            EXPECT_EQ(events, std::vector<EventKey>(want.begin(), want.begin() + events.size())) << "turn " << at;
            EXPECT_EQ(events.size() + untold[at], want.size()) << "turn " << at;
        }
        for (const auto& [key, counts] : expected.resized) {
            if (!shown.count(key.first)) continue;
            EXPECT_EQ(resized[key], counts) << "resized in turn " << key.first << " by race " << key.second;
            resized.erase(key);
        }
        EXPECT_TRUE(resized.empty()) << resized.size() << " resized lines zattool does not have";
        // Each race's numbers, and its name.
        ASSERT_EQ(story["holdings"].size(), 11u);
        for (const json& row : story["holdings"]) {
            const json& want = expected.holdings.at({turn, Number(row["race"])});
            for (const char* value : {"planets", "starbases", "ships", "minefields", "mine_units"}) {
                EXPECT_EQ(Number(row[value]), want[value]) << value << " of " << want["race_name"];
            }
            EXPECT_EQ(row["text"].get<std::string>().rfind(want["race_name"].get<std::string>(), 0), 0u) << row;
        }
        // The marks, whatever the turn.
        std::set<int> marked;
        for (const json& mark : story["marks"]) marked.insert(Number(mark["turn"]));
        EXPECT_EQ(marked, expected.markedTurns);
    }
    EXPECT_EQ(turnsSeen.size(), static_cast<std::size_t>(RECORDED_TURNS)) << "every turn's events compared";
    EXPECT_GT(expected.events.at(1).size(), 40u) << "the first turn tells only its first events";
}

TEST_F(PlayerWebStoryTest, AnEventAndAMarkJumpToTheirTurnsAndTheAddressFollows) {
    const ZattoolStory expected = ReadZattoolStory();
    const int marked = *expected.markedTurns.begin();
    const int earlier = RECORDED_TURNS - 2;
    const std::string clickEarlier = "#events button.event[data-turn=\"" + std::to_string(earlier) + "\"]";
    const std::string clickMark = ".mark[data-turn=\"" + std::to_string(marked) + "\"]";
    json steps = {{{"open", std::string("/?movie=") + RECORDED_MOVIE + "&turn=" + std::to_string(RECORDED_TURNS)}},
                  {{"waitState", "running"}},
                  {{"pause", 1500}},
                  {{"key", "Enter"}},
                  {{"waitTurn", RECORDED_TURNS}, {"timeoutMs", 10000}},
                  {{"clickElement", clickEarlier}},
                  {{"waitTurn", earlier}, {"timeoutMs", 10000}},
                  {{"note", "event"}},
                  {{"clickElement", clickMark}},
                  {{"waitTurn", marked}, {"timeoutMs", 10000}},
                  {{"note", "mark"}}};
    json result = Drive(steps);

    EXPECT_EQ(result["notes"]["event"]["story"]["turn"], std::to_string(earlier));
    EXPECT_NE(result["notes"]["event"]["address"].get<std::string>().find("&turn=" + std::to_string(earlier)),
              std::string::npos);
    EXPECT_EQ(result["notes"]["mark"]["story"]["turn"], std::to_string(marked));
    EXPECT_NE(result["notes"]["mark"]["address"].get<std::string>().find("&turn=" + std::to_string(marked)),
              std::string::npos);
}

}  // namespace

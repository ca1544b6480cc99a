// The race a player follows on the web page, in Debian's chromium: chosen
// in the story or by &race=N, its events come first, its row is marked and
// its planets and ships are marked over the picture at the pixels where
// the player draws them, without a pixel of the picture changing, also
// paused inside a turn's motion with the ships on their way; a tap on
// an event centres the map on its object; the race and the last turn seen
// (also one that play passed) are remembered across a reload, and a later
// visit offers the turns since. While play runs the story and the address
// rest, and catch up once it stops.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "race_colours.h"
#include "recorded_session.h"
#include "test_support.h"
#include "web_page_fixture.h"

namespace {

using nlohmann::json;

class PlayerWebRaceTest : public PlayerWebTest {};

// A race of the sample game with planets and ships on the map at TURN,
// and events in the turns before.
constexpr int RACE = 3;
constexpr int TURN = 6;
constexpr char PICTURE[] = "plain.rgb";

std::string Movie(const std::string& parameters = "") {
    return std::string("/?movie=") + RECORDED_MOVIE + parameters;
}

// Opens the address and leaves the revision screen, then waits for the turn.
json OpenAt(const std::string& address, int turn) {
    return {{{"open", address}},
            {{"waitState", "running"}},
            {{"pause", 1500}},
            {{"key", "Enter"}},
            {{"waitTurn", turn}, {"timeoutMs", 10000}},
            {{"pause", 400}}};
}

bool OfRace(const json& event, int race) {
    const std::string r = std::to_string(race);
    return event.value("race", "") == r || event.value("fromRace", "") == r;
}

// The picture's pixel under a point of the page.
std::pair<int, int> PixelAt(const json& canvas, double x, double y) {
    return {static_cast<int>(std::floor((x - canvas["left"].get<double>()) * 320 / canvas["width"].get<double>())),
            static_cast<int>(std::floor((y - canvas["top"].get<double>()) * 200 / canvas["height"].get<double>()))};
}

RgbColour PictureColour(const std::string& rgb, std::pair<int, int> pixel) {
    const std::size_t at = (static_cast<std::size_t>(pixel.second) * 320 + pixel.first) * 3;
    return {static_cast<std::uint8_t>(rgb[at]), static_cast<std::uint8_t>(rgb[at + 1]),
            static_cast<std::uint8_t>(rgb[at + 2])};
}

bool operator==(const RgbColour& a, const RgbColour& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

TEST_F(PlayerWebRaceTest, ARacePickedHasItsEventsFirstItsRowMarkedAndItsObjectsRingedWhereTheyAreDrawn) {
    struct Case {
        const char* name;
        PageViewport viewport;
    };
    const Case cases[] = {{"desktop", {}}, {"phone", {390, 844, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json steps = Then(OpenAt(Movie("&turn=" + std::to_string(TURN)), TURN),
                          {{{"note", "none"}},
                           {{"canvas", PICTURE}},
                           {{"select", {"#race", std::to_string(RACE)}}},
                           {{"pause", 400}},
                           {{"note", "picked"}},
                           // The picture as it was (in either phase of the blink).
                           {{"matchPicture", {PICTURE}}, {"timeoutMs", 5000}}});
        json result = Drive(steps, c.viewport);
        ASSERT_TRUE(result.contains("notes"));
        const json& none = result["notes"]["none"];
        const json& picked = result["notes"]["picked"];
        EXPECT_EQ(none["race"], "");
        EXPECT_EQ(none["overlay"], json::array());
        EXPECT_EQ(picked["race"], std::to_string(RACE));
        EXPECT_NE(picked["address"].get<std::string>().find("&race=" + std::to_string(RACE)), std::string::npos);
        EXPECT_EQ(result.value("matched", false), true) << "the overlay changes no pixel of the picture";

        // The race's events first, then the others, each in the story's order.
        const json& events = picked["story"]["events"];
        std::size_t ofRace = 0;
        while (ofRace < events.size() && OfRace(events[ofRace], RACE)) ++ofRace;
        EXPECT_GT(ofRace, 0u);
        for (std::size_t i = ofRace; i < events.size(); ++i) EXPECT_FALSE(OfRace(events[i], RACE)) << events[i];
        for (const json& row : picked["story"]["holdings"]) {
            EXPECT_EQ(row.contains("chosen"), row["race"] == std::to_string(RACE)) << row;
        }

        // Each mark's centre on the picture's pixel of its object, where
        // the picture has the race's colour.
        const std::string picture = ReadWholeFile(PICTURE);
        const json& canvas = picked["layout"]["canvas"];
        std::set<std::string> kinds;
        for (const json& mark : picked["overlay"]) {
            SCOPED_TRACE(mark.dump());
            kinds.insert(mark["kind"].get<std::string>());
            const std::pair<int, int> pixel = PixelAt(canvas, mark["x"], mark["y"]);
            EXPECT_EQ(pixel, std::make_pair(std::stoi(mark["column"].get<std::string>()),
                                            std::stoi(mark["row"].get<std::string>())));
            EXPECT_TRUE(PictureColour(picture, pixel) == RaceRgbColour(RACE));
        }
        EXPECT_EQ(kinds, (std::set<std::string>{"planet", "ship"}));
    }
}

// Paused inside a turn's motion (a link's step=K, then a jump to another
// moment of it), each ship's mark sits on the ship where the picture shows
// it then, on its way, and the marks move with the moment.
TEST_F(PlayerWebRaceTest, MidMotionTheShipsMarksSitOnTheShipsWhereThePictureHasThem) {
    const struct {
        const char* name;
        int step;
    } moments[] = {{"early", 6}, {"halfway", 21}, {"late", 37}};
    json steps = OpenAt(Movie("&turn=" + std::to_string(TURN) + "&step=6&steps=42&race=" + std::to_string(RACE)), TURN);
    for (const auto& moment : moments) {
        steps = Then(steps, {{{"evaluate", moment.name},
                              {"expression", "window.drivenModule._ZatPageJumpStep(" + std::to_string(TURN) + ", " +
                                                 std::to_string(moment.step) + ")"}},
                             {{"pause", 500}},
                             {{"note", moment.name}},
                             {{"canvas", std::string(moment.name) + ".rgb"}}});
    }
    const json result = Drive(steps);
    ASSERT_TRUE(result.contains("notes"));
    std::set<std::string> places;  // "ship number at column,row" over the moments
    std::set<std::string> ships;
    for (const auto& moment : moments) {
        SCOPED_TRACE(moment.name);
        const json& note = result["notes"][moment.name];
        const std::string picture = ReadWholeFile(std::string(moment.name) + ".rgb");
        ASSERT_EQ(picture.size(), 320u * 200 * 3);
        int shipMarks = 0;
        for (const json& mark : note["overlay"]) {
            if (mark["kind"] != "ship") continue;
            SCOPED_TRACE(mark.dump());
            ++shipMarks;
            const std::pair<int, int> pixel = PixelAt(note["layout"]["canvas"], mark["x"], mark["y"]);
            EXPECT_TRUE(PictureColour(picture, pixel) == RaceRgbColour(RACE))
                << "no ship of the race at " << pixel.first << "," << pixel.second;
            ships.insert(mark["number"].get<std::string>());
            places.insert(mark["number"].get<std::string>() + " at " + std::to_string(pixel.first) + "," +
                          std::to_string(pixel.second));
        }
        EXPECT_GT(shipMarks, 0);
    }
    EXPECT_GT(places.size(), ships.size()) << "no ship's mark moved between the moments";
}

TEST_F(PlayerWebRaceTest, TheRaceAndTheLastTurnSeenOutliveAReloadWhichOffersTheTurnsSince) {
    constexpr int LAST_SEEN = 4;
    json steps = Then(OpenAt(Movie("&turn=" + std::to_string(LAST_SEEN) + "&race=" + std::to_string(RACE)), LAST_SEEN),
                      {{{"note", "first"}}});
    // The same browser comes back to the game, the address without race.
    steps = Then(steps, Then(OpenAt(Movie(), 1), {{{"note", "again"}},
                                                  {{"clickElement", "#since"}},
                                                  {{"waitTurn", LAST_SEEN + 1}, {"timeoutMs", 10000}},
                                                  {{"note", "since"}}}));
    json result = Drive(steps);
    ASSERT_TRUE(result.contains("notes"));
    const json& notes = result["notes"];
    EXPECT_EQ(notes["first"]["since"], "") << "a first visit offers nothing";
    EXPECT_EQ(notes["again"]["race"], std::to_string(RACE));
    EXPECT_EQ(notes["again"]["since"], std::to_string(RECORDED_TURNS - LAST_SEEN) +
                                           " turns since your last visit (turns " + std::to_string(LAST_SEEN + 1) +
                                           "\u2013" + std::to_string(RECORDED_TURNS) + ") \u2014 show them");
    // Taken: the first of those turns, and the events of them all.
    EXPECT_EQ(notes["since"]["since"], "");
    std::set<int> turns;
    for (const json& e : notes["since"]["story"]["events"]) turns.insert(std::stoi(e["turn"].get<std::string>()));
    ASSERT_FALSE(turns.empty());
    EXPECT_EQ(*turns.begin(), LAST_SEEN + 1);
    EXPECT_EQ(*turns.rbegin(), RECORDED_TURNS);
    EXPECT_TRUE(OfRace(notes["since"]["story"]["events"][0], RACE)) << "the race's events first here too";
}

// While play runs the timeline follows each turn, and the story, the
// picture's words and the address rest; once play stops they show the turn
// it stopped at. The turns play passed count as seen, also when the page
// is left while it plays.
TEST_F(PlayerWebRaceTest, PlayLeavesTheStoryAndTheAddressAtRestUntilItStopsAndItsTurnsCountAsSeen) {
    const std::string turnSaid = "document.getElementById('picture-text').textContent";
    const std::string heading = "document.getElementById('events-title').textContent";
    json steps = Then(OpenAt(Movie(), 1), {{{"key", " "}},
                                           {{"waitTurn", 4}, {"timeoutMs", 10000}},
                                           {{"note", "playing"}},
                                           {{"evaluate", "headingPlaying"}, {"expression", heading}},
                                           {{"key", " "}},
                                           {{"pause", 500}},
                                           {{"note", "stopped"}},
                                           {{"evaluate", "said"}, {"expression", turnSaid}},
                                           {{"evaluate", "headingStopped"}, {"expression", heading}},
                                           {{"key", " "}},
                                           {{"waitTurn", 9}, {"timeoutMs", 10000}},
                                           {{"note", "left"}}});
    steps = Then(steps, Then(OpenAt(Movie(), 1), {{{"note", "again"}}}));
    json result = Drive(steps);
    ASSERT_TRUE(result.contains("notes"));
    const json& notes = result["notes"];

    const json& playing = notes["playing"];
    const std::string played = playing["turn"];
    EXPECT_EQ(playing["turnText"].get<std::string>().rfind("Turn " + played + " of ", 0), 0u) << playing["turnText"];
    EXPECT_EQ(playing["story"]["turn"], "1");
    // The resting story says whose turn it shows.
    EXPECT_EQ(result["evaluated"]["headingPlaying"], "Events of turn 1 \u00b7 the story follows once play stops");
    EXPECT_EQ(result["evaluated"]["headingStopped"], "Events");
    EXPECT_NE(playing["address"].get<std::string>().find("&turn=1&"), std::string::npos) << playing["address"];

    const json& stopped = notes["stopped"];
    const std::string turn = stopped["turn"];
    EXPECT_EQ(stopped["story"]["turn"], turn);
    EXPECT_NE(stopped["address"].get<std::string>().find("&turn=" + turn + "&"), std::string::npos)
        << stopped["address"];
    EXPECT_EQ(result["evaluated"]["said"].get<std::string>().rfind("Turn " + turn + " of ", 0), 0u)
        << result["evaluated"]["said"];
    // Play and pause, with or without the words on the map's counter,
    // leave the picture and every control where they were.
    // (The story's own controls follow its turn.)
    const auto outsideTheStory = [](const json& layout) {
        json controls = json::array();
        for (const json& control : layout["controls"]) {
            if (control["left"] < layout["story"]["left"]) controls.push_back(control);
        }
        return controls;
    };
    EXPECT_EQ(stopped["layout"]["canvas"], playing["layout"]["canvas"]);
    EXPECT_EQ(outsideTheStory(stopped["layout"]), outsideTheStory(playing["layout"])) << stopped["turnText"];

    // Left at turn 9 or later: the offer begins after it.
    const int left = std::stoi(notes["left"]["turn"].get<std::string>());
    const std::string offer = notes["again"]["since"];
    const std::size_t from = offer.find("(turns ");
    ASSERT_NE(from, std::string::npos) << offer;
    EXPECT_GT(std::stoi(offer.substr(from + 7)), left) << offer;
}

TEST_F(PlayerWebRaceTest, AnEventsTapCentresTheMapOnItsObjectAndMarksIt) {
    // Ship 41 of the race appears in turn 5.
    const std::string tap = "#events button.event[data-kind=\"ship_appeared\"][data-number=\"41\"]";
    json steps = Then(OpenAt(Movie("&turn=" + std::to_string(TURN) + "&race=" + std::to_string(RACE)), TURN),
                      {{{"clickElement", tap}},
                       {{"waitTurn", 5}, {"timeoutMs", 10000}},
                       {{"pause", 800}},
                       {{"note", "tapped"}},
                       {{"canvas", PICTURE}}});
    json result = Drive(steps);
    ASSERT_TRUE(result.contains("notes"));
    const json& tapped = result["notes"]["tapped"];
    EXPECT_EQ(tapped["focus"], "ship 41");
    const std::string picture = ReadWholeFile(PICTURE);
    int focusMarks = 0;
    for (const json& mark : tapped["overlay"]) {
        if (mark["className"] != "focus") continue;
        ++focusMarks;
        const std::pair<int, int> pixel = PixelAt(tapped["layout"]["canvas"], mark["x"], mark["y"]);
        EXPECT_EQ(pixel, std::make_pair(130, 100)) << "the view's centre";
        EXPECT_TRUE(PictureColour(picture, pixel) == RaceRgbColour(RACE));
    }
    EXPECT_EQ(focusMarks, 1);
}

}  // namespace

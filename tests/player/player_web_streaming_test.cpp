// A movie with its game's description (NAME.json beside NAME.ZAT: its whole
// turns and bytes) plays while it arrives, on a desktop and a phone: the
// page shows the map's first picture before the movie's last byte has
// come, a turn past the bytes there shows once they have come, and every
// picture is the whole movie's.
// A movie that turns out other than described plays as one without a
// description: its whole turns, from the turn shown.
// The movie comes held by browser/made_up_responses.mjs: its first bytes at
// once, the rest when the steps release it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "recorded_session.h"
#include "test_support.h"
#include "web_page_fixture.h"
#include "whole_turns.h"

namespace {

using nlohmann::json;

WholeTurns TurnsOf(const std::string& movie, std::size_t size) {
    return FindWholeTurns(reinterpret_cast<const std::uint8_t*>(movie.data()), size);
}

// The first bytes of the movie that hold its turns up to the given one and
// a part of the next: what comes at once of a held movie.
std::size_t BytesIntoTurnAfter(const std::string& movie, std::uint32_t turns) {
    std::size_t size = 0;
    while (size < movie.size() && TurnsOf(movie, size).turns <= turns) ++size;
    return size - 1;
}

void WriteDescription(const std::string& file, const std::string& movie, std::uint32_t turns, std::size_t bytes) {
    json description = {{"format_version", 1},         {"name", movie},  {"movie", movie + ".ZAT"},
                        {"packed", movie + ".ZAT.gz"}, {"turns", turns}, {"bytes", bytes}};
    WriteWholeFile(file, description.dump());
}

using PlayerWebStreamingTest = PlayerWebTest;

TEST_F(PlayerWebStreamingTest, TheFirstPictureComesBeforeTheMovieEndsAndEveryPictureIsTheWholeMovies) {
    const std::string movie = ReadWholeFile(RECORDED_MOVIE);
    std::filesystem::create_directory("described");
    WriteWholeFile("described/game.ZAT", movie);
    WriteDescription("described/game.json", "game", RECORDED_TURNS, movie.size());
    ASSERT_EQ(std::system("gzip -9 -c described/game.ZAT > described/game.ZAT.gz"), 0);
    const std::size_t packedSize = std::filesystem::file_size("described/game.ZAT.gz");

    // The pictures of the whole movie, played without a description, and
    // of each case: the first, a turn past the bytes that come at once, and
    // the last; each in both phases of the palette's blink.
    struct Shown {
        const char* name;
        json step;  // from the turn before
        int turn;
    };
    const Shown shown[] = {
        {"first", {{"pause", 0}}, 1},
        {"later", {{"scrub", 9}}, 9},
        {"last", {{"key", "End"}}, RECORDED_TURNS},
    };
    auto pictures = [](const std::string& run, const Shown& s) {
        return json{{"canvasPictures", {run + "-" + s.name + "-a.rgb", run + "-" + s.name + "-b.rgb"}}};
    };
    json steps = {{{"open", std::string("/?movie=") + RECORDED_MOVIE}},
                  {{"waitState", "running"}},
                  {{"pause", 500}},
                  {{"key", "Enter"}}};
    for (const Shown& s : shown) {
        steps =
            Then(steps, {s.step, {{"waitTurn", s.turn}, {"timeoutMs", 10000}}, {{"pause", 300}}, pictures("whole", s)});
    }

    // Raw, the first two turns and a part of the third come at once;
    // packed, about as much of the packed bytes. Turn 9 is past them. On a
    // desktop, with the whole movie's pictures, and raw on a phone.
    struct Case {
        std::string what;
        std::string address;
        const char* device;  // "" for the desktop
    };
    const std::size_t heldRaw = BytesIntoTurnAfter(movie, 2);
    const std::size_t heldPacked = packedSize * BytesIntoTurnAfter(movie, 4) / movie.size();
    const Case cases[] = {
        {"raw", "/held/" + std::to_string(heldRaw) + "/described/game.ZAT", ""},
        {"packed", "/held/" + std::to_string(heldPacked) + "/described/game.ZAT.gz", ""},
        {"raw on a phone", "/held/" + std::to_string(heldRaw) + "/described/game.ZAT", "Pixel 7"},
    };
    json phoneSteps = json::array();
    for (const Case& c : cases) {
        json& into = *c.device ? phoneSteps : steps;
        into = Then(into, {{{"open", "/?movie=" + c.address}},
                           {{"waitState", "running"}},
                           {{"pause", 500}},
                           {{"key", "Enter"}},
                           {{"waitTurn", 1}, {"timeoutMs", 10000}},
                           {{"pause", 300}},
                           pictures(c.what, shown[0]),
                           {{"note", c.what + ": first"}},
                           shown[1].step,
                           {{"pause", 500}},
                           {{"note", c.what + ": waiting"}},
                           {{"release", c.address}},
                           {{"waitTurn", 9}, {"timeoutMs", 10000}},
                           {{"pause", 300}},
                           pictures(c.what, shown[1]),
                           shown[2].step,
                           {{"waitTurn", RECORDED_TURNS}, {"timeoutMs", 10000}},
                           {{"pause", 300}},
                           pictures(c.what, shown[2]),
                           {{"note", c.what + ": whole"}}});
    }
    json result = Drive(steps);
    const json phone = Drive(phoneSteps, {}, {{"device", "Pixel 7"}});
    // Each picture as the whole movie's, in the one blink phase or the other.
    auto phases = [](const std::string& run, const Shown& s) {
        const std::string name = run + "-" + s.name;
        return std::set<std::string>{ReadWholeFile(name + "-a.rgb"), ReadWholeFile(name + "-b.rgb")};
    };
    for (const Case& c : cases) {
        for (const Shown& s : shown) {
            EXPECT_TRUE(phases(c.what, s) == phases("whole", s)) << c.what << ", the picture " << s.name;
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const json& run = *c.device ? phone : result;
        const json& notes = run["notes"];
        if (!notes.contains(c.what + ": whole")) {
            ADD_FAILURE() << "the steps did not get through";
            continue;
        }
        // Before the rest came: the map and the timeline of every turn.
        EXPECT_EQ(notes[c.what + ": first"]["turns"], std::to_string(RECORDED_TURNS));
        EXPECT_EQ(notes[c.what + ": first"]["state"], "running");
        // A jump past the bytes there waits for them, and the page tells
        // what has come meanwhile.
        const json& waiting = notes[c.what + ": waiting"];
        EXPECT_EQ(waiting["turn"], "1");
        EXPECT_EQ(waiting["notice"].get<std::string>().rfind("Loading game.ZAT", 0), 0u) << waiting["notice"];
        EXPECT_EQ(notes[c.what + ": whole"]["notice"], "");
        EXPECT_FALSE(notes[c.what + ": whole"]["story"]["holdings"].empty()) << "the story, once the movie is whole";
        EXPECT_FALSE(run["served"][c.address]["cut"]);
    }
}

TEST_F(PlayerWebStreamingTest, AMovieOtherThanDescribedPlaysItsWholeTurnsAsWithoutADescription) {
    const std::string movie = ReadWholeFile(RECORDED_MOVIE);
    const std::string cut = movie.substr(0, movie.size() - 100);
    const WholeTurns cutTurns = TurnsOf(cut, cut.size());
    ASSERT_FALSE(cutTurns.whole);
    const std::string firstTurnCut = movie.substr(0, BytesIntoTurnAfter(movie, 0));
    struct Case {
        std::string what;
        std::string movie;
        std::string description;  // the file's text
        std::uint32_t turns;      // that the timeline then shows
        std::string notice;
        bool mapAsked = false;  // Enter on the first player's revision screen: its read waits
    };
    auto describe = [](std::uint32_t turns, std::size_t bytes) {
        return json({{"format_version", 1}, {"turns", turns}, {"bytes", bytes}}).dump();
    };
    const Case cases[] = {
        {"cut inside a turn, described whole", cut, describe(RECORDED_TURNS, movie.size()), cutTurns.turns,
         "This movie ends inside turn " + std::to_string(cutTurns.turns + 1) + "; showing turns 1\u2013" +
             std::to_string(cutTurns.turns) + "."},
        {"a turn more than described", movie, describe(RECORDED_TURNS - 1, movie.size()), RECORDED_TURNS, ""},
        {"a description that is no JSON", movie, "{\"turns\": 12,", RECORDED_TURNS, ""},
        {"cut inside its first turn, the map asked for", firstTurnCut, describe(RECORDED_TURNS, movie.size()), 0,
         "This movie ends inside turn 1; showing no turns.", true},
    };
    json steps = json::array();
    int index = 0;
    for (const Case& c : cases) {
        const std::string folder = "case" + std::to_string(index++);
        std::filesystem::create_directory(folder);
        WriteWholeFile(folder + "/game.ZAT", c.movie);
        WriteWholeFile(folder + "/game.json", c.description);
        const std::string address =
            "/held/" + std::to_string(BytesIntoTurnAfter(c.movie, 1)) + "/" + folder + "/game.ZAT";
        const std::string count = "of " + std::to_string(c.turns);
        // Released while the first player shows its revision screen, or
        // waits for the first turn's bytes (without a description, while the
        // page waits for the whole movie).
        steps.push_back({{"open", "/?movie=" + address}});
        steps.push_back({{"pause", 1000}});
        if (c.mapAsked) steps = Then(steps, {{{"key", "Enter"}}, {{"pause", 500}}});
        steps = Then(steps, {{{"release", address}},
                             {{"pause", 1000}},
                             {{"waitState", "running"}},
                             {{"pause", 500}},
                             {{"key", "Enter"}},
                             {{"waitText", {"#turn-text", count}}, {"timeoutMs", 10000}},
                             {{"key", "End"}},
                             {{"waitTurn", c.turns}, {"timeoutMs", 10000}},
                             {{"note", c.what}}});
    }
    json result = Drive(steps);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const json& note = result["notes"][c.what];
        EXPECT_EQ(note["turns"], std::to_string(c.turns));
        EXPECT_EQ(note["notice"], c.notice);
        EXPECT_EQ(note["state"], "running") << note["panel"];
    }
}

}  // namespace

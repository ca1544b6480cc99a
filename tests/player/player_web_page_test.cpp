// The page around zatplay's picture: a link with a turn opens the movie
// there (the picture the headless player shows after the same jump); the
// timeline, the page's keys and the address follow the player and move it,
// and Back and Forward go between the jumps. Esc pauses and offers to go on
// at the same turn or to open another movie; ? shows every key; the saved
// picture is the canvas's. A movie cut inside a turn plays its whole turns
// and says so; a .ZAT.gz movie plays, and the page works from a folder on
// disk; on a phone the picture spans the width above finger-sized controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "headless_backend.h"
#include "page_control.h"
#include "player_fixture.h"
#include "recorded_session.h"
#include "test_support.h"
#include "web_page_fixture.h"
#include "whole_turns.h"

namespace {

using nlohmann::json;

// The leading slash makes this an address on the test's server. QueryOf gives a query that begins
// at the question mark, so the checks below drop the slash with substr(1) before they compare.
const std::string MOVIE_LINK = std::string("/?movie=") + RECORDED_MOVIE;

// The string is built from the whole range, not from a C string, so zero bytes, which a dark
// picture is full of, reach the file too.
void WritePicture(const std::string& file, const std::vector<std::uint8_t>& rgb) {
    WriteWholeFile(file, std::string(rgb.begin(), rgb.end()));
}

// The query keeps its question mark. An address without one, or a note without an address, gives
// an empty string, so a check on it fails with a readable difference instead of throwing.
std::string QueryOf(const json& note) {
    std::string address = note.value("address", std::string());
    std::size_t query = address.find('?');
    return query == std::string::npos ? "" : address.substr(query);
}

// Steps that wait for the player to show its map, once a movie is chosen.
json ToTheMap(int turn = 1) {
    // Enter leaves the revision screen that stands before the map. The turn to wait for is 1
    // unless the address named another. The time limit sits inside the braces of the waitTurn
    // step, because each step is one JSON object; in braces of its own it would be a separate
    // step.
    return {{{"pause", 1500}}, {{"key", "Enter"}}, {{"waitTurn", turn}, {"timeoutMs", 10000}}};
}

// The expected pictures are not kept as files of their own: a test first has the headless player
// draw them from the recorded movie and then holds the page's canvas against them.
class PlayerWebPageTest : public PlayerWebTest {
protected:
    // What the headless player shows at the turn, after the page's jump: in the
    // files <name>-bright.rgb and <name>-dark.rgb (the blink in either half).
    json HeadlessPictureAtTurn(std::uint16_t turn, const std::string& name) {
        // The jump and both keys have to be in place before RunProgram, since the run is over when
        // it returns. The pictures are read after it, from what the run left behind.
        RequestPageJump(turn);
        HeadlessKey(100, 13);  // the revision screen
        HeadlessKey(700, 27);
        RunResult run = RunProgram({RECORDED_MOVIE});
        EXPECT_EQ(run.exitCode, -1) << run.output;
        WritePicture(name + "-bright.rgb", HeadlessRgbPicture(0));
        WritePicture(name + "-dark.rgb", HeadlessRgbPicture(16));
        return {name + "-bright.rgb", name + "-dark.rgb"};
    }
};

// The steps are only collected here; nothing happens in the browser until Drive runs them in
// order. What the page showed on the way is read afterwards from the notes, by name.
TEST_F(PlayerWebPageTest, ALinkOpensAtItsTurnAndTheTimelineKeysAndHistoryFollowAndMoveThePlayer) {
    const json atTurn5 = HeadlessPictureAtTurn(5, "turn5");
    struct Move {
        json step;
        int turn;  // where the timeline then stands
    };
    // The order matters, as each move starts where the one before it ended: ArrowRight gives 2
    // only because Home went to 1. The last jumps went to the last turn but one, then 1, then 7,
    // so from 7 Back gives 1, Back again the last turn but one, and Forward 1. A move put in
    // between changes what the history steps must expect.
    const Move moves[] = {
        {{{"clickElement", "#next"}}, 6},
        {{{"key", "End"}}, RECORDED_TURNS},
        {{{"key", "Home"}}, 1},
        {{{"key", "ArrowRight"}}, 2},
        {{{"clickElement", "#last"}}, RECORDED_TURNS},
        {{{"key", "ArrowLeft"}}, RECORDED_TURNS - 1},
        {{{"clickElement", "#first"}}, 1},
        {{{"scrub", 7}}, 7},
        // Back and Forward: between the jumps.
        {{{"history", -1}}, 1},
        {{{"history", -1}}, RECORDED_TURNS - 1},
        {{{"history", 1}}, 1},
    };
    json steps = Then({{{"open", MOVIE_LINK + "&turn=5"}}, {{"waitState", "running"}}}, ToTheMap(5));
    steps.push_back({{"matchPicture", atTurn5}, {"timeoutMs", 10000}});
    steps.push_back({{"note", "opened"}});
    int index = 0;
    for (const Move& move : moves) {
        steps.push_back(move.step);
        steps.push_back({{"waitTurn", move.turn}, {"timeoutMs", 10000}});
        // The notes are named "move 0", "move 1" and so on; the checks count from 0 again over the
        // same array, so each move finds its own note.
        steps.push_back({{"note", "move " + std::to_string(index++)}});
    }
    // Space plays from turn 1 on, and pauses again.
    steps.push_back({{"key", " "}});
    steps.push_back({{"waitTurn", 2}, {"timeoutMs", 10000}});
    steps.push_back({{"key", " "}});
    steps.push_back({{"pause", 300}});
    steps.push_back({{"note", "paused"}});
    // The note before this holds the turn just after the pause. A player that still ran would have
    // this time to move on, and the turn at the end would differ from the noted one.
    steps.push_back({{"pause", 1500}});
    json result = Drive(steps);

    EXPECT_TRUE(result.value("matched", false)) << "pixels that differ: " << result["differences"];
    const json& opened = result["notes"]["opened"];
    // The link gave no steps parameter; the page adds it. The whole query is compared, so the
    // order of its parameters counts as well.
    EXPECT_EQ(QueryOf(opened), MOVIE_LINK.substr(1) + "&turn=5&steps=42");
    EXPECT_EQ(opened["turns"], std::to_string(RECORDED_TURNS));
    index = 0;
    for (const Move& move : moves) {
        const json& note = result["notes"]["move " + std::to_string(index++)];
        EXPECT_EQ(QueryOf(note), MOVIE_LINK.substr(1) + "&turn=" + std::to_string(move.turn) + "&steps=42")
            << move.step;
    }
    EXPECT_EQ(result["turn"], result["notes"]["paused"]["turn"]) << "paused stays paused";
    EXPECT_EQ(result["state"], "running");
}

TEST_F(PlayerWebPageTest, EscOffersToGoOnAtTheSameTurnOrToOpenAnotherMovieAndTheSavedPictureIsTheCanvas) {
    const json atTurn4 = HeadlessPictureAtTurn(4, "turn4");
    // The same movie under a second name: only the title and the address can then tell that the
    // page changed to the chosen file.
    WriteWholeFile("other.ZAT", ReadWholeFile(RECORDED_MOVIE));
    json steps = Then({{{"open", MOVIE_LINK + "&turn=4"}}, {{"waitState", "running"}}}, ToTheMap(4));
    steps = Then(steps, {{{"keyDown", "Escape"}},
                         {{"waitPanel", "Continue at turn 4"}},
                         {{"note", "offered"}},
                         {{"clickElement", "#continue"}},
                         {{"pause", 300}},
                         {{"matchPicture", atTurn4}, {"timeoutMs", 10000}},
                         {{"note", "continued"}},
                         {{"key", "?"}},
                         {{"note", "help"}},
                         {{"key", "Escape"}},
                         {{"note", "helpClosed"}},
                         {{"clickElement", "#save-picture"}},
                         {{"savedPicture", "saved.rgb"}},
                         {{"matchPicture", {"saved.rgb"}}, {"timeoutMs", 2000}},
                         {{"key", "Escape"}},
                         {{"waitPanel", "Open a movie"}},
                         {{"upload", (scratch.path() / "other.ZAT").string()}}});
    json result = Drive(Then(steps, ToTheMap()));

    EXPECT_TRUE(result.value("matched", false)) << "pixels that differ: " << result["differences"];
    const json& offered = result["notes"]["offered"];
    EXPECT_EQ(offered["state"], "running");
    EXPECT_NE(offered["panel"].get<std::string>().find("Open a movie"), std::string::npos) << offered["panel"];
    const json& continued = result["notes"]["continued"];
    EXPECT_EQ(continued["panel"], "");
    EXPECT_EQ(continued["turn"], "4");
    const std::string help = result["notes"]["help"]["help"];
    for (const char* told : {"Space", "Home, End", "Esc", "zoom in", "Left click on the map", "Mouse wheel"}) {
        EXPECT_NE(help.find(told), std::string::npos) << told << " in " << help;
    }
    EXPECT_EQ(result["notes"]["helpClosed"]["help"], "");
    EXPECT_EQ(result["notes"]["helpClosed"]["panel"], "") << "Esc closes the help alone";
    // The whole list is compared: one download, named after the movie and the turn. The picture
    // therefore has to be saved while the page still stands at turn 4, before the other movie is
    // opened.
    EXPECT_EQ(result["downloads"], json::array({"sample-turn4.png"}));
    // The other movie: its own name, and no address of the movie before.
    EXPECT_EQ(result["title"], "other.ZAT");
    // A chosen file has no address to link to, so the query holds no movie parameter.
    EXPECT_EQ(QueryOf(result), "?turn=1&step=0&steps=42") << "the first turn as start-up shows it";
    EXPECT_EQ(result["turns"], std::to_string(RECORDED_TURNS));
}

TEST_F(PlayerWebPageTest, AMovieCutInsideATurnPlaysItsWholeTurnsAndSaysSo) {
    const std::string movie = ReadWholeFile(RECORDED_MOVIE);
    const std::string cut = movie.substr(0, movie.size() - 100);
    WriteWholeFile("cut.ZAT", cut);
    // The number of whole turns is worked out from the cut bytes, not written down here. The two
    // assertions make sure that the cut falls inside a turn and that more than one turn is left.
    // With 11 whole turns, the notice must name turn 12 as the broken one and show turns 1 to 11.
    WholeTurns whole = FindWholeTurns(reinterpret_cast<const std::uint8_t*>(cut.data()), cut.size());
    ASSERT_FALSE(whole.whole);
    ASSERT_GT(whole.turns, 1u);
    const std::string turns = std::to_string(whole.turns);

    // After End the player stands on the last whole turn. Space then asks it to play on where only
    // the broken turn follows, and a second later it must still be running.
    json result = Drive(
        Then(Then({{{"open", "/?movie=cut.ZAT"}}, {{"waitState", "running"}}}, ToTheMap()),
             {{{"note", "opened"}}, {{"key", "End"}}, {{"waitTurn", whole.turns}}, {{"key", " "}}, {{"pause", 1000}}}));
    EXPECT_EQ(result["notes"]["opened"]["notice"], "This movie ends inside turn " + std::to_string(whole.turns + 1) +
                                                       "; showing turns 1\u2013" + turns + ".");
    EXPECT_EQ(result["turns"], turns);
    EXPECT_EQ(result["state"], "running") << PanelText(result);
}

TEST_F(PlayerWebPageTest, PlaysAPackedMovieAndWorksFromAFolderOnDisk) {
    ASSERT_EQ(std::system((std::string("gzip -c ") + RECORDED_MOVIE + " > packed.ZAT.gz").c_str()), 0);
    struct Case {
        const char* what;
        json steps;
        const char* title;
    };
    // The cases share one browser session and depend on their order: the last one opens no page,
    // but presses Escape on the page the second one opened from disk to get the picker back. The
    // title of a packed movie is its name without .gz.
    const Case cases[] = {
        {"packed, by address", {{{"open", "/?movie=packed.ZAT.gz"}}, {{"waitState", "running"}}}, "packed.ZAT"},
        {"from disk, by the picker",
         {{{"openFile", "index.html"}},
          {{"waitState", "idle"}},
          {{"upload", (scratch.path() / RECORDED_MOVIE).string()}}},
         RECORDED_MOVIE},
        {"from disk, packed",
         {{{"key", "Escape"}}, {{"upload", (scratch.path() / "packed.ZAT.gz").string()}}},
         "packed.ZAT"},
    };
    json steps = json::array();
    for (const Case& c : cases) {
        steps = Then(Then(steps, c.steps), ToTheMap());
        steps.push_back({{"note", c.what}});
    }
    json result = Drive(steps);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const json& note = result["notes"][c.what];
        EXPECT_EQ(note["title"], c.title);
        EXPECT_EQ(note["turns"], std::to_string(RECORDED_TURNS)) << note["panel"];
    }
}

TEST_F(PlayerWebPageTest, OnAPhoneThePictureSpansTheWidthAboveControlsForAFinger) {
    const PageViewport phone{390, 844, true};
    json result = Drive(Then({{{"open", MOVIE_LINK}}, {{"waitState", "running"}}},
                             Then(ToTheMap(), {{{"screenshot", ZAT_PLAYER_TEST_OUTPUT_DIR "/web_phone.png"}}})),
                        phone);
    const json& layout = result["layout"];
    EXPECT_EQ(layout["canvas"]["left"], 0);
    EXPECT_EQ(layout["canvas"]["top"], 0);
    EXPECT_EQ(layout["canvas"]["width"], phone.width);
    // The canvas starts at the top of the page, as checked above, so its height is also its lower
    // edge, which may touch the timeline but not cover it.
    EXPECT_LE(layout["canvas"]["height"].get<double>(), layout["timeline"]["top"].get<double>());
    std::vector<std::string> controls;
    for (const json& control : layout["controls"]) {
        controls.push_back(control["id"]);
        EXPECT_GE(control["width"].get<double>(), 40) << control;
        EXPECT_GE(control["height"].get<double>(), 40) << control;
        EXPECT_LE(control["left"].get<double>() + control["width"].get<double>(), phone.width) << control;
    }
    // The size checks above would pass on an empty list, so the controls that must be there are
    // looked up by id.
    for (const char* id : {"first", "previous", "play", "next", "last", "scrubber", "leave"}) {
        EXPECT_NE(std::find(controls.begin(), controls.end(), id), controls.end()) << id;
    }
}

}  // namespace

// zatplay's web page in Debian's chromium, driven by browser/drive_page.mjs
// under node: it plays a movie that zat recorded from the sample game with
// the window test's keys and a click on the map, and its canvas, and the
// page as it shows it, hold the very picture that the headless backend
// holds after the same input; Esc offers to go on there or to open another
// movie and ends nothing. The player's keys stay off the browser, and the
// browser keeps its shortcuts. A movie's run-time error, and a movie address
// that fails, are told in the page; the file picker and a file dropped on
// the page play a movie too.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "control_panel.h"
#include "headless_backend.h"
#include "player_state.h"
#include "recorded_session.h"
#include "test_support.h"
#include "web_page_fixture.h"

namespace {

using nlohmann::json;

constexpr int CLICK_COLUMN = 100;  // on the map: the view's new centre
constexpr int CLICK_ROW = 60;
constexpr char DAMAGED_MOVIE[] = "damaged.ZAT";

void WritePicture(const std::string& file, const std::vector<std::uint8_t>& rgb) {
    WriteWholeFile(file, std::string(rgb.begin(), rgb.end()));
}

// An RGB picture of 320 x 200 for a person to look at.
void WritePpm(const std::string& file, const std::string& rgb) {
    WriteWholeFile(file, "P6\n320 200\n255\n" + rgb);
}

// The steps that the window test's keys make, with their pauses.
json KeySteps() {
    json steps = json::array();
    for (const SessionKey& key : SESSION_KEYS) {
        steps.push_back({{"key", key.browserName}});
        steps.push_back({{"pause", key.pauseAfterMs}});
    }
    return steps;
}

TEST_F(PlayerWebTest, PlaysARecordedMovieWithKeysAndAClickAndShowsTheHeadlessPicture) {
    // The same input on the headless backend, in-process: the picture the
    // canvas must come to show (its blinking colours in either phase).
    std::uint32_t atMs = ScriptSessionKeys(100);
    HeadlessMouseMove(atMs, CLICK_COLUMN, CLICK_ROW);
    HeadlessMousePress(atMs + 1, 0);
    HeadlessMouseRelease(atMs + 50, 0);
    HeadlessKey(atMs + 500, 27);
    RunResult run = RunProgram({RECORDED_MOVIE});
    ASSERT_EQ(run.exitCode, -1) << run.output;
    ASSERT_EQ(Panel().paused, 1);
    WritePicture("bright.rgb", HeadlessRgbPicture(0));
    WritePicture("dark.rgb", HeadlessRgbPicture(16));

    json steps = {{{"open", std::string("/?movie=") + RECORDED_MOVIE}}, {{"waitState", "running"}}, {{"pause", 500}}};
    for (const json& step : KeySteps()) steps.push_back(step);
    steps.push_back({{"click", {CLICK_COLUMN, CLICK_ROW}}});
    steps.push_back({{"pause", 500}});
    // A loaded machine may take a while over the input: the driver looks
    // until the canvas shows the picture, or for ten seconds.
    steps.push_back({{"matchPicture", {"bright.rgb", "dark.rgb"}}, {"timeoutMs", 10000}, {"saveAs", "shown.rgb"}});
    // And as the page shows it: 4:3, nearest-neighbour, letterboxed.
    steps.push_back({{"matchPicture", {"bright.rgb", "dark.rgb"}}, {"timeoutMs", 10000}, {"onScreen", true}});
    steps.push_back({{"keyDown", "Escape"}});
    steps.push_back({{"waitPanel", "Continue at turn"}, {"timeoutMs", 10000}});
    json result = Drive(steps);

    bool matched = result.value("matched", false);
    EXPECT_TRUE(matched) << "pixels that differ with the bright and the dark blink colours: " << result["differences"]
                         << "; the pictures are in " << ZAT_PLAYER_TEST_OUTPUT_DIR;
    if (!matched && std::filesystem::exists("shown.rgb")) {
        WritePpm(ZAT_PLAYER_TEST_OUTPUT_DIR "/web_canvas.ppm", ReadWholeFile("shown.rgb"));
        WritePpm(ZAT_PLAYER_TEST_OUTPUT_DIR "/web_headless.ppm", ReadWholeFile("bright.rgb"));
    }
    EXPECT_EQ(result["state"], "running") << "Esc ends nothing";
    EXPECT_EQ(result["exitCode"], nullptr) << PanelText(result);
    EXPECT_EQ(result["title"], RECORDED_MOVIE);
    // 4:3, as large as the room above the timeline and beside the story,
    // letterboxed in the middle of that room.
    const json& canvas = result["layout"]["canvas"];
    const double width = canvas["width"], height = canvas["height"], left = canvas["left"];
    const json& stage = result["layout"]["stage"];
    EXPECT_EQ(canvas["top"], 0);
    EXPECT_EQ(height, result["layout"]["timeline"]["top"].get<double>());
    EXPECT_NEAR(width / height, 4.0 / 3.0, 0.01);
    EXPECT_EQ(stage["left"], 0);
    EXPECT_NEAR(2 * left + width, stage["width"].get<double>(), 0.05);  // layout units are 1/64 pixel
    EXPECT_GE(result["layout"]["story"]["left"].get<double>(), left + width) << "the story beside the picture";
}

TEST_F(PlayerWebTest, KeepsThePlayersKeysFromTheBrowserLeavesItItsShortcutsAndTogglesFullScreen) {
    // The keys after the revision screen's Enter, and whether the page
    // keeps each from the browser (a scrolling key, a letter; Tab, which
    // moves the focus, F12 and Ctrl+C are the browser's).
    struct KeyCase {
        std::vector<std::string> chord;
        const char* key;
        bool kept;
    };
    const KeyCase cases[] = {
        {{"ArrowDown"}, "ArrowDown", true},
        {{" "}, " ", true},
        {{"Tab"}, "Tab", false},
        {{"l"}, "l", true},
        {{"F12"}, "F12", false},
        {{"Control", "c"}, "c", false},
    };
    json steps = {{{"open", std::string("/?movie=") + RECORDED_MOVIE}},
                  {{"waitState", "running"}},
                  {{"pause", 500}},
                  {{"key", "Enter"}},
                  {{"pause", 300}}};
    for (const KeyCase& c : cases) steps.push_back({{"chord", c.chord}});
    steps.push_back({{"chord", {"Alt", "Enter"}}});
    steps.push_back({{"pause", 500}});
    steps.push_back({{"note", "altEnter"}});
    // The page's own button (it shows when the pointer moves) goes back.
    steps.push_back({{"clickElement", "#fullscreen"}});
    steps.push_back({{"pause", 500}});
    json result = Drive(steps);
    EXPECT_EQ(result["notes"]["altEnter"]["fullScreen"], true);
    EXPECT_EQ(result["fullScreen"], false);
    std::map<std::string, bool> kept;
    for (const json& key : result["keys"]) kept[key["key"].get<std::string>()] = key["prevented"].get<bool>();
    for (const KeyCase& c : cases) {
        ASSERT_EQ(kept.count(c.key), 1u) << c.key;
        EXPECT_EQ(kept[c.key], c.kept) << c.key;
    }
    EXPECT_EQ(kept["Enter"], true);
    EXPECT_EQ(result["state"], "running");
}

TEST_F(PlayerWebTest, AMoviesRuntimeErrorShowsInThePageEachTimeItIsPlayed) {
    // Shorter than its prologue: the one damage that the page cannot cut
    // back to whole turns.
    std::string movie = ReadWholeFile(RECORDED_MOVIE);
    WriteWholeFile(DAMAGED_MOVIE, movie.substr(0, 1000));
    RunResult run = RunProgram({DAMAGED_MOVIE});
    ASSERT_EQ(run.exitCode, 100) << run.output;
    std::string report = run.output.substr(0, run.output.find('\r'));
    ASSERT_EQ(report, std::string("Runtime error 100 at read ") + DAMAGED_MOVIE + ".");

    const json play = {{{"waitState", "ended"}, {"timeoutMs", 10000}}};
    // Played twice: the second time with the page's "Play again".
    json steps = {{{"open", std::string("/?movie=") + DAMAGED_MOVIE}}};
    steps.insert(steps.end(), play.begin(), play.end());
    steps.push_back({{"note", "first"}});
    steps.push_back({{"clickElement", "#again"}});
    steps.insert(steps.end(), play.begin(), play.end());
    json result = Drive(steps);
    std::string first = result["notes"]["first"].value("panel", std::string());
    EXPECT_NE(first.find(report), std::string::npos) << first;
    EXPECT_NE(first.find("exit code 100"), std::string::npos) << first;
    EXPECT_EQ(result["exitCode"], "100");
    EXPECT_EQ(PanelText(result), first);
}

TEST_F(PlayerWebTest, AMovieUrlThatFailsShowsTheUrlAndWhyAndThePickerPlaysAMovie) {
    // Port 1 of 127.0.0.1: nothing listens there.
    json result = Drive(Then({{{"open", "/?movie=http://127.0.0.1:1/far.ZAT"}},
                              {{"waitState", "idle"}, {"timeoutMs", 10000}},
                              {{"note", "networkFailed"}},
                              {{"open", "/?movie=missing.ZAT"}},
                              {{"waitState", "idle"}, {"timeoutMs", 10000}},
                              {{"note", "fetchFailed"}},
                              {{"upload", (scratch.path() / RECORDED_MOVIE).string()}}},
                             PLAY_AND_LEAVE));
    std::string fetchFailed = result["notes"]["fetchFailed"].value("panel", std::string());
    EXPECT_NE(fetchFailed.find("Cannot load the movie http://127.0.0.1:"), std::string::npos) << fetchFailed;
    EXPECT_NE(fetchFailed.find("/missing.ZAT: HTTP 404"), std::string::npos) << fetchFailed;
    EXPECT_NE(fetchFailed.find("Open a movie"), std::string::npos) << fetchFailed;
    std::string networkFailed = result["notes"]["networkFailed"].value("panel", std::string());
    EXPECT_NE(networkFailed.find("Cannot load the movie http://127.0.0.1:1/far.ZAT: "), std::string::npos)
        << networkFailed;
    EXPECT_EQ(result["turns"], std::to_string(RECORDED_TURNS)) << PanelText(result);
    EXPECT_EQ(result["title"], RECORDED_MOVIE);
}

TEST_F(PlayerWebTest, WithoutAMovieWaitsForOneAndPlaysAMovieDroppedOnThePage) {
    // A name longer than the player's fixed fields: opened whole (the
    // player reaches its map, where a movie not found would leave it in the
    // start dialog).
    const std::string longName = "season-3-of-the-planets-game-of-the-winter-league-game1-recorded.ZAT";
    WriteWholeFile(longName, ReadWholeFile(RECORDED_MOVIE));
    json result = Drive(Then({{{"open", "/"}},
                              {{"waitState", "idle"}, {"timeoutMs", 10000}},
                              {{"note", "waiting"}},
                              {{"drop", "/" + longName}}},
                             PLAY_AND_LEAVE));
    std::string waiting = result["notes"]["waiting"].value("panel", std::string());
    EXPECT_NE(waiting.find("Choose a movie to play."), std::string::npos) << waiting;
    EXPECT_EQ(result["turns"], std::to_string(RECORDED_TURNS)) << PanelText(result);
    EXPECT_EQ(result["title"], longName);
}

}  // namespace

// The web page's pointer and touch, in Debian's chromium: the wheel over the
// map zooms as the window's wheel does and leaves the page's scrolling
// alone elsewhere; on a phone one finger drags the turn slider and holds a
// step button down until it repeats, two fingers pinch to zoom, and the
// page's zoom call and its zoom buttons zoom a step. Each ends on the very
// picture that the headless backend shows after the same input. The
// pointer's style is written only when it changes, not at every redraw.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "headless_backend.h"
#include "recorded_session.h"
#include "test_support.h"
#include "web_page_fixture.h"

namespace {

using nlohmann::json;

const PageViewport PHONE = {390, 844, true};
constexpr std::uint32_t ENTER_MS = 100;  // the revision screen
constexpr std::uint32_t INPUT_MS = 600;  // then the input

void WritePicture(const std::string& file, const std::vector<std::uint8_t>& rgb) {
    WriteWholeFile(file, std::string(rgb.begin(), rgb.end()));
}

class PlayerWebInputTest : public PlayerWebTest {
protected:
    // Runs the headless script that was set up (then Esc) and keeps its
    // picture, in either blink phase, as the one the canvas must come to.
    void ExpectHeadlessPictureAfter(std::uint32_t lastInputMs) {
        HeadlessKey(ENTER_MS, 13);
        HeadlessKey(lastInputMs + 500, 27);
        RunResult run = RunProgram({RECORDED_MOVIE});
        ASSERT_EQ(run.exitCode, -1) << run.output;
        WritePicture("bright.rgb", HeadlessRgbPicture(0));
        WritePicture("dark.rgb", HeadlessRgbPicture(16));
    }

    // Opens the movie and leaves the revision screen; the steps; then the
    // canvas must show the headless picture; then the steps after.
    json DriveToThePicture(const json& steps, const json& after = json::array(), const PageViewport& viewport = {}) {
        json all = {{{"open", std::string("/?movie=") + RECORDED_MOVIE}},
                    {{"waitState", "running"}},
                    {{"pause", 500}},
                    {{"key", "Enter"}},
                    {{"pause", 500}}};
        all = Then(all, steps);
        all.push_back({{"pause", 300}});
        all.push_back({{"matchPicture", {"bright.rgb", "dark.rgb"}}, {"timeoutMs", 10000}});
        return Drive(Then(all, after), viewport);
    }

    static void ExpectMatched(const json& result) {
        EXPECT_TRUE(result.value("matched", false))
            << "pixels that differ with the bright and the dark blink colours: " << result["differences"];
    }
};

TEST_F(PlayerWebInputTest, TheWheelOverTheMapZoomsANotchAtATimeAndThePointersStyleChangesOnlyWhenItMust) {
    HeadlessMouseMove(INPUT_MS, 100, 60);
    HeadlessMouseWheel(INPUT_MS + 10, -2);  // away from the user: in, twice
    ExpectHeadlessPictureAfter(INPUT_MS + 10);

    // A notch, then two small deltas that make one with 20 over, which a
    // turn back forgets; then the wheel beside the picture, over the story,
    // which is the page's.
    const json wheels = {{{"wheel", {100, 60}}, {"deltas", {-100, -60, -60, 30}}},
                         {{"wheel", {340, 60}}, {"deltas", {-300}}}};
    // Then paused with the pointer moving over the map and the panel, and
    // playing (every pass redraws with the pointer hidden): the pointer
    // shows throughout, and its style is never written.
    const json moves = {{100, 60}, {290, 140}, {40, 150}, {300, 120}};
    const json after = {{{"styleChanges", "paused"}, {"ms", 1000}, {"moves", moves}},
                        {{"key", "s"}},
                        {{"styleChanges", "playing"}, {"ms", 1000}},
                        {{"key", "s"}}};
    json result = DriveToThePicture(wheels, after);
    ExpectMatched(result);
    EXPECT_EQ(result["wheels"], json({true, true, true, true, false}));
    EXPECT_EQ(result["styleChanges"], json({{"paused", 0}, {"playing", 0}}));
}

TEST_F(PlayerWebInputTest, OnAPhoneAFingerDragsTheTurnSlider) {
    // From the last turn, the slider's knob (column 308; the track starts at
    // row 127) dragged up to the first turn.
    const int rows[] = {147, 141, 135, 132};
    HeadlessKey(INPUT_MS - 100, 'e');
    HeadlessMouseMove(INPUT_MS, 308, rows[0]);
    HeadlessMousePress(INPUT_MS + 1, 0);
    std::uint32_t at = INPUT_MS + 1;
    json drag = json::array({{308, rows[0]}});
    for (int row : {rows[1], rows[2], rows[3]}) {
        at += 150;
        HeadlessMouseMove(at, 308, row);
        drag.push_back({308, row});
    }
    HeadlessMouseRelease(at + 300, 0);
    ExpectHeadlessPictureAfter(at + 300);

    json result = DriveToThePicture(
        {{{"key", "e"}}, {{"pause", 300}}, {{"touch", drag}, {"stepMs", 150}, {"holdMs", 300}}}, json::array(), PHONE);
    ExpectMatched(result);
}

TEST_F(PlayerWebInputTest, OnAPhoneAFingerHeldOnAStepButtonRepeatsToTheLastTurn) {
    // The turn slider's down button: one turn a look once the hold is long
    // enough to repeat (8 ticks), so two seconds reach the last turn.
    HeadlessMouseMove(INPUT_MS, 307, 159);
    HeadlessMousePress(INPUT_MS + 1, 0);
    HeadlessMouseRelease(INPUT_MS + 2000, 0);
    ExpectHeadlessPictureAfter(INPUT_MS + 2000);

    json result = DriveToThePicture({{{"touch", {{307, 159}}}, {"holdMs", 2000}}}, json::array(), PHONE);
    ExpectMatched(result);
}

TEST_F(PlayerWebInputTest, OnAPhoneTwoFingersPinchToZoomAndThePagesZoomTakesAStep) {
    // Apart from 40 to 50 page pixels: three times 16/15, three notches in;
    // then the page's zoom out, the player's '-'.
    HeadlessMouseMove(INPUT_MS, 130, 100);
    HeadlessMouseWheel(INPUT_MS + 1, -3);
    HeadlessKey(INPUT_MS + 300, '-');
    ExpectHeadlessPictureAfter(INPUT_MS + 300);

    json result = DriveToThePicture(
        {{{"pinch", {130, 100}}, {"from", 40}, {"to", 50}, {"moves", 3}}, {{"pause", 300}}, {{"zoom", -1}}},
        json::array(), PHONE);
    ExpectMatched(result);
}

TEST_F(PlayerWebInputTest, ThePagesZoomButtonsZoomAsThePlayersKeys) {
    HeadlessKey(INPUT_MS, '+');
    HeadlessKey(INPUT_MS + 300, '+');
    HeadlessKey(INPUT_MS + 600, '-');
    ExpectHeadlessPictureAfter(INPUT_MS + 600);

    json result = DriveToThePicture({{{"clickElement", "#zoom-in"}},
                                     {{"pause", 300}},
                                     {{"clickElement", "#zoom-in"}},
                                     {{"pause", 300}},
                                     {{"clickElement", "#zoom-out"}}});
    ExpectMatched(result);
}

}  // namespace

// Play brought on to a turn by skipping the turns before it: from there on
// every pass is the one that play from the first turn runs, its picture, its
// palette and the clock after it.
#include <gtest/gtest.h>

#include <cstring>

#include "headless_backend.h"
#include "player_recording.h"
#include "sample_movies.h"
#include "screen_picture.h"
#include "zattool_fixture.h"

namespace {

struct RecordedPass {
    PlayedPass pass;
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> palette;
    std::uint64_t startUs = 0;  // the clock before the pass
    std::uint64_t endUs = 0;    // and after it
};

class TurnSkipTest : public ZattoolTest {
protected:
    void SetUp() override {
        ZattoolTest::SetUp();
        EightTurnsOfChange().Write(TEST_MOVIE);
    }

    // Every pass of the recording from where SkipToTurn leaves it (0: no
    // skip) to the picture that stays at the end.
    std::vector<RecordedPass> Record(RecordingSetup setup, std::uint16_t skipTo) {
        setup.moviePath = TEST_MOVIE;
        std::vector<RecordedPass> passes;
        std::string error;
        EXPECT_TRUE(StartRecording(setup, error)) << error;
        if (skipTo != 0) {
            EXPECT_TRUE(SkipToTurn(skipTo, error)) << error;
        }
        static ScreenPicture picture;
        PlayedPass pass;
        for (std::uint64_t startUs = HeadlessNowUs(); RecordPass(pass, error); startUs = HeadlessNowUs()) {
            RecordedPicture(picture);
            passes.push_back({pass, std::vector<std::uint8_t>(picture.pixels, picture.pixels + SCREEN_BYTES),
                              std::vector<std::uint8_t>(std::begin(picture.palette), std::end(picture.palette)),
                              startUs, HeadlessNowUs()});
        }
        EXPECT_EQ(error, "");
        StopRecording();
        TearDown();
        SetUp();
        return passes;
    }
};

TEST_F(TurnSkipTest, PlayFromASkippedTurnIsPlayFromTheFirstTurn) {
    struct Case {
        std::uint16_t turn;
        std::uint16_t steps;
        unsigned framesPerSecond;
        ViewChoice view;
    };
    const ViewChoice close = {true, 7000, 7400, 6};
    const Case cases[] = {
        {3, 42, 70, {}},     // one turn skipped
        {5, 42, 70, close},  // past the change of hands and the new ship; numbers shown
        {8, 42, 70, {}},     // the last turn, and the picture that stays
        {6, 5, 9, {}},       // a display slower than the clock's ticks: the blink waits for a pass
        {4, 10, 9, {}},      // the last skipped pass's polls take it past a retrace
        {4, 1, 7, {}},       // one step a turn, frames of no whole microseconds
        {7, 84, 50, {}},     // the GIF's pace, the most steps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "turn " << c.turn << ", " << c.steps << " steps, " << c.framesPerSecond
                                        << " a second");
        RecordingSetup setup;
        setup.view = c.view;
        setup.motionSteps = c.steps;
        setup.framesPerSecond = c.framesPerSecond;
        const std::vector<RecordedPass> played = Record(setup, 0);
        const std::vector<RecordedPass> skipped = Record(setup, c.turn);
        std::size_t first = 0;
        while (first < played.size() && played[first].pass.turn < c.turn) ++first;
        ASSERT_FALSE(skipped.empty());
        EXPECT_EQ(skipped.front().pass.step, 0);
        ASSERT_EQ(skipped.size(), played.size() - first) << "the passes from the turn on";
        bool blinked = false;
        for (std::size_t i = 0; i < skipped.size(); ++i) {
            const RecordedPass& want = played[first + i];
            const RecordedPass& got = skipped[i];
            SCOPED_TRACE(testing::Message() << "turn " << want.pass.turn << " step " << want.pass.step);
            EXPECT_EQ(got.pass.turn, want.pass.turn);
            EXPECT_EQ(got.pass.step, want.pass.step);
            EXPECT_EQ(got.pass.playing, want.pass.playing);
            EXPECT_EQ(got.pass.final, want.pass.final);
            EXPECT_TRUE(got.pixels == want.pixels);
            EXPECT_TRUE(got.palette == want.palette);
            EXPECT_EQ(got.startUs, want.startUs);
            EXPECT_EQ(got.endUs, want.endUs);
            blinked = blinked || want.palette != skipped.front().palette;
        }
        EXPECT_TRUE(blinked) << "the web minefield blinks while the turns are played";
    }
}

}  // namespace

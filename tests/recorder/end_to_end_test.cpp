// Several turns of the sample game recorded through the real run, the
// movie read back after every turn and compared with the game's own state.
#include <filesystem>

#include "recorder_fixture.h"

namespace fs = std::filesystem;

namespace {

// This file's tests, as a suite of their own for ctest -R.
class RecorderEndToEndTest : public RecorderTest {};

TEST_F(RecorderEndToEndTest, EveryTurnOfTheSampleGameReadsBackAsTheGameStood) {
    static SampleGame game;
    static SampleRecordedState expected;
    StartSampleGame(game, 11);
    int lastTurnSize = 0;
    for (int turn = 1; turn <= 25; ++turn) {
        SCOPED_TRACE(::testing::Message() << "turn " << turn);
        if (turn > 1) AdvanceSampleGame(game);
        ASSERT_TRUE(WriteSampleHostFiles(game, "game1"));
        RunResult r = RunZat({"/Wgame1", "movie1"});
        ASSERT_EQ(r.exitCode, 0) << r.output;

        ReadBack back = ReadMovie("movie1.ZAT");
        ASSERT_TRUE(back.whole);
        ASSERT_EQ(back.turns, turn);
        ExpectedRecordedState(game, expected);
        ASSERT_TRUE(SameAsGame(back.tables, expected));
        ASSERT_TRUE(SameSlots(StateTables(ReadWholeFile("movie1.TMP")), back.tables));
        lastTurnSize = static_cast<int>(back.turnSizes.back());
    }
    EXPECT_GT(lastTurnSize, 100);  // the game is busy: ships move every turn
}

TEST_F(RecorderEndToEndTest, TheLargestTurnIsRecordedWhole) {
    static SampleGame game;
    static SampleRecordedState expected;
    for (int turn = 1; turn <= 3; ++turn) {
        LargestTurnGame(game, (turn + 1) % 2);
        ASSERT_TRUE(WriteSampleHostFiles(game, "big"));
        RunResult r = RunZat({"/Wbig"});
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_NE(r.output.find("Saving 500 planet changes...\r\n"), std::string::npos);
        EXPECT_NE(r.output.find("Saving 500 ship changes...\r\n"), std::string::npos);
        EXPECT_NE(r.output.find("Saving 500 MineField changes...\r\n"), std::string::npos);
        ReadBack back = ReadMovie("Zatreel.ZAT");
        ASSERT_TRUE(back.whole);
        ASSERT_EQ(back.turns, turn);
        EXPECT_EQ(back.turnSizes.back(), MAX_TURN_SIZE);
        ExpectedRecordedState(game, expected);
        EXPECT_TRUE(SameAsGame(back.tables, expected));
    }
    EXPECT_EQ(fs::file_size("Zatreel.ZAT"), MOVIE_PROLOGUE_SIZE + 3 * MAX_TURN_SIZE);
}

}  // namespace

// restore-state: a movie whose state file was lost after 10 turns goes on
// being recorded for 10 more and plays as the uninterrupted recording of
// the 20 turns does, picture for picture. And the state file is not
// replaced unasked.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "control_panel.h"
#include "headless_backend.h"
#include "map_view.h"
#include "movie_reader.h"
#include "player_fixture.h"
#include "player_start.h"
#include "player_state.h"
#include "recorder_options.h"
#include "sample_game.h"
#include "screen_image.h"
#include "tool_run.h"
#include "turn_stepper.h"

namespace fs = std::filesystem;

namespace {

class RestoreStateTest : public PlayerTest {
protected:
    // Every picture of the movie as zatplay plays it from the first turn to
    // the end of the last (as hashes of the screen), on the headless backend.
    std::vector<std::size_t> PlayedPictures(const std::string& movie) {
        std::vector<std::size_t> pictures;
        RunResult run = RunCapturingExit([&] {
            const char* arguments[] = {"zatplay", movie.c_str()};
            SetPlayerArguments(2, arguments);
            HeadlessKey(0, '\r', 0x1C);  // past the revision screen
            StartPlayer();
            View().ViewX = static_cast<std::int16_t>(View().ViewX * 4);
            View().ViewY = static_cast<std::int16_t>(View().ViewY * 4);
            View().ViewScale = static_cast<std::uint16_t>(View().ViewScale * 4);
            // The play key until it no longer changes anything: the end.
            for (;;) {
                if (Stepper().motionReady) InterpolateShips(Stepper().motionStep);
                DrawMapView(View().ViewX, View().ViewY, View().ViewScale);
                pictures.push_back(std::hash<std::string>()(HeadlessScreenIndices()));
                std::uint16_t turnBefore = Stepper().turnsRead;
                std::uint16_t stepBefore = Stepper().motionStep;
                HandlePlayerKey('F');
                if (Stepper().turnsRead == turnBefore && Stepper().motionStep == stepBefore) break;
            }
            StopPlayer();
        });
        EXPECT_EQ(run.exitCode, -1) << run.output;
        StartFreshPlayer();
        return pictures;
    }
};

TEST_F(RestoreStateTest, TheRestoredMovieGoesOnAsAnUninterruptedRecording) {
    ASSERT_TRUE(RecordSampleTurns("whole", 1, 20));
    ASSERT_TRUE(RecordSampleTurns("game1", 1, 10));
    std::string stateAfterTen = ReadWholeFile("game1.TMP");
    fs::remove("game1.TMP");

    ToolRun restore = RunTool("restore-state GAME1.zat");
    ASSERT_EQ(restore.exitCode, 0) << restore.err;
    EXPECT_EQ(restore.out,
              "game1.TMP: rebuilt from the 10 turns of GAME1.zat, recording planets, ships, minefields; zat's next "
              "run cannot tell whether its host files are those of the last turn and records them as a new turn "
              "(--host names them)\n");
    std::string restored = ReadWholeFile("game1.TMP");
    // Sealed as zat seals it, the host files not known.
    ASSERT_EQ(restored.size(), STATE_FILE_SIZE + SEAL_SIZE);
    EXPECT_EQ(restored.substr(STATE_FILE_SIZE, sizeof SEAL_MAGIC), std::string(SEAL_MAGIC, sizeof SEAL_MAGIC));
    // What the movie never got (the fields of ships whose owner became 0) may differ; the rest is the lost file.
    EXPECT_EQ(restored.substr(0, STATE_SHIPS_OFFSET), stateAfterTen.substr(0, STATE_SHIPS_OFFSET));
    for (int n = 1; n <= OBJECT_COUNT; ++n) {
        std::size_t at = STATE_SHIPS_OFFSET + (n - 1) * SHIP_SLOT_SIZE;
        if ((stateAfterTen[at + 1] & 0x0F) == 0) continue;
        EXPECT_EQ(restored.substr(at, SHIP_SLOT_SIZE), stateAfterTen.substr(at, SHIP_SLOT_SIZE)) << "ship " << n;
    }
    EXPECT_EQ(restored.substr(STATE_MINEFIELDS_OFFSET, STATE_MINEFIELDS_SIZE),
              stateAfterTen.substr(STATE_MINEFIELDS_OFFSET, STATE_MINEFIELDS_SIZE));

    ASSERT_TRUE(RecordSampleTurns("game1", 11, 20));
    std::vector<std::size_t> continued = PlayedPictures("game1.ZAT");
    std::vector<std::size_t> uninterrupted = PlayedPictures("whole.ZAT");
    EXPECT_GT(continued.size(), 19u * Stepper().motionSteps);
    ASSERT_EQ(continued.size(), uninterrupted.size());
    for (std::size_t i = 0; i < continued.size(); ++i) {
        ASSERT_EQ(continued[i], uninterrupted[i]) << "picture " << i;
    }
}

// A ship that moved in the turn its owner became 0 leaves fields in the
// lost state file that the movie never got. When its slot holds a ship
// again at that very place, the uninterrupted recording records no move
// and its players show the ship where the movie last had it; the restored
// state holds what the movie said, so the move is recorded.
TEST_F(RestoreStateTest, AShipBackInItsSlotIsShownWhereItIs) {
    static SampleGame game;
    ASSERT_TRUE(RecordSampleTurns("whole", 1, 3));
    ASSERT_TRUE(RecordSampleTurns("game1", 1, 3));
    SampleGameAtTurn(game, 1, 3);
    int n = 1;
    while (game.ships[n].owner == 0) ++n;
    const SampleShip ship = game.ships[n];  // as the movie has it after turn 3
    AdvanceSampleGame(game);
    game.ships[n] = ship;
    game.ships[n].owner = 0;
    game.ships[n].x = static_cast<std::uint16_t>(ship.x + 100);  // moved as it was lost
    ASSERT_TRUE(WriteSampleHostFiles(game, "host"));
    ASSERT_TRUE(RecordHostTurn("whole") && RecordHostTurn("game1"));
    fs::remove("game1.TMP");
    ASSERT_EQ(RunTool("restore-state game1.ZAT").exitCode, 0);
    game.ships[n] = ship;
    game.ships[n].x = static_cast<std::uint16_t>(ship.x + 100);  // a ship in the slot again, there
    ASSERT_TRUE(WriteSampleHostFiles(game, "host"));
    ASSERT_TRUE(RecordHostTurn("whole") && RecordHostTurn("game1"));

    auto shownX = [&](const std::string& movie) {
        std::string bytes = ReadWholeFile(movie);
        static MovieReader reader;
        EXPECT_TRUE(StartMovieReader(reader, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        while (ReadMovieTurn(reader) == MOVIE_TURN_READ) {}
        EXPECT_EQ(reader.turns, 5);
        EXPECT_EQ(reader.tables.ships[n].ownerEngines & 0x0F, ship.owner);
        return reader.tables.ships[n].x;
    };
    EXPECT_EQ(shownX("game1.ZAT"), ship.x + 100);
    EXPECT_EQ(shownX("whole.ZAT"), ship.x);
}

TEST_F(RestoreStateTest, AStateFileThereIsReplacedOnlyWithForce) {
    ASSERT_TRUE(RecordSampleTurns("game1", 1, 3));
    std::string state = ReadWholeFile("game1.TMP");
    ToolRun refused = RunTool("restore-state --options s game1.ZAT");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err,
              "zattool: game1.TMP: is there already; restore-state replaces a state file only with --force\n");
    EXPECT_EQ(ReadWholeFile("game1.TMP"), state);

    ToolRun forced = RunTool("restore-state --options s --force game1.ZAT");
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    std::string replaced = ReadWholeFile("game1.TMP");
    EXPECT_EQ(replaced.substr(0, RECORDER_OPTIONS_SIZE), std::string("ps\0\0\0\0\0\0\0\0", RECORDER_OPTIONS_SIZE));
    // The arrays as the recorder left them, and a seal of their own.
    EXPECT_EQ(replaced.substr(RECORDER_OPTIONS_SIZE, STATE_FILE_SIZE - RECORDER_OPTIONS_SIZE),
              state.substr(RECORDER_OPTIONS_SIZE, STATE_FILE_SIZE - RECORDER_OPTIONS_SIZE));

    // A damaged movie is not continued: salvage comes first.
    fs::resize_file("game1.ZAT", fs::file_size("game1.ZAT") - 1);
    fs::remove("game1.TMP");
    ToolRun damaged = RunTool("restore-state game1.ZAT");
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_NE(damaged.err.find("salvage"), std::string::npos) << damaged.err;
    EXPECT_FALSE(fs::exists("game1.TMP"));

    ToolRun badOptions = RunTool("restore-state --options x game1.ZAT");
    EXPECT_EQ(badOptions.exitCode, 2);
}

}  // namespace

#include "picture_save.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "headless_backend.h"
#include "pc_scan_codes.h"
#include "player_fixture.h"
#include "png_reading.h"
#include "sample_movies.h"
#include "screen_image.h"

namespace {

TEST(PictureNameTest, TheMoviesNameWithoutItsExtensionInItsFolder) {
    struct Case {
        const char* movie;
        std::uint16_t turn;
        const char* picture;
    };
    const Case cases[] = {
        {"game1.ZAT", 12, "game1-turn12.png"},
        {"/srv/movies/game1.zat", 1, "/srv/movies/game1-turn1.png"},
        {"c:\\movies\\GAME1.ZAT", 0, "c:\\movies\\GAME1-turn0.png"},
        {"game1", 7, "game1-turn7.png"},
        {"old.games/game1", 65535, "old.games/game1-turn65535.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(PictureNameForTurn(c.movie, c.turn), c.picture) << c.movie;
}

class PictureSaveTest : public PlayerTest {
protected:
    // zatplay on the sample: the revision screen left, the last turn, F12,
    // Esc; F12 and Esc come within two clock ticks of the pass before, so
    // that the palette does not blink in between.
    RunResult RunToTheEndAndSave() {
        ThreeTurnsAroundTheCentre().Write(TEST_MOVIE);
        HeadlessKey(100, 13);
        HeadlessKey(300, 'E');
        HeadlessExtendedKey(320, SCAN_F12);
        HeadlessKey(330, 27);
        return RunProgram({TEST_MOVIE});
    }
};

TEST_F(PictureSaveTest, F12SavesTheScreenAsShownBesideTheMovie) {
    RunResult run = RunToTheEndAndSave();
    EXPECT_EQ(run.exitCode, -1);
    EXPECT_EQ(run.output, "Picture saved as test-turn3.png\r\n");
    IndexedImage saved;
    ASSERT_TRUE(ReadIndexedPng("test-turn3.png", saved));
    EXPECT_EQ(saved.width, 320);
    EXPECT_EQ(saved.height, 200);
    // Nothing is drawn between F12 and Esc, so the screen still shows it.
    EXPECT_EQ(std::string(saved.indices.begin(), saved.indices.end()), HeadlessScreenIndices());
    EXPECT_EQ(saved.palette, HeadlessColours(32));
}

TEST_F(PictureSaveTest, APictureThatCannotBeWrittenIsReportedAndPlayGoesOn) {
    std::filesystem::create_directory("test-turn3.png");
    RunResult run = RunToTheEndAndSave();
    EXPECT_EQ(run.exitCode, -1);
    EXPECT_EQ(run.output, "Picture not saved as test-turn3.png: Is a directory\r\n");
}

}  // namespace

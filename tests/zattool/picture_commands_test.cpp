// zattool frame and export: their pictures are the player's own, pass for
// pass, read back from the files they write.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "png_reading.h"
#include "sample_movies.h"
#include "zattool_fixture.h"

namespace {

// Runs zattool's frame and export commands on small movies, reads the PNG, WebP and GIF files
// back, and compares them with what the player itself shows. The expected pictures come from
// PlayForward, which gives the passes of a whole play, so each test must hand it the same rate,
// view and steps as it gives the tool. Pictures are compared as true colour, which lets formats
// with different palettes meet the same reference. The last tests cover refused arguments, failing
// inputs and outputs, the longest playable movie and the lookup of names. All work in the current
// folder with relative names and the movie that SetUp writes.
class PictureCommandsTest : public ZattoolTest {
protected:
    // The base is set up first and the movie written after it. Tests that call TearDown and SetUp
    // in mid-run get TEST_MOVIE back through this, but must write again any other movie they use.
    void SetUp() override {
        ZattoolTest::SetUp();
        ThreeTurnsAroundTheCentre().Write(TEST_MOVIE);
    }

    // The PNG as true colour through its own palette.
    static RgbPicture PngPicture(const IndexedImage& image) {
        // Each index becomes three bytes, red, green and blue: index 5 copies palette bytes 15 to
        // 17. The palette must hold at least 3 * (index + 1) bytes for the highest index in the
        // image.
        RgbPicture picture;
        for (std::uint8_t index : image.indices) {
            picture.insert(picture.end(), image.palette.begin() + 3 * index, image.palette.begin() + 3 * index + 3);
        }
        return picture;
    }
};

// Each case states the same picture twice, as options for the tool and as turn, step, view and
// scale for the player's side. A change to one half needs the same change in the other, or the
// comparison is between different pictures.
TEST_F(PictureCommandsTest, FrameIsThePictureThatPlayShowsOfTheTurn) {
    struct Case {
        std::vector<std::string> options;
        int turn;
        int step;  // -1: the last picture of the turn
        ViewChoice view;
        // 0 means that no --scale is given, and the picture is the plain 320 x 200 screen. From 1
        // up it is 320 x 240 times the scale, so 1 is not the same as leaving the option out.
        int scale;
    };
    // Must hold the same numbers as the --view option of the case that uses it.
    const ViewChoice close = {true, 7000, 7400, 6};
    const Case cases[] = {
        {{"--turn", "1"}, 1, -1, {}, 0},                                              // the first turn has no motion
        {{"--turn", "2", "--step", "0"}, 2, 0, {}, 0},                                // the ships where they start
        {{"--turn", "2", "--step", "17"}, 2, 17, {}, 0},                              // under way
        {{"--turn", "2"}, 2, -1, {}, 0},                                              // arrived; the counter shows 3
        {{"--turn", "3"}, 3, -1, {}, 0},                                              // the end: play paused
        {{"--turn", "3", "--step", "30", "--view", "7000,7400,6"}, 3, 30, close, 0},  // numbers, bigger markers
        {{"--turn", "2", "--step", "5", "--scale", "2"}, 2, 5, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        std::vector<std::string> arguments = {"frame"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.insert(arguments.end(), {TEST_MOVIE, "picture.png"});
        ToolRun run = RunTool(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out + run.err, "");
        IndexedImage image;
        ASSERT_TRUE(ReadIndexedPng("picture.png", image));
        // With --scale 2 the file is 640 x 480; without the option it is 320 x 200. The height
        // grows from 200 to 240 rows before it is multiplied, which the width does not.
        EXPECT_EQ(image.width, c.scale == 0 ? 320 : 320 * c.scale);
        EXPECT_EQ(image.height, c.scale == 0 ? 200 : 240 * c.scale);
        EXPECT_EQ(image.palette.size(), 32u * 3) << "the player's 32 colours";

        // The whole movie is played at 70 passes a second, and the one pass that the frame should
        // equal is picked from it. An empty view leaves the player's own.
        std::vector<PlayerPass> passes = PlayForward(TEST_MOVIE, 70, c.view);
        const PlayerPass* pass = LastPassOf(passes, c.turn, c.step);
        // Has to end the test here, since the pointer is followed right below; null would mean
        // that play never came to this turn and step.
        ASSERT_NE(pass, nullptr);
        EXPECT_TRUE(PngPicture(image) == PassPicture(*pass, c.scale));
        // Indices are compared only for the plain screen. std::equal takes its length from the
        // image, so at scale 2 its 640 x 480 indices would run past those of a 320 x 200 pass.
        if (c.scale == 0) {
            EXPECT_TRUE(std::equal(image.indices.begin(), image.indices.end(), pass->indices.begin()))
                << "the screen's own palette indices";
        }
        // Each case starts from a fresh fixture. The order leaves the fixture set up when the loop
        // ends, as the framework calls TearDown once more after the test; a failed ASSERT above
        // returns in the same state.
        TearDown();
        SetUp();
    }
}

// frame and export skip the turns before the first one they show; the
// pictures stay those of play from the first turn on.
TEST_F(PictureCommandsTest, FrameOfALaterTurnIsThatOfPlayFromTheFirstTurn) {
    constexpr char MOVIE[] = "eight.zat";
    EightTurnsOfChange().Write(MOVIE);
    const ViewChoice close = {true, 7000, 7400, 6};
    // The reference plays all eight turns from the first, while the tool may skip ahead, so state
    // that is wrongly carried over a skipped turn shows as a different picture.
    const std::vector<PlayerPass> played = PlayForward(MOVIE);
    // The second play, with the close view, gets a fresh fixture like the first. SetUp writes only
    // TEST_MOVIE, so the eight-turn movie is written again below.
    TearDown();
    SetUp();
    EightTurnsOfChange().Write(MOVIE);
    const std::vector<PlayerPass> playedClose = PlayForward(MOVIE, 70, close);
    struct Case {
        int turn;
        int step;  // -1: the last picture of the turn
        bool close;
    };
    const Case cases[] = {
        {1, -1, false},  // the first turn: nothing skipped
        {2, 0, false},   // nor here: the first turn is played
        {3, 0, false},   // the planets of the turn before, until the ships arrive
        {3, 41, false},  // the last step before they arrive
        {4, 0, false},   // the turn before read as play's next turn
        {4, 42, false},  // arrived: the turn's own planets
        {5, 17, true},   // past the change of hands and the new ship
        {6, 0, false},   // the ship that vanished, the far move under way
        {8, 0, false},   // the last turn
        {8, -1, false},  // and the picture that stays, play paused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "turn " << c.turn << " step " << c.step << (c.close ? " close" : ""));
        std::vector<std::string> arguments = {"frame", "--turn", std::to_string(c.turn)};
        // A step of -1 adds no --step, and the tool then picks the last picture of the turn, as
        // LastPassOf is asked to do for the same -1.
        if (c.step >= 0) arguments.insert(arguments.end(), {"--step", std::to_string(c.step)});
        if (c.close) arguments.insert(arguments.end(), {"--view", "7000,7400,6"});
        arguments.insert(arguments.end(), {MOVIE, "picture.png"});
        ToolRun run = RunTool(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        IndexedImage image;
        ASSERT_TRUE(ReadIndexedPng("picture.png", image));
        // Both vectors are const lvalues of one type, so the choice between them makes no
        // temporary copy that the pointer could outlive.
        const PlayerPass* pass = LastPassOf(c.close ? playedClose : played, c.turn, c.step);
        ASSERT_NE(pass, nullptr);
        // Indices and colours are both checked: equal indices can hide a palette at the wrong
        // point of its blink, and equal colours can hide a different index of the same colour.
        EXPECT_TRUE(std::equal(image.indices.begin(), image.indices.end(), pass->indices.begin()));
        EXPECT_TRUE(PngPicture(image) == PassPicture(*pass));
    }
}

TEST_F(PictureCommandsTest, ExportFromALaterTurnIsThatOfPlayFromTheFirstTurn) {
    constexpr char MOVIE[] = "eight.zat";
    EightTurnsOfChange().Write(MOVIE);
    // Ten frames a second: a frame is longer than a tick of the clock that
    // paces the blink.
    ToolRun run = RunTool({"export", "--from", "5", "--to", "7", "--fps", "10", "--steps", "5", MOVIE, "play.webp"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    int width = 0, height = 0;
    std::vector<RgbPicture> frames;
    std::vector<int> endsMs;
    ASSERT_TRUE(ReadWebpFrames("play.webp", width, height, frames, endsMs));

    std::vector<RgbPicture> expected;
    std::vector<std::uint8_t> firstColours;
    bool blinked = false;
    // Rate 10 and 5 steps repeat the export's --fps and --steps. Play still starts at turn 1, so
    // the blink has run through turns 1 to 4 before the first pass that is kept.
    for (const PlayerPass& pass : PlayForward(MOVIE, 10, {}, 5)) {
        if (!pass.shown || pass.turn < 5 || pass.turn > 7) continue;
        // The palette of the first kept pass is the mark to compare with. If no later one
        // differed, the test would pass without having tried the blink at all, so that is checked
        // below.
        if (expected.empty()) firstColours = pass.colours;
        blinked = blinked || pass.colours != firstColours;
        expected.push_back(PassPicture(pass));
    }
    ASSERT_EQ(expected.size(), 3u * 6u) << "steps 0 to 5 of three turns";
    EXPECT_TRUE(blinked) << "the web minefield blinks";
    std::size_t frame = 0;
    // Passes are matched by time and not by number, since one WebP frame may stand for several
    // equal passes. At 100 ms a pass, pass 3 begins at 300 ms; a frame that ends at 300 is already
    // over and is stepped past. The frame index only moves forward.
    for (std::size_t shown = 0; shown < expected.size(); ++shown) {
        const int startMs = static_cast<int>(shown) * 100;
        while (frame < frames.size() && endsMs[frame] <= startMs) ++frame;
        // Running out of frames means that the export ends before this pass begins; the index
        // below would then be out of range.
        ASSERT_LT(frame, frames.size()) << "pass " << shown;
        EXPECT_TRUE(frames[frame] == expected[shown]) << "pass " << shown;
    }
}

TEST_F(PictureCommandsTest, WebpExportIsEveryPassOfPlayAtItsOwnPace) {
    ToolRun run = RunTool({"export", TEST_MOVIE, "play.webp"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    int width = 0, height = 0;
    std::vector<RgbPicture> frames;
    std::vector<int> endsMs;
    ASSERT_TRUE(ReadWebpFrames("play.webp", width, height, frames, endsMs));
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);

    std::vector<PlayerPass> passes = PlayForward(TEST_MOVIE);
    int shown = 0;
    std::size_t frame = 0;
    bool blinked = false;
    for (const PlayerPass& pass : passes) {
        if (!pass.shown) continue;
        blinked = blinked || pass.colours != passes.back().colours;
        // Adding 35, half of 70, rounds to the nearest millisecond: pass 1 begins at 1035 / 70 =
        // 14 and pass 2 at 2035 / 70 = 29. Working from the pass number each time keeps rounding
        // errors from adding up.
        const int startMs = (shown * 1000 + 35) / 70;  // frame k begins at k/70 second
        ++shown;
        while (frame < frames.size() && endsMs[frame] <= startMs) ++frame;
        ASSERT_LT(frame, frames.size()) << "turn " << pass.turn << " step " << pass.step;
        EXPECT_TRUE(frames[frame] == PassPicture(pass)) << "turn " << pass.turn << " step " << pass.step;
    }
    EXPECT_TRUE(blinked) << "the web minefield blinks";
    // Steps 0 to 42 make the 43 passes of a motion, 88 passes in all.
    EXPECT_EQ(shown, 1 + 43 + 43 + 1) << "turn 1, two motions and the picture that stays";
    // With 88 passes the last one is over at 88035 / 70 = 1257 ms, and the extra second makes the
    // end 2257 ms.
    EXPECT_EQ(endsMs.back(), (shown * 1000 + 35) / 70 + 1000) << "the last picture stays a second";
}

TEST_F(PictureCommandsTest, GifExportOfTurnsEnlargedWithTheirDelays) {
    ToolRun run = RunTool({"export", "--from", "2", "--steps", "6", "--scale", "1", TEST_MOVIE, "play.gif"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<RgbPicture> frames;
    std::vector<int> delays;
    ASSERT_TRUE(ReadGifFrames("play.gif", 320, 240, frames, delays));

    // A GIF without --fps runs at 50 frames a second, so the reference is played at 50 and not at
    // the 70 of WebP.
    std::vector<PlayerPass> passes = PlayForward(TEST_MOVIE, 50, {}, 6);
    std::vector<RgbPicture> expected;
    bool blinked = false;
    for (const PlayerPass& pass : passes) {
        if (!pass.shown || pass.turn < 2) continue;
        expected.push_back(PassPicture(pass, 1));
        blinked = blinked || pass.colours != passes.back().colours;
    }
    EXPECT_EQ(expected.size(), 7u + 7u + 1u) << "steps 0 to 6 of two turns, and the picture that stays";
    EXPECT_TRUE(blinked) << "the web minefield blinks";
    // Each GIF frame holds for its delay; at 50 a second a pass is 2 hundredths.
    std::size_t pass = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Walks the passes that a frame covers: a delay of 4 holds for two passes, and both must
        // equal it. The bound on pass stops the last frame, whose delay includes the extra second,
        // from running past the expected pictures.
        for (int held = 0; held < delays[i] && pass < expected.size(); held += 2, ++pass) {
            EXPECT_TRUE(frames[i] == expected[pass]) << "pass " << pass << " in frame " << i;
        }
    }
    // Fewer would mean that the frames' delays end before play does.
    EXPECT_EQ(pass, expected.size());
    EXPECT_EQ(delays.back(), 2 + 100) << "the last picture stays a second more";

    // ImageMagick's identify prints a line for each frame with that frame's own size, which the
    // frames read above, already 320 x 240, do not show. The program must be installed, or the
    // test ends here.
    ASSERT_EQ(std::system("identify -format '%w %h\\n' play.gif > sizes.txt"), 0);
    std::istringstream sizes(ReadWholeFile("sizes.txt"));
    int width = 0, height = 0;
    for (int frame = 0; sizes >> width >> height; ++frame) {
        if (frame == 0) {
            EXPECT_EQ(width * height, 320 * 240) << "the first frame is whole";
        } else {
            EXPECT_LT(width * height, 320 * 240) << "frame " << frame << ": only what changed";
        }
    }
    const std::string gif = ReadWholeFile("play.gif");
    // Byte 10 follows the six-byte signature and two two-byte sizes. Its top bit says that a
    // global table is there, and its low three bits, 4, give 2^(4 + 1) = 32 colours.
    EXPECT_EQ(static_cast<std::uint8_t>(gif[10]), 0x84) << "one global table of 32 colours";
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    // 16 takes in the literal's own closing zero, which stands for the one that ends the block;
    // the two zeros before it are the loop count.
    EXPECT_NE(gif.find(std::string("NETSCAPE2.0\x03\x01\x00\x00", 16)), std::string::npos) << "loops for ever";
}

TEST_F(PictureCommandsTest, WrongUsageExitsWithTwoAndWritesNothing) {
    // Cases that sit just past a limit fix it: step 43 where 42 is the last, 51 frames a second
    // for GIF and 71 for WebP. The movie itself is good, so the refusal comes from the arguments
    // alone, with exit code 2 and not the 1 of a failed run.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frame", TEST_MOVIE, "picture.png"},
        {"frame", "--turn", "0", TEST_MOVIE, "picture.png"},
        {"frame", "--turn", "1", "--step", "43", TEST_MOVIE, "picture.png"},
        {"frame", "--turn", "1", TEST_MOVIE, "picture.gif"},
        {"frame", "--turn", "1", TEST_MOVIE},
        {"frame", "--turn", "1", "--view", "8000,8000", TEST_MOVIE, "picture.png"},
        {"frame", "--turn", "1", "--view", "8000,8000,0", TEST_MOVIE, "picture.png"},
        {"frame", "--turn", "1", "--view", "40000,8000,40", TEST_MOVIE, "picture.png"},
        {"frame", "--turn", "1", "--scale", "0", TEST_MOVIE, "picture.png"},
        {"export", "--fps", "51", TEST_MOVIE, "picture.gif"},
        {"export", "--fps", "71", TEST_MOVIE, "picture.webp"},
        {"export", "--steps", "85", TEST_MOVIE, "picture.webp"},
        {"export", "--from", "3", "--to", "2", TEST_MOVIE, "picture.webp"},
        {"export", "--colours", TEST_MOVIE, "picture.webp"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.exitCode, 2) << testing::PrintToString(arguments) << run.err;
        EXPECT_NE(run.err, "") << testing::PrintToString(arguments);
    }
    // One look after all the cases is enough, as nothing removes a picture between them.
    EXPECT_FALSE(std::filesystem::exists("picture.png"));
    EXPECT_FALSE(std::filesystem::exists("picture.gif"));
    EXPECT_FALSE(std::filesystem::exists("picture.webp"));
}

TEST_F(PictureCommandsTest, FailuresNameTheFileExitWithOneAndLeaveNoOutput) {
    MovieWriter cut = ThreeTurnsAroundTheCentre();
    cut.Write("whole.zat");
    // Five bytes short, so the player stops inside the movie's data. An export that had already
    // begun its file must then leave none.
    WriteWholeFile("cut.zat", cut.Bytes().substr(0, cut.Bytes().size() - 5));
    MovieWriter().Write("empty.zat");
    // Each zero byte after an empty movie's own bytes counts as a turn, which gives the 65540
    // turns of the messages below.
    WriteWholeFile("long.zat", MovieWriter().Bytes() + std::string(65540, '\0'));  // past the player's turn counter
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    // The messages spell out test.zat, so they depend on the value of TEST_MOVIE. Export from
    // 65523 is refused although the player reaches that turn: without --to the range runs to the
    // movie's end, past 65533.
    const Case cases[] = {
        {{"frame", "--turn", "1", "nothere.zat", "picture.png"}, "zattool: nothere.zat: no such movie\n"},
        {{"frame", "--turn", "4", TEST_MOVIE, "picture.png"}, "zattool: test.zat: the movie has 3 turns\n"},
        {{"export", "--to", "4", TEST_MOVIE, "picture.gif"}, "zattool: test.zat: the movie has 3 turns\n"},
        {{"frame", "--turn", "65535", "long.zat", "picture.png"},
         "zattool: long.zat: the movie has 65540 turns; the player plays the first 65533\n"},
        {{"frame", "--turn", "70000", "long.zat", "picture.png"},
         "zattool: long.zat: the movie has 65540 turns; the player plays the first 65533\n"},
        {{"export", "--from", "65523", "long.zat", "picture.gif"},
         "zattool: long.zat: the movie has 65540 turns; the player plays the first 65533\n"},
        {{"export", "--to", "70000", "long.zat", "picture.gif"},
         "zattool: long.zat: the movie has 65540 turns; the player plays the first 65533\n"},
        {{"frame", "--turn", "1", "--step", "5", TEST_MOVIE, "picture.png"},
         "zattool: test.zat: play shows turn 1 only at step 0\n"},
        {{"frame", "--turn", "1", "empty.zat", "picture.png"}, "zattool: empty.zat: the movie holds no turns\n"},
        {{"export", "cut.zat", "picture.webp"},
         "zattool: cut.zat: the player stops on it: Runtime error 100 at read cut.zat.\n"},
        {{"frame", "--turn", "1", TEST_MOVIE, "nofolder/picture.png"},
         "zattool: nofolder/picture.png: No such file or directory\n"},
        {{"export", TEST_MOVIE, "nofolder/picture.gif"}, "zattool: nofolder/picture.gif: No such file or directory\n"},
        {{"export", TEST_MOVIE, "nofolder/picture.webp"},
         "zattool: nofolder/picture.webp: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.exitCode, 1) << testing::PrintToString(c.arguments);
        EXPECT_EQ(run.err, c.message) << testing::PrintToString(c.arguments);
        EXPECT_EQ(run.out, "");
    }
    // Looks for names that begin with picture instead of the exact outputs, so a temporary file
    // named after an output, such as picture.gif.partial-..., is found too.
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name.rfind("picture", 0) != 0) << name << " left behind";
    }
}

// A movie of as many turns as the player plays is played to its end.
TEST_F(PictureCommandsTest, ExportToTheLastTurnThePlayerPlays) {
    // Exactly 65533 turns, the highest number the player plays, where one more would be refused.
    // Starting at 65532 keeps the export to the last two turns.
    WriteWholeFile("full.zat", MovieWriter().Bytes() + std::string(65533, '\0'));
    ToolRun run = RunTool({"export", "--from", "65532", "full.zat", "picture.gif"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists("picture.gif"));
}

TEST_F(PictureCommandsTest, TheMovieIsFoundInAnyCase) {
    // SetUp wrote the movie in lower case as test.zat; the tool is given the name in capitals.
    ToolRun run = RunTool({"frame", "--turn", "1", "TEST.ZAT", "picture.png"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists("picture.png"));
}

}  // namespace

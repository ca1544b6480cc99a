/*
 * Runs the whole player on sample movies and checks what it leaves behind: exit code, output,
 * screen and the state in the fixture's run, which outlives the program's own shutdown. Keys are
 * scripted with their times before RunProgram, which meets them as it waits. Where a test needs
 * another run, it mostly calls TearDown and SetUp first to renew backend and player, then writes
 * its movie and keys again. The tests expect -1 where Esc leaves the main loop, 99 where start-up
 * or its dialog ends the program, and 100 for a failed read.
 */
#include "player_start.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "control_panel.h"
#include "fonts.h"
#include "headless_backend.h"
#include "movie_name.h"
#include "page_control.h"
#include "pc_services.h"
#include "player_fixture.h"
#include "player_state.h"
#include "sample_movies.h"
#include "screen.h"
#include "screen_image.h"
#include "start_dialog.h"
#include "toolkit_start.h"
#include "turn_stepper.h"

namespace {

// Dialog titles are compared as pixels: TitleRowsOf draws the dialog alone with the expected
// title, and a test compares those rows with the ones its program run left on the screen.
class PlayerStartTest : public PlayerTest {
protected:
    // The rows of the title line of a dialog on the screen now.
    static std::string TitleRows() { return HeadlessScreenIndices().substr(88 * IMAGE_WIDTH, 11 * IMAGE_WIDTH); }
    // The title rows of the start dialog shown on its own with the title.
    std::string TitleRowsOf(const char* title) {
        // Restarted before and after, so that the dialog drawn here neither inherits anything from
        // the test nor leaves it a changed player. A caller must therefore script its keys after
        // this call, not before.
        TearDown();
        SetUp();
        // StartDialog is called without the program's start-up, so the font has to be chosen here.
        SelectSmallFont();
        Toolkit().controlFont = Toolkit().currentFont;
        HeadlessKey(100, 27);
        RunCapturingExit([title] { StartDialog(title); });
        std::string rows = TitleRows();
        // Without this check two blank strips would compare equal and a missing title would pass.
        EXPECT_NE(rows.find('\x0E'), std::string::npos) << "the title is drawn in yellow";
        TearDown();
        SetUp();
        return rows;
    }
};

TEST_F(PlayerStartTest, WithoutArgumentsOrFileTheDialogAsksForZatreel) {
    std::string expected = TitleRowsOf("Unable to find Zatreel.zat");
    HeadlessKey(100, 27);
    RunResult run = RunProgram({});
    EXPECT_EQ(run.exitCode, 99);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(TitleRows(), expected);
    EXPECT_EQ(Toolkit().toolkitStarted, 0);
}

TEST_F(PlayerStartTest, OptionsShowTheDialogAndTheRestOfTheArgumentsFollow) {
    struct Case {
        const char* option;
        const char* title;
    };
    // An argument that begins with "/?" is titled "Option: " and any other one here "Bad Option:
    // ", each followed by the whole argument. A lone "/" counts as a bad option too.
    const Case cases[] = {
        {"/?", "Option: /?"}, {"/?x", "Option: /?x"}, {"/x", "Bad Option: /x"}, {"/", "Bad Option: /"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        std::string expected = TitleRowsOf(c.title);
        ThreeTurnsAroundTheCentre().Write(TEST_MOVIE);
        HeadlessKey(100, 27);  // leave at the dialog: its title stays on the screen
        EXPECT_EQ(RunProgram({c.option, TEST_MOVIE}).exitCode, 99);
        EXPECT_EQ(TitleRows(), expected);

        // The second pass goes on from the dialog instead of leaving it, to show that the option
        // does not swallow the movie name after it.
        TearDown();
        SetUp();
        ThreeTurnsAroundTheCentre().Write(TEST_MOVIE);
        HeadlessKey(100, 13);  // go on: the movie named after the option opens
        HeadlessKey(300, 13);  // the revision screen
        HeadlessKey(500, 27);
        RunResult run = RunProgram({c.option, TEST_MOVIE});
        EXPECT_EQ(run.exitCode, -1);
        // The slider's limit is one more than the movie's turns: 4 for three turns, 1 for a movie
        // without any.
        EXPECT_EQ(Panel().turnSlider.limit, 4);
        EXPECT_TRUE(Toolkit().useBackBuffer);
    }
}

TEST_F(PlayerStartTest, OptionFTurnsTheBackBufferOff) {
    // Only the letter after the slash decides, in either case, so "/Fast" works as "/F" does. The
    // option stands after the movie name here, so its place does not matter either.
    for (const char* option : {"/F", "/f", "/Fast"}) {
        SCOPED_TRACE(option);
        TearDown();
        SetUp();
        ThreeTurnsAroundTheCentre().Write(TEST_MOVIE);
        HeadlessKey(100, 13);
        // 'e' goes to the last turn and '+' zooms in, so the player also has to redraw without the
        // back buffer before Esc.
        HeadlessType(300, "e+");
        HeadlessKey(500, 27);
        RunResult run = RunProgram({TEST_MOVIE, option});
        EXPECT_EQ(run.exitCode, -1);
        EXPECT_FALSE(Toolkit().useBackBuffer);
        EXPECT_EQ(Toolkit().drawSurface, Toolkit().screenSurface);
        EXPECT_EQ(Stepper().targetTurn, 3);
    }
}

TEST_F(PlayerStartTest, TheLastNameCountsAndIsOpenedWhole) {
    const std::string deepFolder = "games/planets/season-3/a-folder-with-a-long-name";
    std::filesystem::create_directories(deepFolder);
    // The second name has 254 characters, close to the 255 that file systems commonly allow for
    // one name.
    for (const std::string& name : {deepFolder + "/game1.ZAT", std::string(250, 'm') + ".zat"}) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        std::filesystem::create_directories(deepFolder);
        ThreeTurnsAroundTheCentre().Write(name);
        HeadlessKey(100, 13);
        HeadlessKey(300, 27);
        // The first name has no file; the run still opens the movie without a stop at the start
        // dialog, because the later name replaces it.
        RunResult run = RunProgram({"missing.zat", name});
        EXPECT_EQ(run.exitCode, -1) << run.output;
        EXPECT_EQ(Panel().turnSlider.limit, 4);
        EXPECT_EQ(MovieNames().movieFileName, name);
        // The label keeps 50 characters while movieFileName keeps them all. The first path has 58,
        // 48 of them the folder's, so its label ends after "/g".
        EXPECT_EQ(MovieNames().movieName.view(), name.substr(0, 50)) << "the name label's text";
        EXPECT_STREQ(HeadlessWindowTitle(), name.c_str());
        const char* const arguments[] = {name.c_str()};
        EXPECT_EQ(MovieNameFromArguments(1, arguments), name);
    }
}

TEST_F(PlayerStartTest, ANameBeyondTheSystemsLimitIsAMissingFile) {
    const std::string tooLong(300, 'n');  // longer than a file name may be
    HeadlessKey(100, 27);
    RunResult run = RunProgram({tooLong});
    EXPECT_EQ(run.exitCode, 99) << "left from the start dialog";
    EXPECT_EQ(run.output, "");
}

TEST_F(PlayerStartTest, AMissingFileCanBeRenamedInTheDialog) {
    ThreeTurnsAroundTheCentre().Write("Other.ZAT");
    HeadlessKey(100, 'l');
    // "Zatreel.zat" has 11 characters, so 11 deletions empty the field before the new name is
    // typed.
    for (std::uint32_t i = 0; i < 11; ++i) HeadlessExtendedKey(400 + i, 0x53);  // Del
    HeadlessType(500, "other.zat\r");
    HeadlessKey(900, 13);
    HeadlessKey(1100, 27);
    RunResult run = RunProgram({});
    EXPECT_EQ(run.exitCode, -1) << run.output;
    // The file is found although its name on disk is "Other.ZAT"; the label and the window title
    // keep the name as it was typed.
    EXPECT_EQ(MovieNames().movieName.view(), "other.zat");
    EXPECT_EQ(Panel().turnSlider.limit, 4);
    EXPECT_STREQ(HeadlessWindowTitle(), "other.zat");
}

TEST_F(PlayerStartTest, AMovieWithoutTurnsStartsWithAnEmptyMap) {
    MovieWriter().Write(TEST_MOVIE);
    ASSERT_EQ(std::filesystem::file_size(TEST_MOVIE), MOVIE_PROLOGUE_SIZE);
    HeadlessKey(100, 13);
    HeadlessKey(300, 27);
    RunResult run = RunProgram({TEST_MOVIE});
    EXPECT_EQ(run.exitCode, -1) << run.output;
    EXPECT_EQ(Panel().turnSlider.limit, 1);
    EXPECT_EQ(Stepper().targetTurn, 0);
    // Nothing but the planets of the prologue's coordinates, unowned and grey.
    int grey = 0;
    // Columns 0 to 260 hold the map; the panel to the right has other colours and is left out.
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x <= 260; ++x) {
            ASSERT_TRUE(ScreenPixel(x, y) == 0 || ScreenPixel(x, y) == 3) << "(" << x << ", " << y << ")";
            grey += ScreenPixel(x, y) == 3;
        }
    }
    // A wholly black map would pass the loop above, so at least one planet must have been drawn.
    EXPECT_GT(grey, 0);
    EXPECT_EQ(HeadlessVideoMode(), VIDEO_MODE_TEXT) << "stopped";
    EXPECT_LT(Stepper().movieFile.fd, 0) << "closed";
}

TEST_F(PlayerStartTest, ShortOrDamagedMoviesEndWithReadErrorAndTheWindowClosed) {
    struct Case {
        const char* name;
        std::string bytes;
        bool windowOpened;
    };
    // The two movies fail at different depths: the first ends inside the prologue, the second has
    // whole turns before its last record breaks off.
    std::string cutOff = ThreeTurnsAroundTheCentre().Bytes();
    cutOff.resize(cutOff.size() - 4);  // into the last ship section
    const Case cases[] = {
        {"shorter than its prologue", MovieWriter().Bytes().substr(0, 2691), false},
        {"cut off in a record", cutOff, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        WriteWholeFile(TEST_MOVIE, c.bytes);
        HeadlessKey(100, 13);
        RunResult run = RunProgram({TEST_MOVIE});
        EXPECT_EQ(run.exitCode, 100);
        EXPECT_EQ(run.output, "Runtime error 100 at read test.zat.\r\n");
        // The error ends the program before RunProgram gets to its StopPlayer call, so these
        // checks show that the way out through the error also stops the toolkit, restores text
        // mode and removes the handler.
        EXPECT_EQ(Toolkit().toolkitStarted, 0);
        EXPECT_EQ(HeadlessVideoMode(), VIDEO_MODE_TEXT);
        EXPECT_EQ(HeadlessHandlerInstalled(), false);
    }
}

TEST_F(PlayerStartTest, WithoutAMouseThePlayerSaysSoAndEnds) {
    ThreeTurnsAroundTheCentre().Write(TEST_MOVIE);
    // Set after SetUp and before the run, as start-up looks for the mouse. No key is scripted,
    // because the program has to end without waiting for one.
    HeadlessSetMousePresent(false);
    RunResult run = RunProgram({TEST_MOVIE});
    EXPECT_EQ(run.exitCode, 99);
    EXPECT_EQ(run.output, "Mouse not installed\r\n");
    EXPECT_EQ(HeadlessVideoMode(), VIDEO_MODE_TEXT);
}

TEST_F(PlayerStartTest, AnAbsoluteMovieNameIsNotAnOption) {
    std::filesystem::create_directory("Movies");
    ThreeTurnsAroundTheCentre().Write("Movies/game.zat");
    // The path begins with "/" as an option does, and its folder and file are written in another
    // case than on disk.
    const std::string absolute = scratch.path().string() + "/MOVIES/GAME.ZAT";
    HeadlessKey(100, 13);
    HeadlessKey(300, 27);
    RunResult run = RunProgram({absolute});
    EXPECT_EQ(run.exitCode, -1) << run.output;
    // The label holds 50 characters and "/MOVIES/GAME.ZAT" takes 16, so this comparison needs a
    // scratch path of at most 34.
    EXPECT_EQ(MovieNames().movieName.view(), absolute);
    EXPECT_EQ(Panel().turnSlider.limit, 4);
    EXPECT_EQ(MovieNameFromArguments(0, nullptr), "Zatreel.zat");
    // No option holds a second "/": a path, whether its folder is there or not.
    const char* const arguments[] = {"/F", "/nowhere/game.zat", absolute.c_str()};
    // With all three arguments the last path wins; with a count of 2 the last one is not looked
    // at, and the path into a folder that does not exist is still taken as a name.
    EXPECT_EQ(MovieNameFromArguments(3, arguments), absolute);
    EXPECT_EQ(MovieNameFromArguments(2, arguments), "/nowhere/game.zat");

    TearDown();
    SetUp();
    std::filesystem::create_directory("Movies");
    ThreeTurnsAroundTheCentre().Write("Movies/game.zat");
    HeadlessKey(100, 13);
    HeadlessKey(300, 27);
    run = RunProgram({"movies\\GAME.Zat"});  // DOS style, in any case
    EXPECT_EQ(run.exitCode, -1) << run.output;
    EXPECT_EQ(Panel().turnSlider.limit, 4);
}

TEST_F(PlayerStartTest, AMovieThatIsNoFileOrInNoFolderStopsThePlayerAtOnce) {
    // A FIFO would block the open for ever; a path into a missing folder
    // names nothing that the start dialog could find.
    ASSERT_EQ(mkfifo(TEST_MOVIE, 0644), 0);
    // Neither run has a key scripted, so both must end before any dialog or wait.
    RunResult fifo = RunProgram({TEST_MOVIE});
    EXPECT_EQ(fifo.exitCode, 99);
    EXPECT_EQ(fifo.output, "Not a regular file: test.zat\r\n");
    EXPECT_EQ(HeadlessVideoMode(), VIDEO_MODE_TEXT);

    RunResult missing = RunProgram({"/no/such/folder/game1.ZAT"});
    EXPECT_EQ(missing.exitCode, 99);
    EXPECT_EQ(missing.output, "Folder not found: /no/such/folder\r\n");
}

TEST_F(PlayerStartTest, TheRevisionScreenShowsBothRevisions) {
    // The screen as it waits: nothing typed, so the wait outlasts the script.
    ThreeTurnsAroundTheCentre().Revision(std::string("ZAT 9.9\0\0x", 10)).Write(TEST_MOVIE);
    // With no key to come, the wait at the revision screen runs into this limit and throws. The
    // exception passes out of RunProgram and leaves the screen as it stood, ready to be compared.
    HeadlessSetIdleLimit(1000);
    EXPECT_THROW(RunProgram({TEST_MOVIE}), HeadlessScriptExhausted);
    EXPECT_TRUE(ScreenMatchesGolden("revision_screen"));

    TearDown();
    SetUp();
    // The length is given because the text holds zero bytes: 7 characters, two zeros and the "x"
    // make 10. Built from the literal alone, the string would end at the first zero.
    ThreeTurnsAroundTheCentre().Revision(std::string("ZAT 9.9\0\0x", 10)).Write(TEST_MOVIE);
    HeadlessKey(100, 13);
    HeadlessKey(300, 27);
    RunResult run = RunProgram({TEST_MOVIE});
    EXPECT_EQ(run.exitCode, -1);
    EXPECT_EQ(Startup().movieRevision.length, 10);
    EXPECT_EQ(Startup().movieRevision.view(), std::string("ZAT 9.9\0\0x", 10));
    EXPECT_EQ(Startup().revisionPrompt.x, 110);
    EXPECT_EQ(Startup().revisionPrompt.y, 150);
    EXPECT_EQ(Startup().revisionPrompt.extent, 15);
    // The text that the prompt points to must fit its extent, though the movie's revision is full
    // of bytes that a plain string would stop at.
    EXPECT_LE(static_cast<const ShortString*>(Startup().revisionPrompt.data)->length, 15);
}

}  // namespace

namespace {

// A file that cannot be opened fails the expectation but does not stop the test; the result is
// then empty, and the caller's search fails as well.
std::string PageScript() {
    std::ifstream file(ZAT_PAGE_SCRIPT, std::ios::binary);
    EXPECT_TRUE(file) << ZAT_PAGE_SCRIPT;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

// The page opens the window player's movie when its address names none: the
// script writes the name out, so a test holds the two together.
TEST(DefaultMovieTest, ThePageOpensTheWindowPlayersMovieWhenNoneIsNamed) {
    const std::string script = PageScript();
    // The search is for the exact text of the script's expression, so rewording that expression
    // breaks this test even if the page behaves the same.
    EXPECT_NE(script.find("name === '' ? '" + std::string(DEFAULT_MOVIE_FILE_NAME) + "' : name"), std::string::npos);
}

TEST_F(PlayerStartTest, TurnsKnownBeforehandStartAsCountedTurnsDo) {
    // The page's browser tells a movie's turns before its bytes have come;
    // start-up then skips the count that reads the movie to its end, and
    // must leave the slider and every picture as the count does: the
    // first, and after the page's jumps back and on.
    const MovieWriter movie = EightTurnsOfChange();
    // 0 stands for no jump, which leaves the first picture; the others go to the first turn, one
    // in the middle and the last of the eight.
    const std::uint16_t jumps[] = {0, 1, 5, 8};
    for (std::uint16_t jump : jumps) {
        SCOPED_TRACE(jump);
        std::vector<std::uint8_t> pictures[2];
        for (int known = 0; known < 2; ++known) {
            // The fresh player comes before the requests below, because a page request goes with
            // the run it was made for.
            StartFreshPlayer();
            movie.Write(TEST_MOVIE);
            if (known == 1) SetKnownTurnCount(8);
            if (jump > 0) RequestPageJump(jump);
            HeadlessKey(100, 13);  // the revision screen
            HeadlessKey(700, 27);
            RunResult run = RunProgram({TEST_MOVIE});
            ASSERT_EQ(run.exitCode, -1) << run.output;
            EXPECT_EQ(Panel().turnSlider.limit, 9);
            // Copied, since the next run draws its own picture; index 0 is the counted start and
            // index 1 the one told its turns.
            pictures[known].assign(HeadlessScreen(), HeadlessScreen() + 320 * 200);
        }
        EXPECT_TRUE(pictures[0] == pictures[1]) << "the picture differs from the counted start's";
    }
}

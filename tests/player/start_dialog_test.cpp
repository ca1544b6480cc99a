/*
 * Runs the start dialog and the help screen on the headless backend and checks how they end, what
 * they draw and which movie name they leave behind. The dialog blocks until it is answered, so a
 * test first puts timed keys and clicks into the headless script and then calls the dialog, which
 * consumes them as its clock runs. Tests with a table of cases rebuild the player before each row,
 * because names, screen and script are shared state. One test stands apart and checks the bytes of
 * the user guide's text.
 */
#include "start_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "controls.h"
#include "fonts.h"
#include "headless_backend.h"
#include "pc_scan_codes.h"
#include "pc_services.h"
#include "player_fixture.h"
#include "player_start.h"
#include "player_state.h"
#include "screen.h"
#include "screen_image.h"
#include "toolkit_start.h"

namespace {

// The dialog as start-up shows it: small font and the player's control look.
class StartDialogTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        UsePlayerLook();
    }
    // Some answers end the program, so the dialog runs inside RunCapturingExit, which turns an
    // exit into a result with its code and output; a dialog that simply returns gives -1.
    static RunResult Dialog(const char* title = "Unable to find Zatreel.zat") {
        return RunCapturingExit([title] { StartDialog(title); });
    }
    // The press comes 1 ms after the move, so that the pointer is already at its place, and the
    // button stays down for 29 ms. A click takes 30 ms in all, which later script entries must
    // leave room for.
    static void Click(std::uint32_t atMs, int x, int y) {
        HeadlessMouseMove(atMs, x, y);
        HeadlessMousePress(atMs + 1, 0);
        HeadlessMouseRelease(atMs + 30, 0);
    }
    // One key every 20 ms: the editor redraws the field once a frame after
    // each key, and the keyboard buffer holds 15 keys.
    static void TypeSlowly(std::uint32_t atMs, const std::string& text) {
        for (char c : text) {
            HeadlessType(atMs, std::string(1, c));
            atMs += 20;
        }
    }
    // The presses are 1 ms apart, so 11 of them from 400 on end at 410, well before typing that
    // starts at 500. Eleven within one burst still fit the keyboard buffer's 15.
    static void PressDel(std::uint32_t atMs, int times) {
        for (int i = 0; i < times; ++i) HeadlessExtendedKey(atMs + static_cast<std::uint32_t>(i), SCAN_DELETE);
    }
};

TEST_F(StartDialogTest, TheDialogMatchesItsGoldenImage) {
    HeadlessKey(100, 'y');
    RunResult run = Dialog();
    EXPECT_EQ(run.exitCode, -1);
    EXPECT_EQ(Toolkit().toolkitStarted, 1) << "the dialog leaves the toolkit started";
    EXPECT_FALSE(Toolkit().useBackBuffer);
    EXPECT_TRUE(ScreenMatchesGolden("start_dialog"));
}

TEST(UserGuideTest, TheGuideTheHelpScreenNamesIsADosTextThatFitsTheScreen) {
    std::ifstream file(ZAT_USER_GUIDE, std::ios::binary);
    ASSERT_TRUE(file) << ZAT_USER_GUIDE;
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(text.size(), 1000u);
    // The last line must be ended too; the loop below looks at line ends it meets and would not
    // notice a missing final one.
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        ASSERT_TRUE(c == '\r' || c == '\n' || (c >= 32 && c < 127)) << "byte " << i;
        if (c == '\n') {
            ASSERT_GT(i, 0u);
            ASSERT_EQ(text[i - 1], '\r') << "a line end without CR at byte " << i;
            // At the LF, i - 1 is the place of the CR, so the difference is the length without the
            // line end: for "ab" starting at 0 the LF is at 3 and the length is 3 - 1 - 0 = 2.
            EXPECT_LE(i - 1 - lineStart, 78u) << "the line from byte " << lineStart;
            lineStart = i + 1;
        }
    }
    // The loop has shown that a CR stands before each LF, so equal counts leave no CR on its own.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), std::count(text.begin(), text.end(), '\n'))
        << "every CR ends a line";
    for (const char* mention : {"zat [/W<path>]", "zatplay [/F] [/?] [<file name>]", "Wheel over the map"}) {
        EXPECT_NE(text.find(mention), std::string::npos) << mention;
    }
}

TEST_F(StartDialogTest, TheHelpScreenMatchesItsGoldenImage) {
    // The Enter that closes the help screen is scripted first, because ShowHelpScreen is called
    // directly here. For the same reason the test starts the toolkit itself.
    HeadlessKey(100, 13);
    ToolkitStart(2, 2, false, true);
    ShowHelpScreen();
    EXPECT_TRUE(ScreenMatchesGolden("help_screen"));
}

TEST_F(StartDialogTest, ChoicesGoOnOrLeaveTheProgram) {
    struct Case {
        const char* name;
        void (*script)();
        int exitCode;  // -1: the dialog returned
    };
    // The last two help cases differ by one key: after n, the Enter at 300 leaves the help screen
    // and the program ends with 99, but a y that follows at 301 is still taken as an answer and
    // the dialog returns.
    const Case cases[] = {
        {"y", [] { HeadlessKey(100, 'y'); }, -1},
        {"Y", [] { HeadlessKey(100, 'Y'); }, -1},
        {"Enter", [] { HeadlessKey(100, 13); }, -1},
        {"space", [] { HeadlessKey(100, ' '); }, -1},
        {"another key first", [] { HeadlessType(100, "xq"), HeadlessKey(400, 'y'); }, -1},
        {"the smiling face", [] { Click(100, 43, 122); }, -1},
        {"Esc", [] { HeadlessKey(100, 27); }, 99},
        {"the square", [] { Click(100, 43, 132); }, 99},
        {"n, then the help screen's Enter", [] { HeadlessKey(100, 'n'), HeadlessKey(300, 13); }, 99},
        {"the frowning face, then a click on the help label", [] { Click(100, 43, 142), Click(400, 160, 132); }, 99},
        {"N, then Enter and y at once", [] { HeadlessKey(100, 'N'), HeadlessKey(300, 13), HeadlessKey(301, 'y'); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already called SetUp for the test, so each row first tears that player
        // down and then builds a new one. Without this a row would inherit the exit state of the
        // row before.
        TearDown();
        SetUp();
        c.script();
        RunResult run = Dialog();
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.output, "");
        // Leaving through the dialog must give the screen back: toolkit stopped and text mode
        // restored, which a plain return does not do.
        if (c.exitCode == 99) {
            EXPECT_EQ(Toolkit().toolkitStarted, 0);
            EXPECT_EQ(HeadlessVideoMode(), VIDEO_MODE_TEXT);
        }
    }
}

TEST_F(StartDialogTest, ANewNameIsTypedIntoTheFileNameField) {
    struct Case {
        const char* name;
        void (*script)();
        const char* movieName;
    };
    const Case cases[] = {
        {"Enter keeps the name typed",
         [] {
             HeadlessKey(100, 'l');
             // "Zatreel.zat" has 11 characters, so 11 Dels from the start of the field empty it
             // before the new name is typed.
             PressDel(400, 11);
             HeadlessType(500, "game2.zat\r");
         },
         "game2.zat"},
        {"Esc restores the old name",
         [] {
             HeadlessKey(100, 'L');
             HeadlessType(400, "abc");
             HeadlessKey(500, 27);
         },
         "Zatreel.zat"},
        {"the button, then typing before the old name",
         [] {
             Click(100, 43, 152);
             // The cursor starts before the old name, so the three characters typed are put in
             // front of it and nothing is replaced.
             HeadlessType(400, "C:\\\r");
         },
         "C:\\Zatreel.zat"},
        {"at most 50 characters",
         [] {
             HeadlessKey(100, 'l');
             PressDel(400, 11);
             // The 61 keys take 1220 ms at this pace. Of the 60 letters the field keeps 50 and
             // ignores the rest, and the Enter still ends the edit.
             TypeSlowly(500, std::string(60, 'a') + "\r");
         },
         "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.script();
        RunResult run = Dialog();
        EXPECT_EQ(run.exitCode, -1);
        EXPECT_EQ(MovieNames().movieName.view(), c.movieName);
        EXPECT_EQ(MovieNames().movieFileName, c.movieName) << "what is typed is the whole name";
    }
}

TEST_F(StartDialogTest, ANameLongerThanTheFieldStaysWholeUnlessItIsEdited) {
    // These 65 characters are 15 more than the field holds, so the whole name must be kept apart
    // from the one shown.
    const std::string longName = "/home/me/games/planets/season-3/with-a-long-folder-name/game1.ZAT";
    struct Case {
        const char* name;
        void (*script)();
        std::string expectWhole;
    };
    // An edit makes the field's text the whole name: x goes in front, and the 50 places then leave
    // room for the first 49 characters of the old start. Without an edit, or after Esc, all 65
    // characters survive.
    const Case cases[] = {
        {"Enter without a change", [] { HeadlessKey(100, 'l'), HeadlessKey(400, 13); }, longName},
        {"Esc after typing", [] { HeadlessKey(100, 'l'), HeadlessType(400, "x"), HeadlessKey(500, 27); }, longName},
        {"a character typed", [] { HeadlessKey(100, 'l'), HeadlessType(400, "x\r"); }, "x" + longName.substr(0, 49)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SetMovieName(longName);
        EXPECT_EQ(MovieNames().movieName.view(), longName.substr(0, 50)) << "the field and the label hold its start";
        c.script();
        RunResult run = Dialog();
        EXPECT_EQ(run.exitCode, -1);
        EXPECT_EQ(MovieNames().movieFileName, c.expectWhole);
    }
}

}  // namespace

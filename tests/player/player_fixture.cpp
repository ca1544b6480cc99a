/*
 * Gives a test two ways into the player that the fixture holds: OpenMovie sets up just enough to
 * step and draw a movie, while RunProgram goes through start-up, main loop and shutdown. Either
 * way the state stays in the fixture's run, so a test can read it afterwards.
 */
#include "player_fixture.h"

#include "control_panel.h"
#include "controls.h"
#include "dos_file.h"
#include "event_loop.h"
#include "fonts.h"
#include "headless_backend.h"
#include "input.h"
#include "player_start.h"
#include "player_state.h"
#include "screen.h"
#include "toolkit_start.h"
#include "turn_stepper.h"

void PlayerTest::SetUp() {
    UseHeadlessBackend();
    player_.emplace();
}

void PlayerTest::TearDown() {
    player_.reset();
}

void PlayerTest::StartFreshPlayer() {
    player_.reset();
    player_.emplace();
}

void PlayerTest::OpenMovie(const MovieWriter& movie) {
    movie.Write(TEST_MOVIE);
    MovieNames().movieName = TEST_MOVIE;
    DosOpen(Stepper().movieFile, TEST_MOVIE, DosAccess::READ_ONLY);
    // Past the prologue, so that the next read gets the first turn.
    DosSeek(Stepper().movieFile, MOVIE_PROLOGUE_SIZE);
    UsePlayerLook();
    ToolkitStart(0, 0, true, false);
    Toolkit().controlFont = Toolkit().currentFont;
    BuildPanel();
}

RunResult PlayerTest::RunProgram(std::initializer_list<std::string> arguments) {
    arguments_.assign(arguments);
    argumentPointers_.clear();
    // The pointers lead into the strings of arguments_, so they are taken only once it is filled.
    // Both are members and outlive the run.
    for (const std::string& a : arguments_) argumentPointers_.push_back(a.c_str());
    SetPlayerArguments(static_cast<int>(argumentPointers_.size()), argumentPointers_.data());
    return RunCapturingExit([] {
        StartPlayer();
        RunPlayer();
        StopPlayer();
    });
}

std::uint8_t PlayerTest::ScreenPixel(int x, int y) {
    return HeadlessScreen()[y * 320 + x];
}

std::uint8_t PlayerTest::DrawnPixel(int x, int y) {
    return Toolkit().drawSurface[y * 320 + x];
}

/*
 * Gives each player test a fresh start, since the toolkit and the player keep their state in
 * globals. SetUp resets both and then marks the heap; TearDown resets them again and releases the
 * heap down to that mark. In between, a test either opens a movie directly or runs the whole
 * program on a list of arguments.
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

void ResetToolkitForTest() {
    // Stopped first, while the surfaces and settings are still the toolkit's own.
    if (toolkitStarted) ToolkitStop();
    activeList = nullptr;
    currentControl = nullptr;
    controlColours[0] = 7;
    controlColours[1] = 8;
    controlColours[2] = 1;
    controlColours[3] = 14;
    bevelDepth = 2;
    sliderThickness = 4;
    currentFont = romFont;
    controlFont = romFont;
    lastIdleTick = 0;
    lastPollTick = 0;
    holdStartTick = 0;
    buttonsHeld = false;
    wheelNotches = 0;
    wheelTurn = 0;
    defaultKeyReturned = false;
    ringHead = 0;
    ringTail = 0;
    pendingScanCode = 0;
    // A back buffer of an earlier test lay in heap memory that is given back.
    drawSurface = nullptr;
    screenSurface = nullptr;
    useBackBuffer = false;
}

void PlayerTest::SetUp() {
    UseHeadlessBackend();
    ResetToolkitForTest();
    ResetPlayerState();
    heapMark_ = HeapMarkNow();
}

void PlayerTest::TearDown() {
    ResetToolkitForTest();
    ResetPlayerState();
    // Comes last, when the resets have already dropped the surface pointers into this memory.
    HeapRelease(heapMark_);
}

void PlayerTest::OpenMovie(const MovieWriter& movie) {
    movie.Write(TEST_MOVIE);
    movieName = TEST_MOVIE;
    DosOpen(movieFile, TEST_MOVIE, DosAccess::READ_ONLY);
    DosSeek(movieFile, MOVIE_PROLOGUE_SIZE);
    UsePlayerLook();
    ToolkitStart(0, 0, true, false);
    controlFont = currentFont;
    BuildPanel();
}

RunResult PlayerTest::RunProgram(std::initializer_list<std::string> arguments) {
    arguments_.assign(arguments);
    argumentPointers_.clear();
    // Pointers are taken once all the strings are in place, because a growing vector may move
    // them. Both vectors are members, so the pointers stay valid after this call.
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
    return drawSurface[y * 320 + x];
}

/*
 * Starts and stops the toolkit on the headless backend and checks the screen, the drawing surface,
 * the video mode and the mouse handler. The fixture gives each test a fresh ToolkitState, so the
 * tests don't depend on their order. Starts that are expected to end the program run inside
 * RunCapturingExit, which hands back the exit code and the output. With a back buffer, a drawing
 * reaches the screen through Present or when the pointer is shown again; without one, the drawing
 * surface is the screen itself.
 */
#include <gtest/gtest.h>

#include "console.h"
#include "pc_services.h"
#include "test_support.h"
#include "toolkit_fixture.h"

namespace {
Control PanelButton() {
    Control c;
    c.kind = CK_BUTTON;
    c.x = 100;
    c.y = 100;
    return c;
}
}  // namespace

using ToolkitStartTest = ToolkitTest;

TEST_F(ToolkitStartTest, WithoutAMouseDriverItSaysSoAndEnds) {
    HeadlessSetMousePresent(false);
    const RunResult run = RunCapturingExit([] { ToolkitStart(0, 0, true, true); });
    EXPECT_EQ(run.exitCode, 99);
    EXPECT_EQ(run.output, "Mouse not installed\r\n");
    EXPECT_EQ(HeadlessVideoMode(), VIDEO_MODE_TEXT);
    EXPECT_FALSE(HeadlessHandlerInstalled());
    EXPECT_EQ(Toolkit().toolkitStarted, 0);
}

TEST_F(ToolkitStartTest, WithABackBufferNothingShowsUntilThePointerDoes) {
    Control button = PanelButton();
    // Set before the start, because the start itself draws the active list into the first picture.
    Toolkit().activeList = &button;
    ToolkitStart(2, 3, true, true);
    EXPECT_EQ(Toolkit().toolkitStarted, 1);
    EXPECT_EQ(Toolkit().idleTicks, 2);
    EXPECT_EQ(Toolkit().pollTicks, 3);
    EXPECT_EQ(HeadlessVideoMode(), VIDEO_MODE_13H);
    EXPECT_NE(Toolkit().drawSurface, Toolkit().screenSurface);
    EXPECT_EQ(Toolkit().screenSurface, VgaMemory());
    EXPECT_EQ(ScreenAt(100, 100), Toolkit().controlColours[2]) << "the first picture: colour 0 and the active list";
    EXPECT_EQ(ScreenAt(98, 98), 7);
    // The button with its bevel, 169 pixels, and nothing else.
    EXPECT_EQ(CountNonZero(), 13 * 13);
    EXPECT_EQ(HeadlessPointerShown(), 0);

    FillBox(0, 0, 9, 9, 5);
    EXPECT_EQ(ScreenAt(0, 0), 0);
    // Showing the pointer again brings the waiting box from the buffer to the screen.
    MouseHide();
    MouseShow();
    EXPECT_EQ(ScreenAt(0, 0), 5);
}

TEST_F(ToolkitStartTest, WithoutABackBufferDrawingGoesStraightToTheScreen) {
    ToolkitStart(0, 0, false, false);
    EXPECT_EQ(Toolkit().drawSurface, Toolkit().screenSurface);
    EXPECT_LT(HeadlessPointerShown(), 0) << "hidden until the application shows it";
    FillBox(0, 0, 9, 9, 5);
    EXPECT_EQ(ScreenAt(9, 9), 5);
    Present();
    EXPECT_EQ(ScreenAt(9, 9), 5);
}

TEST_F(ToolkitStartTest, AStartWithoutBackBufferAfterOneWithDrawsOnTheScreen) {
    ToolkitStart(0, 0, true, true);
    ToolkitStop();
    ToolkitStart(2, 2, false, true);
    EXPECT_EQ(Toolkit().drawSurface, Toolkit().screenSurface);
    FillBox(0, 0, 0, 0, 5);
    EXPECT_EQ(ScreenAt(0, 0), 5);
}

TEST_F(ToolkitStartTest, PresentCopiesOnlyASeparateBackBuffer) {
    ToolkitStart(0, 0, true, true);
    FillBox(0, 0, 0, 0, 5);
    Toolkit().useBackBuffer = false;
    Present();
    EXPECT_EQ(ScreenAt(0, 0), 0);
    Toolkit().useBackBuffer = true;
    Present();
    EXPECT_EQ(ScreenAt(0, 0), 5);
    std::uint8_t* backBuffer = Toolkit().drawSurface;
    // With both pointers on the screen, Present must leave the old buffer alone: a copy from it
    // would set pixel 1 back to 0.
    Toolkit().drawSurface = Toolkit().screenSurface;
    FillBox(1, 0, 1, 0, 6);
    Present();
    EXPECT_EQ(ScreenAt(1, 0), 6);
    EXPECT_EQ(backBuffer[1], 0);
}

TEST_F(ToolkitStartTest, StopAndStartAgainKeepTheQueueAndTheDriversHandler) {
    ToolkitStart(2, 2, false, true);
    HeadlessMouseMove(1, 40, 41);
    HeadlessMousePress(2, 0);
    HeadlessAdvance(5);
    ToolkitStop();
    EXPECT_EQ(HeadlessVideoMode(), VIDEO_MODE_TEXT);
    EXPECT_FALSE(HeadlessHandlerInstalled());
    EXPECT_EQ(Toolkit().toolkitStarted, 0);

    ToolkitStart(0, 0, true, true);
    EXPECT_TRUE(HeadlessHandlerInstalled());
    std::uint16_t buttons = 0, x = 0, y = 0;
    ASSERT_TRUE(NextMouseEvent(buttons, x, y)) << "the press from before the stop still waits";
    // Twice the 40 of the scripted move, while y comes through unchanged.
    EXPECT_EQ(x, 80);
    EXPECT_EQ(y, 41);
    ToolkitStop();
    EXPECT_FALSE(HeadlessHandlerInstalled()) << "the second stop gives back the driver's own handler";
}

TEST_F(ToolkitStartTest, NoRoomForTheBackBufferIsRuntimeError203) {
    // Leaves 60000 bytes, too few for a 64000-byte buffer. The fixture's TearDown releases the
    // heap to its mark, so the block doesn't outlive the test.
    HeapAllocate(HeapBytesFree() - 60000);
    const RunResult run = RunCapturingExit([] { ToolkitStart(0, 0, true, true); });
    EXPECT_EQ(run.exitCode, 203);
    EXPECT_EQ(run.output.rfind("Runtime error 203 at ", 0), 0u) << run.output;
}

// The headless backend's semantics that the toolkit and player tests rely on.
#include "headless_backend.h"

#include <gtest/gtest.h>

#include <vector>

#include "pc_services.h"

namespace {
// Each call is kept with the clock's reading at that moment, so a test can tell an event run at
// its own time from one run at the end of an advance.
struct HandlerCall {
    std::uint16_t condition, buttons, x, y;
    std::uint64_t atUs;
};
// The handler takes no context argument, so its calls are collected outside the fixture; SetUp
// empties the list, or a test would see the calls of the one before.
std::vector<HandlerCall> handlerCalls;

void RecordingHandler(std::uint16_t condition, std::uint16_t buttons, std::uint16_t x, std::uint16_t y) {
    handlerCalls.push_back({condition, buttons, x, y, HeadlessNowUs()});
}

class HeadlessBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseHeadlessBackend();
        handlerCalls.clear();
    }

    void InstallHandler(std::uint16_t mask) {
        // The swap takes both arguments by reference and writes the previous pair into them, so it
        // needs variables; here the previous pair is dropped.
        MouseDriverHandler handler = RecordingHandler;
        MouseDriverSwapHandler(handler, mask);
    }
};

TEST_F(HeadlessBackendTest, RetraceWaitsForTheStartOfTheNextFrame) {
    VgaWaitRetrace();
    EXPECT_EQ(HeadlessNowUs(), 14285u);  // frame 1 at 1000000 / 70
    VgaWaitRetrace();
    // Frame starts are computed from the frame number, not by adding a rounded length: 2 * 1000000
    // / 70 gives 28571, while twice 14285 would be 28570.
    EXPECT_EQ(HeadlessNowUs(), 28571u);
    HeadlessAdvance(10);  // 38.571 ms, inside frame 2
    VgaWaitRetrace();
    EXPECT_EQ(HeadlessNowUs(), 42857u);
    // Three waits came before, so 67 more reach frame 70, where any rounding error that added up
    // would show.
    for (int i = 0; i < 67; ++i) VgaWaitRetrace();
    EXPECT_EQ(HeadlessNowUs(), 1000000u);  // frame 70: exactly one second
}

TEST_F(HeadlessBackendTest, TickCountFollowsTheClock) {
    struct Case {
        std::uint32_t atMs;
        std::uint32_t ticks;
    };
    // 18.2065 ticks a second: tick n begins at n / 18.2065 s.
    for (Case c : {Case{0, 0}, Case{54, 0}, Case{55, 1}, Case{1000, 18}, Case{60000, 1092}, Case{3600000, 65543}}) {
        // Starts the clock at 0 again, as the advances would otherwise add up from case to case.
        // The pair 54 and 55 ms encloses the first tick: 0.98 and 1.001 ticks.
        UseHeadlessBackend();
        HeadlessAdvance(c.atMs);
        EXPECT_EQ(BiosTickCount(), c.ticks) << "at " << c.atMs << " ms";
    }
}

TEST_F(HeadlessBackendTest, EmptyPollsLetTimePass) {
    std::uint16_t x, y;
    EXPECT_FALSE(BiosKeyWaiting());
    EXPECT_EQ(HeadlessNowMs(), 1u);
    MouseDriverState(x, y);
    EXPECT_EQ(HeadlessNowMs(), 2u);
    // A spinning loop reaches a tick boundary.
    std::uint32_t start = BiosTickCount();
    while (BiosTickCount() == start) BiosKeyWaiting();
    // From 2 ms, 53 empty polls of 1 ms each lead here: tick 1 begins at 54.93 ms, and 55 is the
    // first whole millisecond after it.
    EXPECT_EQ(HeadlessNowMs(), 55u);
}

TEST_F(HeadlessBackendTest, MouseStateThatChangedDoesNotCostTime) {
    HeadlessMouseMove(5, 100, 50);
    HeadlessAdvance(5);
    std::uint16_t x, y;
    EXPECT_EQ(MouseDriverState(x, y), 0);
    // The driver's columns are twice the picture's, so column 100 reads as 200; rows are not
    // scaled.
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 50);
    EXPECT_EQ(HeadlessNowMs(), 5u);
    MouseDriverState(x, y);
    // The same state read a second time is no news, so this poll costs its millisecond.
    EXPECT_EQ(HeadlessNowMs(), 6u);
}

TEST_F(HeadlessBackendTest, WheelNotchesComeInTheStatesHighByteOnceAndStopAtTheBytesEnds) {
    std::uint16_t x, y;
    HeadlessMousePress(1, 0);
    HeadlessMouseWheel(2, -3);  // away from the user
    HeadlessMouseWheel(3, 1);
    HeadlessAdvance(5);
    // The notches add up until they are read: -3 + 1 = -2, which is 0xFE as a signed byte, above
    // the button bits in the low byte.
    EXPECT_EQ(MouseDriverState(x, y), 0xFE01) << "-2 notches, the left button held";
    EXPECT_EQ(HeadlessNowMs(), 5u) << "notches are news: the poll costs no time";
    EXPECT_EQ(MouseDriverState(x, y), 0x0001) << "read once";
    // Times are taken from the clock, so the events lie ahead of it whatever the polls before have
    // cost.
    HeadlessMouseWheel(HeadlessNowMs() + 1, 200);
    HeadlessMouseWheel(HeadlessNowMs() + 2, 100);
    HeadlessAdvance(5);
    // 200 + 100 would not fit a signed byte; the sum is held at 127 instead of wrapping round.
    EXPECT_EQ(MouseDriverState(x, y) >> 8, 127);
    HeadlessMouseWheel(HeadlessNowMs() + 1, -300);
    HeadlessAdvance(5);
    EXPECT_EQ(MouseDriverState(x, y) >> 8, 0x80) << "-128";
    HeadlessMouseWheel(HeadlessNowMs() + 1, 5);
    HeadlessAdvance(5);
    MouseDriverReset();
    EXPECT_EQ(MouseDriverState(x, y) >> 8, 0) << "the reset forgets them";
}

TEST_F(HeadlessBackendTest, EventsApplyInTimeOrderAtTheirOwnTime) {
    // Mask bits 2 and 8 let through the left and the right press, the two conditions this test
    // sees.
    InstallHandler(0x0A);
    // Given out of order; the press at 20 ms must see the move at 10 ms, not the one at 30 ms.
    HeadlessMouseMove(30, 300, 199);
    HeadlessMousePress(20, 0);
    HeadlessMouseMove(10, 7, 8);
    HeadlessMousePress(20, 1);  // same time: after the left press
    // Stops short of the move at 30 ms, which stays pending; that is why the column read at the
    // end is still 14, twice 7.
    HeadlessAdvance(25);
    ASSERT_EQ(handlerCalls.size(), 2u);
    EXPECT_EQ(handlerCalls[0].condition, 2);
    EXPECT_EQ(handlerCalls[0].buttons, 1);
    EXPECT_EQ(handlerCalls[0].x, 14);
    EXPECT_EQ(handlerCalls[0].y, 8);
    EXPECT_EQ(handlerCalls[0].atUs, 20000u);
    EXPECT_EQ(handlerCalls[1].condition, 8);
    EXPECT_EQ(handlerCalls[1].buttons, 3);
    EXPECT_EQ(HeadlessNowMs(), 25u);
    std::uint16_t x, y;
    EXPECT_EQ(MouseDriverState(x, y), 3);
    EXPECT_EQ(x, 14);
}

TEST_F(HeadlessBackendTest, EventsAlreadyDueApplyAtTheNextServiceCall) {
    HeadlessAdvance(100);
    HeadlessKey(50, 'a', 0x1E);
    // Giving an event with a time already past does not run it; the buffer stays empty until a
    // service call looks.
    EXPECT_EQ(HeadlessKeysBuffered(), 0);
    EXPECT_TRUE(BiosKeyWaiting());
    EXPECT_EQ(HeadlessNowMs(), 100u);
    // The scan code is in the high byte, the character in the low one: 0x1E and 'a' (0x61).
    EXPECT_EQ(BiosReadKey(), 0x1E61);
}

TEST_F(HeadlessBackendTest, HandlerGetsOnlyTheEventsOfItsMask) {
    InstallHandler(0x0A);
    HeadlessMouseMove(1, 319, 199);
    HeadlessMousePress(2, 2);  // middle
    HeadlessMousePress(3, 0);
    HeadlessMouseRelease(4, 0);
    HeadlessMouseMove(5, 400, -3);  // clamped to the picture
    HeadlessMousePress(6, 1);
    HeadlessAdvance(10);
    ASSERT_EQ(handlerCalls.size(), 2u);
    EXPECT_EQ(handlerCalls[0].condition, 2);
    // Left is 1, right 2 and middle 4. The middle press made no call, yet its bit is in the state:
    // 1 + 4 = 5, and later 2 + 4 = 6.
    EXPECT_EQ(handlerCalls[0].buttons, 5);  // middle still held
    EXPECT_EQ(handlerCalls[0].x, 638);
    EXPECT_EQ(handlerCalls[0].y, 199);
    EXPECT_EQ(handlerCalls[1].condition, 8);
    EXPECT_EQ(handlerCalls[1].buttons, 6);
    EXPECT_EQ(handlerCalls[1].x, 638);
    EXPECT_EQ(handlerCalls[1].y, 0);
}

TEST_F(HeadlessBackendTest, SwapHandsBackThePreviousHandlerAndMask) {
    EXPECT_FALSE(HeadlessHandlerInstalled());
    MouseDriverHandler handler = RecordingHandler;
    std::uint16_t mask = 0x0A;
    MouseDriverSwapHandler(handler, mask);
    EXPECT_EQ(handler, nullptr);
    EXPECT_EQ(mask, 0);
    EXPECT_TRUE(HeadlessHandlerInstalled());
    // The variables now hold null and 0, so swapping them back in removes the handler and returns
    // the recorded pair.
    MouseDriverSwapHandler(handler, mask);
    EXPECT_EQ(handler, RecordingHandler);
    EXPECT_EQ(mask, 0x0A);
    EXPECT_FALSE(HeadlessHandlerInstalled());
    HeadlessMousePress(1, 0);
    HeadlessAdvance(2);
    EXPECT_TRUE(handlerCalls.empty());
}

TEST_F(HeadlessBackendTest, ShowAndHideNestLikeTheDriversCounter) {
    EXPECT_EQ(MouseDriverReset(), 0xFFFF);
    // At 0 the pointer is shown, below 0 it is hidden; a reset leaves it hidden by one.
    EXPECT_EQ(HeadlessPointerShown(), -1);
    MouseDriverShow();
    EXPECT_EQ(HeadlessPointerShown(), 0);
    MouseDriverShow();  // never above 0
    EXPECT_EQ(HeadlessPointerShown(), 0);
    MouseDriverHide();
    MouseDriverHide();
    EXPECT_EQ(HeadlessPointerShown(), -2);
    MouseDriverShow();
    EXPECT_EQ(HeadlessPointerShown(), -1);
    MouseDriverShow();
    EXPECT_EQ(HeadlessPointerShown(), 0);
    MouseDriverReset();
    EXPECT_EQ(HeadlessPointerShown(), -1);
}

TEST_F(HeadlessBackendTest, ResetReportsAMissingDriver) {
    ASSERT_EQ(MouseDriverReset(), 0xFFFF);
    MouseDriverShow();
    HeadlessSetMousePresent(false);
    EXPECT_EQ(MouseDriverReset(), 0);
    EXPECT_EQ(HeadlessPointerShown(), 0) << "no driver, nothing reset";
}

TEST_F(HeadlessBackendTest, ReadKeyWaitsForTheNextScriptKey) {
    HeadlessMousePress(100, 0);
    HeadlessExtendedKey(250, 0x47);
    HeadlessType(300, "Hi\r");
    // With no key buffered, the read moves the clock to the next scripted key and applies the
    // events passed on the way. An extended key has 0 as its character.
    EXPECT_EQ(BiosReadKey(), 0x4700);
    EXPECT_EQ(HeadlessNowMs(), 250u);
    std::uint16_t x, y;
    EXPECT_EQ(MouseDriverState(x, y), 1);  // the press on the way took effect
    EXPECT_EQ(BiosReadKey(), 0x2348);      // 'H', 1 ms apart
    EXPECT_EQ(BiosReadKey(), 0x1769);
    EXPECT_EQ(BiosReadKey(), 0x1C0D);
    EXPECT_EQ(HeadlessNowMs(), 302u);
    // With the script empty no key can come, so the read throws instead of waiting for ever.
    EXPECT_THROW(BiosReadKey(), HeadlessScriptExhausted);
}

TEST_F(HeadlessBackendTest, TypeAheadBufferHoldsFifteenKeys) {
    // All 17 keys fall due in the same millisecond with scan code 0, so each reads back as its
    // bare character; 'p' and 'q' find the buffer full.
    for (int i = 0; i < 17; ++i) HeadlessKey(10, static_cast<std::uint8_t>('a' + i));
    HeadlessAdvance(10);
    EXPECT_EQ(HeadlessKeysBuffered(), 15);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(BiosReadKey(), 'a' + i);
    EXPECT_FALSE(BiosKeyWaiting());  // the newest two were lost
}

TEST_F(HeadlessBackendTest, PollingAfterTheScriptRanOutFails) {
    HeadlessSetIdleLimit(1000);
    HeadlessKey(500, 'x');
    EXPECT_EQ(BiosReadKey(), 'x');
    std::uint16_t x, y;
    try {
        for (;;) {
            MouseDriverState(x, y);
            BiosKeyWaiting();
        }
    } catch (const HeadlessScriptExhausted& exhausted) {
        EXPECT_NE(std::string(exhausted.what()).find("waited for input after the script ran out"), std::string::npos);
    }
    // Idle time runs from the last event, at 500 ms: polls may go on to 1500 ms, and the one that
    // passes it throws.
    EXPECT_EQ(HeadlessNowMs(), 1501u);
}

TEST_F(HeadlessBackendTest, PollingWhileTheScriptStillHoldsEventsGoesOn) {
    HeadlessSetIdleLimit(10);
    HeadlessKey(5000, 'x');
    // Takes thousands of empty polls against a limit of 10 ms; the limit does not count while an
    // event is pending.
    while (!BiosKeyWaiting()) {}
    EXPECT_EQ(HeadlessNowMs(), 5000u);
}

TEST_F(HeadlessBackendTest, ModeThirteenClearsTheScreenAndLoadsTheDefaultPalette) {
    EXPECT_EQ(HeadlessVideoMode(), VIDEO_MODE_TEXT);
    VgaMemory()[123] = 9;
    VgaSetDacEntry(1, 63, 63, 63);
    BiosSetVideoMode(VIDEO_MODE_13H);
    EXPECT_EQ(HeadlessVideoMode(), VIDEO_MODE_13H);
    EXPECT_EQ(HeadlessScreen()[123], 0);
    const std::uint8_t* palette = HeadlessPalette();
    EXPECT_EQ(palette[1 * 3 + 2], 42);   // EGA blue
    EXPECT_EQ(palette[15 * 3 + 0], 63);  // white
    EXPECT_EQ(palette[6 * 3 + 1], 21);   // brown
    EXPECT_EQ(palette[31 * 3 + 1], 63);  // the grey ramp's top
    EXPECT_EQ(palette[32 * 3 + 2], 63);  // the hue wheel starts at blue
    EXPECT_EQ(palette[255 * 3 + 0], 0);
    VgaMemory()[5] = 7;
    BiosSetVideoMode(VIDEO_MODE_TEXT);
    // Going back to text mode leaves the picture's bytes alone.
    EXPECT_EQ(HeadlessScreen()[5], 7);
}

TEST_F(HeadlessBackendTest, DacEntriesKeepSixBits) {
    // The upper two bits are dropped, not clamped: 0x40 becomes 0, where clamping would give 0x3F.
    // Entry 200 starts at byte 200 * 3.
    VgaSetDacEntry(200, 0xFF, 0x40, 0x3F);
    EXPECT_EQ(HeadlessPalette()[600], 0x3F);
    EXPECT_EQ(HeadlessPalette()[601], 0x00);
    EXPECT_EQ(HeadlessPalette()[602], 0x3F);
}

TEST_F(HeadlessBackendTest, UseResetsEverything) {
    InstallHandler(0x0A);
    HeadlessKey(0, 'a');
    HeadlessAdvance(100);
    BiosSetVideoMode(VIDEO_MODE_13H);
    UseHeadlessBackend();
    EXPECT_EQ(HeadlessNowUs(), 0u);
    EXPECT_EQ(HeadlessVideoMode(), VIDEO_MODE_TEXT);
    EXPECT_EQ(HeadlessKeysBuffered(), 0);
    EXPECT_FALSE(HeadlessHandlerInstalled());
    // The mode set had loaded 63 here, so 0 shows that the palette was reset too.
    EXPECT_EQ(HeadlessPalette()[15 * 3], 0);
}
}  // namespace

/*
 * Checks the input layer below the event loop: the queue of mouse presses, the keyboard reads, the
 * pointer's show count and the installing of the mouse handler. Events are scripted at millisecond
 * stamps and take effect as the clock advances. Presses are then drained with TakeAll, and keys
 * are read with ReadKey. The fixture starts the toolkit first, because presses are queued only
 * while its handler is installed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "input.h"
#include "pc_scan_codes.h"
#include "toolkit_fixture.h"

namespace {
struct Press {
    std::uint16_t buttons, x, y;
};
// Takes presses oldest first until NextMouseEvent reports an empty queue, so the queue is empty
// afterwards.
std::vector<Press> TakeAll() {
    std::vector<Press> presses;
    Press p{};
    while (NextMouseEvent(p.buttons, p.x, p.y)) presses.push_back(p);
    return presses;
}
}  // namespace

class InputTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        Start();
    }
};

TEST_F(InputTest, TenPressesLoseTheOldest) {
    for (int i = 0; i < 10; ++i) {
        HeadlessMouseMove(10 * i + 1, i, 50 + i);
        HeadlessMousePress(10 * i + 2, 0);
        HeadlessMouseRelease(10 * i + 3, 0);
    }
    HeadlessAdvance(200);
    const std::vector<Press> presses = TakeAll();
    ASSERT_EQ(presses.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(presses[i].buttons, 1);
        // The press with i = 0 was dropped, so entry i holds press i + 1. The stored x is twice
        // the screen pixel: the first entry comes from pixel 1 and reads 2.
        EXPECT_EQ(presses[i].x, 2 * (i + 1)) << "the driver's x, unhalved";
        EXPECT_EQ(presses[i].y, 51 + i);
    }
    // On an empty queue the call returns false and leaves its output arguments alone.
    Press untouched{7, 7, 7};
    EXPECT_FALSE(NextMouseEvent(untouched.buttons, untouched.x, untouched.y));
    EXPECT_EQ(untouched.buttons, 7);
}

TEST_F(InputTest, PressesCarryTheButtonsHeldAndNothingElseQueues) {
    HeadlessMouseMove(1, 300, 199);
    HeadlessMousePress(2, 0);
    HeadlessMouseMove(3, 100, 100);
    HeadlessMousePress(4, 1);
    HeadlessMouseRelease(5, 0);
    HeadlessMouseRelease(6, 1);
    HeadlessMousePress(7, 2);  // the middle button is not in the mask
    HeadlessMouseMove(8, 5, 5);
    HeadlessAdvance(20);
    const std::vector<Press> presses = TakeAll();
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[0].buttons, 1);
    EXPECT_EQ(presses[0].x, 600);
    EXPECT_EQ(presses[0].y, 199);
    // The mask covers all buttons down at that moment: left (1) is still held when right (2) is
    // pressed, giving 3.
    EXPECT_EQ(presses[1].buttons, 3);
    EXPECT_EQ(presses[1].x, 200);
}

TEST_F(InputTest, ExtendedKeysReadAsZeroThenTheScanCode) {
    HeadlessExtendedKey(1, SCAN_HOME);
    HeadlessType(2, "q");
    // The first read yields 0 and parks the scan code. The next read must fetch it before any
    // later key, and KeyPressed counts it as waiting input.
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_EQ(Toolkit().pendingScanCode, 0x47);
    HeadlessAdvance(0);
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 0x47);
    EXPECT_EQ(ReadKey(), 'q');
    EXPECT_EQ(Toolkit().pendingScanCode, 0);
    EXPECT_FALSE(KeyPressed());
}

TEST_F(InputTest, KeyPressedLeavesTheKeyWaiting) {
    HeadlessType(1, "x");
    HeadlessAdvance(5);
    EXPECT_TRUE(KeyPressed());
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 'x');
}

TEST_F(InputTest, PointerShowPresentsAndNests) {
    EXPECT_EQ(HeadlessPointerShown(), 0);
    MouseHide();
    MouseHide();
    MouseShow();
    // Two hides need two shows, so after the first show the count is still below zero.
    EXPECT_LT(HeadlessPointerShown(), 0);
    MouseShow();
    EXPECT_EQ(HeadlessPointerShown(), 0);
    std::uint16_t x = 1, y = 1;
    HeadlessMouseMove(1, 33, 44);
    HeadlessMousePress(2, 1);
    HeadlessAdvance(5);
    EXPECT_EQ(MouseState(x, y), 2);
    // MouseState also reports the unhalved x: pixel 33 reads as 66, while y stays as it is.
    EXPECT_EQ(x, 66);
    EXPECT_EQ(y, 44);
}

TEST_F(InputTest, TheHandlerIsSwappedInAndBackOut) {
    EXPECT_TRUE(HeadlessHandlerInstalled());
    ToolkitStop();
    EXPECT_FALSE(HeadlessHandlerInstalled());
    HeadlessMousePress(1, 0);
    HeadlessAdvance(5);
    EXPECT_TRUE(TakeAll().empty()) << "no handler, no queue";
}

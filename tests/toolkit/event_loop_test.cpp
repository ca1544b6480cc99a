/*
 * Drives RunEventLoop with scripted input in simulated time and checks the key it returns, the
 * control it makes current, the pixels drawn and the number of actions. A test starts the toolkit
 * with an idle and a poll interval, links controls into a list, scripts mouse and key events at
 * millisecond stamps, then calls the loop, which consumes them as the clock runs. Where a press or
 * key has to be waiting beforehand, HeadlessAdvance moves the clock past it first. State behind
 * Toolkit() carries over between calls, so their order matters, and tests that loop over cases
 * reset it for each one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pc_scan_codes.h"
#include "toolkit_fixture.h"

namespace {
Control Button(std::uint16_t hotkey, std::uint16_t flags, std::int16_t x, std::int16_t y) {
    Control c;
    c.kind = CK_BUTTON;
    c.hotkey = hotkey;
    c.flags = flags;
    c.x = x;
    c.y = y;
    return c;
}

// Counts the actions of a button that steps itself.
Control CountingButton(std::uint16_t hotkey, std::uint16_t flags, std::int16_t x, std::int16_t y,
                       std::uint16_t* count) {
    // CF_STEP_UP together with target makes an action raise *count by one, so the count can be
    // compared with the number of times the loop returned the hotkey. The limit of 1000 lies well
    // above the counts these tests reach.
    Control c = Button(hotkey, flags | CF_STEP_UP, x, y);
    c.limit = 1000;
    c.target = count;
    return c;
}

// Links the controls in the order given and returns the first as the head of the list. The links
// are plain pointers, so the controls must outlive the list, and the braces must name at least one
// control because begin() is dereferenced unconditionally.
ControlList Chain(std::initializer_list<Control*> controls) {
    Control* previous = nullptr;
    for (Control* c : controls) {
        if (previous != nullptr) previous->next = c;
        previous = c;
    }
    // Ends the list explicitly, so a control that was linked earlier does not drag its old
    // successors along.
    if (previous != nullptr) previous->next = nullptr;
    return *controls.begin();
}

// Panel-look buttons at (x, y) have bodies x .. x+6 by y .. y+5.
constexpr int LEFT = 0;
}  // namespace

class EventLoopTest : public ToolkitTest {
protected:
    void StartLoop(std::uint16_t idle, std::uint16_t poll, bool backBuffer = false) {
        UsePanelLook();
        Start(idle, poll, backBuffer);
    }
    // A press and release of the left button at a pixel, 10 ms apart.
    static void Click(std::uint32_t atMs, int x, int y, int button = LEFT) {
        // The move is scripted 1 ms ahead of the press, so the pointer is already on the target
        // when the button goes down.
        HeadlessMouseMove(atMs, x, y);
        HeadlessMousePress(atMs + 1, button);
        HeadlessMouseRelease(atMs + 10, button);
    }
};

TEST_F(EventLoopTest, IdleDefaultActivatesItsControlOrComesBackAsIs) {
    StartLoop(0, 0, true);
    std::uint16_t steps = 0;
    // The sunken look shows in the ring just outside the body: for a button at (50, 50) pixel (49,
    // 49) has colour 8 when sunken and 7 when plain. Several tests below read the highlight from
    // that pixel.
    Control play = CountingButton('F', CF_HOTKEY | CF_SINK | CF_LEFT, 50, 50, &steps);
    EXPECT_EQ(RunEventLoop('F', &play), 'F');
    EXPECT_TRUE(Toolkit().defaultKeyReturned);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(Toolkit().currentControl, &play);
    EXPECT_EQ(ScreenAt(49, 49), 8) << "drawn sunken and presented";

    // No hotkey in this list equals the default key, so 'F' is returned unchanged and the current
    // control, cleared by hand here, stays null.
    Control other = Button('X', CF_HOTKEY | CF_LEFT, 100, 100);
    Toolkit().currentControl = nullptr;
    EXPECT_EQ(RunEventLoop('F', &other), 'F');
    EXPECT_EQ(Toolkit().currentControl, nullptr);
}

TEST_F(EventLoopTest, WithoutDefaultKeyOrInputItWaitsForEver) {
    StartLoop(0, 0);
    Control button = Button('X', CF_HOTKEY | CF_LEFT, 100, 100);
    // With default key 0 there is nothing to return when idle. The exception is how the headless
    // platform ends a wait for which no scripted event is left.
    EXPECT_THROW(RunEventLoop(0, &button), HeadlessScriptExhausted);
}

TEST_F(EventLoopTest, TypedKeysComeBackAsTypedOrAsTheHotkeyTheyHit) {
    StartLoop(0, 0);
    Control pause = Button('S', CF_HOTKEY | CF_LEFT, 50, 50);
    Control down = Button('P', CF_HOTKEY | CF_LEFT, 70, 50);
    ControlList list = Chain({&pause, &down});
    // 'x' matches no hotkey and is returned as typed, while 's' hits the hotkey 'S' and is
    // returned in that form.
    HeadlessType(10, "xs");
    // A scan code is compared with the hotkeys too: Down is 50h, which is 'P', so it activates
    // that button. Up matches neither hotkey and is returned as the bare scan code.
    HeadlessExtendedKey(20, SCAN_DOWN);
    HeadlessExtendedKey(30, SCAN_UP);
    EXPECT_EQ(RunEventLoop(0, list), 'x');
    EXPECT_EQ(RunEventLoop(0, list), 'S');
    EXPECT_FALSE(Toolkit().defaultKeyReturned) << "typed, not the idle default";
    EXPECT_EQ(Toolkit().currentControl, &pause);
    EXPECT_EQ(RunEventLoop(0, list), 'P') << "Down is scan code 50h";
    EXPECT_EQ(Toolkit().currentControl, &down);
    EXPECT_EQ(RunEventLoop(0, list), SCAN_UP);
}

TEST_F(EventLoopTest, AQueuedPressIsTakenBeforeTheLiveState) {
    StartLoop(0, 0);
    Control atPress = Button('A', CF_CLICK | CF_LEFT, 50, 50);
    Control atPointer = Button('B', CF_LEFT, 150, 50);
    // B stands first in the list and lies under the pointer by the time the loop runs. Getting 'A'
    // first therefore shows that the position stored with the press was used, not the list order
    // or the live pointer.
    ControlList list = Chain({&atPointer, &atPress});
    HeadlessMouseMove(1, 52, 52);
    HeadlessMousePress(2, LEFT);
    HeadlessMouseMove(3, 152, 52);  // still held, now over B
    // Puts all three events in the past, so the press is queued and the pointer has already moved
    // on to B.
    HeadlessAdvance(10);
    EXPECT_EQ(RunEventLoop(0, list), 'A');
    EXPECT_EQ(RunEventLoop(0, list), 'B') << "the button still held, once its repeat is due";
}

TEST_F(EventLoopTest, NinePressesComeOutOnePerCall) {
    StartLoop(0, 0);
    std::uint16_t count = 0;
    Control button = CountingButton('C', CF_CLICK | CF_LEFT, 50, 50, &count);
    // The presses fall at 2, 22, ... 162 ms and the last release at 171 ms, so after the 500 ms
    // advance all nine are queued and the button is up.
    for (int i = 0; i < 9; ++i) Click(1 + 20 * i, 52, 52);
    HeadlessAdvance(500);
    for (int call = 1; call <= 9; ++call) {
        EXPECT_EQ(RunEventLoop(0, &button), 'C');
        EXPECT_EQ(count, call);
    }
    // Equal head and tail mean an empty ring, so no press is left over.
    EXPECT_EQ(Toolkit().ringHead, Toolkit().ringTail);
}

TEST_F(EventLoopTest, APressOnAControlWithoutHotkeyOrOnNothingActsOnNothing) {
    StartLoop(0, 0);
    std::uint16_t count = 0;
    // Hotkey 0 means the press finds the control but has nothing to activate: the counter stays at
    // 0 and the loop keeps waiting.
    Control silent = CountingButton(0, CF_LEFT | CF_CLICK, 50, 50, &count);
    Control lit = Button('L', CF_SINK, 100, 100);
    ControlList list = Chain({&silent, &lit});
    // Sets up by hand what an earlier hit would have left, a current control drawn sunken, so that
    // the test can see it being released.
    Toolkit().currentControl = &lit;
    DrawControl(&lit, true);
    Click(0, 52, 52);
    HeadlessAdvance(5);  // the press waits in the queue before the loop looks
    // 'q' belongs to no control and merely makes the loop return, so the state can be inspected.
    // Other tests end their scripts the same way.
    HeadlessType(100, "q");
    EXPECT_EQ(RunEventLoop(0, list), 'q');
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Toolkit().currentControl, nullptr);
    EXPECT_EQ(ScreenAt(99, 99), 7) << "let go: drawn plain";
}

TEST_F(EventLoopTest, TheHighlightMovesToTheNextControlHit) {
    StartLoop(0, 0);
    Control first = Button('1', CF_SINK | CF_LEFT | CF_CLICK, 50, 50);
    Control second = Button('2', CF_SINK | CF_LEFT | CF_CLICK, 100, 50);
    ControlList list = Chain({&first, &second});
    Click(1, 52, 52);
    Click(50, 102, 52);
    EXPECT_EQ(RunEventLoop(0, list), '1');
    EXPECT_EQ(ScreenAt(49, 49), 8);
    // The second hit has to redraw two controls: the old one plain (49, 49 back to 7) and the new
    // one sunken (99, 49 to 8).
    EXPECT_EQ(RunEventLoop(0, list), '2');
    EXPECT_EQ(Toolkit().currentControl, &second);
    EXPECT_EQ(ScreenAt(49, 49), 7);
    EXPECT_EQ(ScreenAt(99, 49), 8);
}

// A slider follows the held button without the repeat delay that applies to buttons. With one step
// per pixel from x = 100, pointer positions 105, 110 and 120 give the values 5, 10 and 20.
TEST_F(EventLoopTest, AHeldButtonDragsASliderAtEveryLook) {
    StartLoop(0, 0);
    std::uint16_t place = 0;
    Control slider;
    slider.kind = CK_HSLIDER;
    slider.hotkey = 253;
    slider.flags = CF_LEFT;
    slider.x = 100;
    slider.y = 100;
    slider.extent = 42;
    slider.limit = 42;  // one step per pixel
    slider.target = &place;
    HeadlessMouseMove(1, 105, 101);
    HeadlessMousePress(2, LEFT);
    HeadlessMouseMove(100, 110, 101);
    HeadlessMouseMove(200, 120, 101);
    HeadlessMouseRelease(300, LEFT);
    std::uint16_t last = 0;
    int calls = 0;
    // Stops before the release at 300 ms, so the button is still down at each call and the loop
    // has a reason to return 253.
    while (HeadlessNowMs() < 250) {
        ASSERT_EQ(RunEventLoop(0, &slider), 253);
        ASSERT_GE(slider.value, last);
        last = slider.value;
        ++calls;
    }
    EXPECT_EQ(place, 20);
    // At about 70 frames a second 250 ms hold some 17 looks, so 15 leaves room for the start.
    EXPECT_GE(calls, 15) << "every look at the held button acts again, one per display frame";
}

TEST_F(EventLoopTest, AHeldButtonActsOnceAtOnceAndRepeatsOnlyAfterTheDelay) {
    struct Case {
        std::uint32_t heldMs;
        // For the long hold, repeats run from roughly 390-450 ms until the release at 1010 ms.
        // That is 560-620 ms at 70 a second, or about 39-43 repeats plus the first action, and the
        // bounds add some slack.
        std::size_t minActions, maxActions;
    } cases[] = {{80, 1, 1}, {300, 1, 1}, {1000, 35, 46}};  // repeats from 0.38-0.44 s on, 70 a second
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "held " << c.heldMs << " ms");
        // Each case needs a fresh clock as well as fresh state, since its script and its expected
        // times count from zero.
        ResetToolkitState();
        StartLoop(0, 0);
        std::uint16_t count = 0;
        Control held = CountingButton('H', CF_SINK | CF_LEFT, 50, 50, &count);
        HeadlessMouseMove(1, 52, 52);
        HeadlessMousePress(10, LEFT);
        HeadlessMouseRelease(10 + c.heldMs, LEFT);
        // Comes after the longest hold, which ends at 1010 ms, so the key cannot cut the repeats
        // short.
        HeadlessType(1500, "q");
        std::vector<std::uint32_t> actedAtMs;
        while (RunEventLoop(0, &held) == 'H') actedAtMs.push_back(HeadlessNowMs());
        EXPECT_EQ(count, actedAtMs.size());
        EXPECT_GE(actedAtMs.size(), c.minActions);
        EXPECT_LE(actedAtMs.size(), c.maxActions);
        ASSERT_FALSE(actedAtMs.empty());
        EXPECT_LT(actedAtMs[0], 30u) << "the press acts at once";
        if (actedAtMs.size() > 1) {
            // Measured from the press at 10 ms: the first repeat must fall between 390 and 470 ms.
            EXPECT_GE(actedAtMs[1], 10u + 380u);
            EXPECT_LE(actedAtMs[1], 10u + 460u);
            // The last action may trail the release by about one frame, hence the 20 ms of slack.
            EXPECT_LE(actedAtMs.back(), 10u + c.heldMs + 20u);
        }
        EXPECT_EQ(Toolkit().currentControl, nullptr) << "let go after the release";
    }
}

TEST_F(EventLoopTest, WheelNotchesHitTheWheelControlUnderThePointerOneALook) {
    StartLoop(0, 0);
    Control button = Button('B', CF_HOTKEY | CF_LEFT | CF_RIGHT, 50, 50);  // under the pointer, but no wheel control
    Control area;
    area.kind = CK_AREA;
    area.hotkey = 250;
    area.flags = CF_NOFILL | CF_NOFRAME | CF_WHEEL;
    area.extent = 100;
    area.limit = 100;
    ControlList list = Chain({&button, &area});
    HeadlessMouseMove(1, 52, 52);
    // One event of two notches must come out as two calls with wheelTurn -1 each. Together with
    // the single notch at 100 ms that gives the sequence -1, -1, 1.
    HeadlessMouseWheel(5, -2);
    HeadlessMouseWheel(100, 1);
    HeadlessMouseMove(200, 150, 150);  // off the area
    HeadlessMouseWheel(210, 3);
    HeadlessType(400, "q");
    for (std::int8_t turn : {-1, -1, 1}) {
        EXPECT_EQ(RunEventLoop(0, list), 250);
        EXPECT_EQ(Toolkit().wheelTurn, turn);
        EXPECT_EQ(Toolkit().currentControl, &area);
    }
    EXPECT_EQ(RunEventLoop(0, list), 'q') << "notches off the area hit nothing";
    // The three notches at 210 ms are dropped, not saved up: were they still counted, they would
    // hit the area as soon as the pointer came back.
    EXPECT_EQ(Toolkit().wheelTurn, 0);
    EXPECT_EQ(Toolkit().wheelNotches, 0);
    EXPECT_EQ(Toolkit().currentControl, nullptr);
}

// With poll interval 0 the mouse is looked at in each pass, and a held button keeps the loop from
// reading the keyboard even when it hits no control. The key typed at 5 ms therefore comes back
// only after the release at 500 ms.
TEST_F(EventLoopTest, KeysWaitWhileAButtonIsHeld) {
    StartLoop(0, 0);
    Control far = Button('Z', CF_HOTKEY, 300, 190);
    HeadlessMouseMove(1, 10, 10);
    HeadlessMousePress(2, LEFT);
    HeadlessType(5, "k");
    HeadlessMouseRelease(500, LEFT);
    EXPECT_EQ(RunEventLoop(0, &far), 'k');
    EXPECT_GE(HeadlessNowMs(), 500u);
}

TEST_F(EventLoopTest, TheMouseIsLookedAtOnlyEveryPollTicks) {
    // A button held over a control without CF_CLICK from 2 ms to 1000 ms, and
    // a key typed at 200 ms: each look acts on the control again, and the key
    // is read in a pass between two looks, while the button is still held.
    struct Case {
        std::uint16_t poll;
        int minActions, maxActions;  // by the time the key comes back
        std::uint32_t keyBackBefore;
    } cases[] = {{0, 14, 1000, 1100}, {3, 1, 1, 400}};
    for (const Case& c : cases) {
        ResetToolkitState();
        StartLoop(0, c.poll);
        std::uint16_t count = 0;
        Control held = CountingButton('H', CF_LEFT, 50, 50, &count);
        HeadlessMouseMove(1, 52, 52);
        HeadlessMousePress(2, LEFT);
        HeadlessType(200, "k");
        HeadlessMouseRelease(1000, LEFT);
        std::uint16_t b, x, y;
        NextMouseEvent(b, x, y);  // the queued press once taken, only the held button is left
        std::uint8_t key = 0;
        while ((key = RunEventLoop(0, &held)) == 'H') {}
        EXPECT_EQ(key, 'k') << "poll " << c.poll;
        EXPECT_LT(HeadlessNowMs(), c.keyBackBefore) << "poll " << c.poll;
        EXPECT_GE(count, c.minActions) << "poll " << c.poll;
        EXPECT_LE(count, c.maxActions) << "poll " << c.poll;
    }
}

TEST_F(EventLoopTest, TickIntervalsSurviveTheCountersWrap) {
    // The counter stands at tick 0, just after its wrap: six ticks since the
    // idle default, two since the last look.
    StartLoop(8, 3);
    // Elapsed ticks are taken modulo 65536: 0 - 65530 gives 6, so the idle interval of 8 is
    // complete at tick 2. Likewise 0 - 65534 gives 2, and the poll interval of 3 is complete at
    // tick 1.
    Toolkit().lastIdleTick = 65530;
    Toolkit().lastPollTick = 65534;
    Control button = Button('X', CF_HOTKEY, 100, 100);
    EXPECT_EQ(RunEventLoop('F', &button), 'F');
    EXPECT_EQ(Toolkit().lastIdleTick, 2) << "fired once eight ticks had passed";
    EXPECT_EQ(Toolkit().lastPollTick, 1) << "looked once three ticks had passed";
}

TEST_F(EventLoopTest, TheIdleDefaultNeverJoinsAPressOrAKey) {
    // An idle interval of 0 makes the default due at once, so 'F' would be returned if waiting
    // input did not take precedence.
    StartLoop(0, 0);
    Control play = Button('F', CF_HOTKEY, 200, 100);
    Control click = Button('C', CF_LEFT | CF_CLICK, 50, 50);
    ControlList list = Chain({&play, &click});
    Click(1, 52, 52);
    HeadlessAdvance(5);
    EXPECT_EQ(RunEventLoop('F', list), 'C');
    // Stamped relative to the current time, because the first call may already have moved the
    // clock.
    HeadlessType(HeadlessNowMs() + 1, "x");
    HeadlessAdvance(5);
    EXPECT_EQ(RunEventLoop('F', list), 'x');
}

TEST_F(EventLoopTest, TheIdleDefaultJoinsHeldButtonsOnlyAfterALaterLook) {
    struct Case {
        std::uint16_t lastPoll, lastIdle;
        // With a button held, the default key wins only if the last look is strictly later than
        // the last idle default: 3 against 2 gives 'F', while 2 against 3 and the tie 3 against 3
        // give 'H'.
        std::uint8_t expected;
    } cases[] = {{3, 2, 'F'}, {2, 3, 'H'}, {3, 3, 'H'}};
    for (const Case& c : cases) {
        ResetToolkitState();
        StartLoop(0, 0);
        Control play = Button('F', CF_HOTKEY, 200, 100);
        Control held = Button('H', CF_LEFT, 50, 50);
        ControlList list = Chain({&play, &held});
        HeadlessMouseMove(1, 52, 52);
        HeadlessMousePress(2, LEFT);
        HeadlessAdvance(300);  // tick 5
        std::uint16_t b, x, y;
        // Empties the press queue, so that only the live state of the held button is left for the
        // loop to find.
        while (NextMouseEvent(b, x, y)) {}
        Toolkit().lastPollTick = c.lastPoll;
        Toolkit().lastIdleTick = c.lastIdle;
        EXPECT_EQ(RunEventLoop('F', list), c.expected) << c.lastPoll << " " << c.lastIdle;
    }
}

TEST_F(EventLoopTest, TheIdleDefaultWaitsForItsInterval) {
    StartLoop(4, 0);  // about 220 ms
    Control button = Button('X', CF_HOTKEY, 100, 100);
    const std::uint32_t start = HeadlessNowMs();
    EXPECT_EQ(RunEventLoop('F', &button), 'F');
    const std::uint32_t first = HeadlessNowMs();
    EXPECT_EQ(RunEventLoop('F', &button), 'F');
    const std::uint32_t second = HeadlessNowMs();
    EXPECT_GE(first - start, 160u);  // the first interval counts from tick 0
    // Four ticks of about 55 ms make 220 ms, and the bounds allow 20 ms either way. The second
    // interval runs from one firing to the next, which makes it the exact one to measure.
    EXPECT_GE(second - first, 200u);
    EXPECT_LE(second - first, 240u);
}

TEST_F(EventLoopTest, AFirstLookWithoutInputLetsTheHighlightGo) {
    StartLoop(0, 0);
    Control lit = Button('L', CF_SINK, 100, 100);
    Toolkit().currentControl = &lit;
    DrawControl(&lit, true);
    HeadlessType(50, "q");
    EXPECT_EQ(RunEventLoop(0, &lit), 'q');
    EXPECT_EQ(Toolkit().currentControl, nullptr);
    EXPECT_EQ(ScreenAt(99, 99), 7);
    // Hide and show calls nest, so a count of 0 shows that the loop balanced them while redrawing
    // the control.
    EXPECT_EQ(HeadlessPointerShown(), 0);
}

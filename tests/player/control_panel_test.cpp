/*
 * Checks the player's panel controls, keys and mouse in two ways. The first group prepares a
 * three-turn movie, hands key codes straight to HandlePlayerKey and compares the state that
 * Stepper(), Panel(), View() and Toolkit() give. The second group queues timed keys and mouse
 * events, runs the whole program on a movie file and then looks at the state and the picture it
 * left. Such a script must be queued before Run(), and each one ends with key 27, which ends the
 * program. Tests that go through several scripts rebuild the fixture before each one, so that no
 * case starts from the state of the last.
 */
#include "control_panel.h"

#include <gtest/gtest.h>

#include <vector>

#include "controls.h"
#include "headless_backend.h"
#include "map_view.h"
#include "pc_scan_codes.h"
#include "player_fixture.h"
#include "player_start.h"
#include "player_state.h"
#include "sample_movies.h"
#include "screen.h"
#include "screen_image.h"
#include "turn_stepper.h"

namespace {

// Script times count from here, 200 ms after the key that SetUp() queues, so a test's first event
// does not meet the revision screen.
constexpr std::uint32_t AFTER_REVISION_MS = 300;  // the revision screen is dismissed at 100 ms

// Drives the panel without the program's main loop: nothing moves between two calls, so a test
// sees exactly what one key code did.
class ControlPanelTest : public PlayerTest {
protected:
    // Start-up as far as the first turn, without the revision screen's wait.
    void OpenSample() {
        OpenMovie(ThreeTurnsAroundTheCentre());
        Stepper().turnsRead = 1;
        // The count has to come first and its result has to be kept at once: the slider's limit is
        // copied from turnsRead before StepTo(TURN_FIRST) takes the stepper back to the start.
        StepTo(TURN_COUNT);
        Panel().turnSlider.limit = Stepper().turnsRead;
        StepTo(TURN_FIRST);
        // A fixed centre and scale make the expected numbers easy to work out: at scale 40 one
        // screen pixel is 40 view units.
        View().ViewX = CENTRE;
        View().ViewY = CENTRE;
        View().ViewScale = 40;
    }
    // In quarter units, so 2000 in the movie's own coordinates. The scripted runs expect the
    // program to start on the same centre.
    static constexpr std::int16_t CENTRE = 8000;
};

// The order of the table is part of the check, since it is the order in which the list is linked.
// A control that is added, dropped or moved in the panel needs the same change here.
TEST_F(ControlPanelTest, ThePanelListHoldsEveryControlInHitOrder) {
    OpenSample();
    struct Expected {
        std::uint16_t hotkey;
        std::uint8_t kind;
        std::int16_t x, y;
        std::uint16_t value;
        std::uint16_t flags;
    };
    // The two sets of flags differ in CF_CLICK alone. The buttons that pan, zoom or step a turn
    // lack it, while those that jump, choose a direction, centre or pause have it.
    constexpr std::uint16_t HELD = CF_SINK | CF_HOTKEY | CF_LEFT;
    constexpr std::uint16_t PRESSED = HELD | CF_CLICK;
    const Expected expected[] = {
        {'L', CK_LABEL, 15, 7, 0, CF_HIDDEN | CF_HOTKEY | CF_CLICK | CF_LEFT},
        {'F', CK_BUTTON, 291, 137, 7, HELD},
        {'R', CK_BUTTON, 269, 137, 6, HELD},
        {'O', CK_BUTTON, 269, 127, 5, PRESSED},
        {'S', CK_TOGGLE, 280, 127, 4, PRESSED},
        {'P', CK_BUTTON, 291, 127, 3, PRESSED},
        {'E', CK_BUTTON, 291, 117, 2, PRESSED},
        {'L', CK_BUTTON, 280, 117, 1, PRESSED},
        {'B', CK_BUTTON, 269, 117, 0, PRESSED},
        {'-', CK_BUTTON, 291, 157, 14, HELD},
        {'2', CK_BUTTON, 280, 157, 13, HELD},
        {'+', CK_BUTTON, 269, 157, 12, HELD},
        {'4', CK_BUTTON, 269, 147, 11, HELD},
        {'5', CK_BUTTON, 280, 147, 10, PRESSED},
        {'6', CK_BUTTON, 291, 147, 9, HELD},
        {'8', CK_BUTTON, 280, 137, 8, HELD},
        {KEY_MAP_DRAG, CK_AREA, 0, 0, 42, CF_NOFILL | CF_NOFRAME | CF_RIGHT},
        {KEY_MAP_CLICK, CK_AREA, 0, 0, 42, CF_NOFILL | CF_NOFRAME | CF_CLICK | CF_LEFT},
        {KEY_MAP_WHEEL, CK_AREA, 0, 0, 42, CF_NOFILL | CF_NOFRAME | CF_WHEEL},
        {KEY_STEPS, CK_HSLIDER, 269, 170, 42, CF_LEFT},
        {KEY_TURN, CK_BUTTON, 305, 117, 8, CF_LINKED | CF_STEP_DOWN | HELD},
        {KEY_TURN, CK_BUTTON, 305, 157, 13, CF_LINKED | CF_STEP_UP | HELD},
        {KEY_TURN, CK_VSLIDER, 306, 127, 1, CF_LEFT},  // at the first turn
    };
    // The list is walked in step with the table. The ASSERT in the loop stops the test before a
    // list that is too short would be followed through a null pointer.
    Control* c = Toolkit().activeList;
    for (const Expected& e : expected) {
        ASSERT_NE(c, nullptr);
        SCOPED_TRACE(testing::Message() << "control with hotkey " << e.hotkey << " at (" << e.x << ", " << e.y << ")");
        EXPECT_EQ(c->hotkey, e.hotkey);
        EXPECT_EQ(c->kind, e.kind);
        EXPECT_EQ(c->x, e.x);
        EXPECT_EQ(c->y, e.y);
        // The areas' value is not compared, so the 42 in their three rows only fills the column.
        if (e.kind != CK_AREA) {
            EXPECT_EQ(c->value, e.value);
        }
        EXPECT_EQ(c->flags, e.flags);
        if (e.kind == CK_BUTTON || e.kind == CK_TOGGLE) {
            EXPECT_EQ(c->data, &panelIcons);
        }
        c = c->next;
    }
    // After the last row the list must be at its end, which catches a control too many.
    EXPECT_EQ(c, nullptr);
    // What the controls point at.
    EXPECT_EQ(Panel().nameLabel, Toolkit().activeList);
    EXPECT_EQ(Panel().nameLabel->extent, 38);
    EXPECT_EQ(Panel().nameLabel->limit, 50);
    EXPECT_EQ(Panel().nameLabel->data, &MovieNames().movieName);
    EXPECT_EQ(Panel().pauseToggle->extent, 0x104);
    // The controls write through these pointers into the panel's and the stepper's state, so a
    // wrong target would change the wrong variable even if the control looked right.
    EXPECT_EQ(Panel().pauseToggle->target, &Panel().paused);
    EXPECT_EQ(Panel().mapDragArea->target, &Panel().mapHit);
    EXPECT_EQ(Panel().mapClickArea->target, &Panel().mapHit);
    EXPECT_EQ(Panel().mapClickArea->extent, 260);
    EXPECT_EQ(Panel().mapClickArea->limit, 199);
    EXPECT_EQ(Panel().mapWheelArea->target, nullptr);
    EXPECT_EQ(Panel().mapWheelArea->extent, 260);
    EXPECT_EQ(Panel().mapWheelArea->limit, 199);
    EXPECT_EQ(Panel().stepsSlider.target, &Stepper().motionSteps);
    EXPECT_EQ(Panel().stepsSlider.extent, 42);
    EXPECT_EQ(Panel().stepsSlider.limit, 84);
    EXPECT_EQ(Panel().turnUpButton.target, &Panel().turnSlider);
    EXPECT_EQ(Panel().turnDownButton.target, &Panel().turnSlider);
    EXPECT_EQ(Panel().turnSlider.target, &Stepper().targetTurn);
    EXPECT_EQ(Panel().turnSlider.extent, 25);
    // The three-turn movie gives a limit of 4: this is the turnsRead that OpenSample() copied
    // after the count.
    EXPECT_EQ(Panel().turnSlider.limit, 4);
}

// Each row gives a view, a map hit and the view one key code must leave. The keys pan by 8 pixels
// times the scale, 8 * 40 = 320, and y grows upwards on the map although screen rows grow
// downwards.
TEST_F(ControlPanelTest, ViewKeysPanZoomAndCentre) {
    OpenSample();
    struct Case {
        std::uint8_t code;
        std::int16_t viewX, viewY;
        std::uint16_t scale;
        std::int16_t rx = 0, ry = 0;  // the map hit, for the two map areas
        std::int16_t expectX, expectY;
        std::uint16_t expectScale;
    };
    // Clicks are measured from the map's middle pixel (130, 100). At scale 4 a click on (0, 199)
    // gives 8000 - 130 * 4 = 7480 and 8000 + (100 - 199) * 4 = 7604. A drag moves by a tenth of
    // that distance in whole pixels: (140, 110) is 10 pixels off both ways, so one pixel, or 40
    // units, each way.
    const Case cases[] = {
        {'8', 8000, 8000, 40, 0, 0, 8000, 8320, 40},
        {'2', 8000, 8000, 40, 0, 0, 8000, 7680, 40},
        {'4', 8000, 8000, 40, 0, 0, 7680, 8000, 40},
        {'6', 8000, 8000, 40, 0, 0, 8320, 8000, 40},
        {'6', 32700, 8000, 40, 0, 0, -32516, 8000, 40},  // no bounds: 16 bits wrap
        {'2', 8000, -32700, 40, 0, 0, 8000, 32516, 40},
        {'5', 123, -456, 7, 0, 0, 8000, 8000, 7},
        {'+', 8000, 8000, 40, 0, 0, 8000, 8000, 37},
        {'+', 8000, 8000, 1, 0, 0, 8000, 8000, 1},
        {'-', 8000, 8000, 40, 0, 0, 8000, 8000, 43},
        {'-', 8000, 8000, 187, 0, 0, 8000, 8000, 187},
        {KEY_MAP_CLICK, 8000, 8000, 40, 130, 100, 8000, 8000, 40},  // the centre stays
        {KEY_MAP_CLICK, 8000, 8000, 40, 131, 99, 8040, 8040, 40},
        {KEY_MAP_CLICK, 8000, 8000, 4, 0, 199, 7480, 7604, 4},
        {KEY_MAP_DRAG, 8000, 8000, 40, 121, 91, 8000, 8000, 40},  // within 9 pixels: still
        {KEY_MAP_DRAG, 8000, 8000, 40, 139, 109, 8000, 8000, 40},
        {KEY_MAP_DRAG, 8000, 8000, 40, 140, 110, 8040, 7960, 40},
        {KEY_MAP_DRAG, 8000, 8000, 40, 0, 0, 7480, 8400, 40},  // -130 / 10, 100 / 10
        {'H', 8000, 8000, 40, 0, 0, 8000, 8000, 40},           // the Up arrow's code: no action
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << int(c.code) << " from (" << c.viewX << ", " << c.viewY
                                        << ") scale " << c.scale << " hit (" << c.rx << ", " << c.ry << ")");
        // View and hit are both set afresh for every row, so the rows can be reordered or removed
        // freely.
        View().ViewX = c.viewX;
        View().ViewY = c.viewY;
        View().ViewScale = c.scale;
        Panel().mapHit.relativeX = c.rx;
        Panel().mapHit.relativeY = c.ry;
        // False means that the player goes on; KEY_ESCAPE is expected to give true in the test of
        // the turn keys.
        EXPECT_FALSE(HandlePlayerKey(c.code));
        EXPECT_EQ(View().ViewX, c.expectX);
        EXPECT_EQ(View().ViewY, c.expectY);
        EXPECT_EQ(View().ViewScale, c.expectScale);
    }
}

TEST_F(ControlPanelTest, ZoomSequencesStayBetweenOneAnd191) {
    OpenSample();
    std::vector<std::uint16_t> in;
    // Runs until a press no longer changes the scale: the loop ends when the last value stored
    // equals the current one. The test for an empty vector must come first, as back() needs an
    // element.
    for (View().ViewScale = 40; in.empty() || in.back() != View().ViewScale;) {
        in.push_back(View().ViewScale);
        HandlePlayerKey('+');
    }
    const std::vector<std::uint16_t> firstIn = {40, 37, 34, 31, 29};
    EXPECT_EQ(std::vector<std::uint16_t>(in.begin(), in.begin() + 5), firstIn);
    EXPECT_EQ(in.back(), 1);
    std::vector<std::uint16_t> out;
    for (View().ViewScale = 40; out.empty() || out.back() != View().ViewScale;) {
        out.push_back(View().ViewScale);
        HandlePlayerKey('-');
    }
    const std::vector<std::uint16_t> firstOut = {40, 43, 46, 50};
    const std::vector<std::uint16_t> lastOut = {164, 175, 187};
    EXPECT_EQ(std::vector<std::uint16_t>(out.begin(), out.begin() + 4), firstOut);
    EXPECT_EQ(std::vector<std::uint16_t>(out.end() - 3, out.end()), lastOut);
    // Zooming out from 40 stops at 187, so that sequence alone never comes near the bound.
    // Starting from every scale up to 191 tries the others too, in both directions.
    for (std::uint16_t start = 1; start <= 191; ++start) {
        for (std::uint8_t key : {'+', '-'}) {
            View().ViewScale = start;
            for (int i = 0; i < 100; ++i) {
                HandlePlayerKey(key);
                ASSERT_GE(View().ViewScale, 1);
                ASSERT_LE(View().ViewScale, 191);
            }
        }
    }
}

TEST_F(ControlPanelTest, TurnKeysStepJumpAndChooseTheDirection) {
    OpenSample();
    struct Case {
        std::uint8_t code;
        std::uint16_t fromTurn;  // reached by a jump, motion finished
        std::uint8_t direction;  // playDirection before
        std::uint16_t expectTurn;
        std::uint8_t expectDirection;
    };
    // Both cases of a letter must act alike. F and R step and set the direction, P and O only set
    // it, and B and E jump to the ends and leave it alone, which is why their rows start from
    // either direction.
    const Case cases[] = {
        {'F', 2, 'R', 3, 'F'}, {'f', 2, 'R', 3, 'F'},       {'R', 3, 'F', 2, 'R'}, {'r', 3, 'F', 2, 'R'},
        {'P', 2, 'R', 2, 'F'}, {'p', 2, 'R', 2, 'F'},       {'O', 2, 'F', 2, 'R'}, {'o', 2, 'F', 2, 'R'},
        {'B', 3, 'R', 1, 'R'}, {'b', 3, 'F', 1, 'F'},       {'E', 1, 'R', 3, 'R'}, {'e', 1, 'F', 3, 'F'},
        {'S', 2, 'F', 2, 'F'}, {KEY_STEPS, 2, 'R', 2, 'R'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " at turn " << c.fromTurn);
        // Each row goes back to the first turn before it jumps to its own, so the turn that the
        // row before ended on has no influence.
        StepTo(TURN_FIRST);
        if (c.fromTurn > 1) StepTo(c.fromTurn);
        Stepper().motionStep = Stepper().motionSteps;
        Panel().playDirection = c.direction;
        EXPECT_FALSE(HandlePlayerKey(c.code));
        EXPECT_EQ(Stepper().targetTurn, c.expectTurn);
        EXPECT_EQ(Panel().playDirection, c.expectDirection);
    }
    // The turn slider's code steps only when the target moved.
    StepTo(TURN_FIRST);
    // Does the slider's part by hand: the slider's target points at targetTurn, so moving it
    // stores the new turn there. The key code then has to bring turnsRead from 1 to 3.
    Stepper().targetTurn = 3;
    HandlePlayerKey(KEY_TURN);
    EXPECT_EQ(Stepper().turnsRead, 3);
    EXPECT_TRUE(HandlePlayerKey(KEY_ESCAPE));
}

TEST_F(ControlPanelTest, TheNameLabelIsShownAndWipedByL) {
    OpenSample();
    View().lastView = {};
    DrawMapView(View().ViewX, View().ViewY, View().ViewScale);
    // A copy of the surface with the label hidden. The second drawing uses the same view, so the
    // pixels that differ from the copy are the label's.
    std::vector<std::uint8_t> before(Toolkit().drawSurface, Toolkit().drawSurface + SCREEN_BYTES);
    HandlePlayerKey('L');
    EXPECT_EQ(Panel().nameLabel->flags & CF_HIDDEN, 0);
    DrawMapView(View().ViewX, View().ViewY, View().ViewScale);
    // The label (38 characters of the small font from column 15) lies over the map.
    int changed = 0;
    // The rectangle reaches one pixel beyond the label's left and top, 230 columns by 8 rows or
    // 1840 pixels. More than 100 changed ones show that text and face are there without fixing the
    // font's exact shapes.
    for (int y = 6; y <= 13; ++y) {
        for (int x = 14; x <= 15 + 38 * 6; ++x) changed += Toolkit().drawSurface[y * 320 + x] != before[y * 320 + x];
    }
    EXPECT_GT(changed, 100);
    EXPECT_EQ(DrawnPixel(15, 7), 9) << "the label's face";
    HandlePlayerKey('l');
    EXPECT_NE(Panel().nameLabel->flags & CF_HIDDEN, 0);
    // No map is drawn between the key and this check, so the key itself must have wiped the label.
    EXPECT_EQ(DrawnPixel(15, 7), 0) << "wiped off in colour 0";
}

// The whole program on the sample movie, driven by a script.
class PlayerRunTest : public PlayerTest {
protected:
    // Writes the sample to TEST_MOVIE each time, so a test that wants another movie has to write
    // its own after this call.
    void SetUp() override {
        PlayerTest::SetUp();
        ThreeTurnsAroundTheCentre().Write(TEST_MOVIE);
        HeadlessKey(100, 13);  // the revision screen
    }
    // Clicks the left button on a pixel.
    static void Click(std::uint32_t atMs, int x, int y) {
        // The pointer moves a millisecond before the press, so that the press already finds it on
        // the control. The button is down for 29 ms, well below the 80 ms that still counts as a
        // single action in the test of held buttons.
        HeadlessMouseMove(atMs, x, y);
        HeadlessMousePress(atMs + 1, 0);
        HeadlessMouseRelease(atMs + 30, 0);
    }
    // The ASSERTs here leave only this function when they fail; the calling test still goes on to
    // its own checks.
    void Run() {
        RunResult run = RunProgram({TEST_MOVIE});
        ASSERT_EQ(run.exitCode, -1) << run.output;
        ASSERT_EQ(run.output, "");
    }
};

TEST_F(PlayerRunTest, TheFirstPictureMatchesItsGoldenImage) {
    HeadlessKey(AFTER_REVISION_MS, 27);
    Run();
    EXPECT_EQ(Stepper().targetTurn, 1);
    EXPECT_EQ(Panel().paused, 1);
    EXPECT_EQ(View().ViewScale, 40);
    EXPECT_TRUE(ScreenMatchesGolden("first_turn"));
}

TEST_F(PlayerRunTest, ExtendedKeysActAsTheCharactersOfTheirScanCodes) {
    struct Case {
        const char* name;
        const char* before;  // typed first
        std::uint8_t scanCode;
        std::uint16_t expectTurn;
        std::uint8_t expectDirection;
        std::uint8_t expectPaused;
    };
    // The keys typed first put the player in a state where the effect can be seen: after "o" the
    // direction is 'R', so only Down acting as P can make it 'F' again, and after "e" there are
    // turns to step back to.
    const Case cases[] = {
        {"Down is P", "o", SCAN_DOWN, 1, 'F', 1},     {"End is O", "", SCAN_END, 1, 'R', 1},
        {"Ins is R", "e", SCAN_INSERT, 2, 'R', 1},    {"F8 is B", "e", 0x42, 1, 'F', 1},
        {"Del is S", "", SCAN_DELETE, 3, 'F', 1},  // play runs to the end, which pauses it
        {"Up has no action", "", SCAN_UP, 1, 'F', 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest calls these two only once around the whole test, so a test with several runs
        // has to do it itself for each run. SetUp() also queues the key for the revision screen
        // again, so it must come before the case's own events.
        TearDown();
        SetUp();
        HeadlessType(AFTER_REVISION_MS, c.before);
        HeadlessExtendedKey(AFTER_REVISION_MS + 100, c.scanCode);
        HeadlessKey(AFTER_REVISION_MS + 20000, 27);
        Run();
        EXPECT_EQ(Stepper().turnsRead, c.expectTurn);
        EXPECT_EQ(Panel().playDirection, c.expectDirection);
        EXPECT_EQ(Panel().paused, c.expectPaused);
    }
}

TEST_F(PlayerRunTest, PlayForwardGlidesThroughEveryMotionStepToTheEnd) {
    HeadlessKey(AFTER_REVISION_MS, 'S');
    HeadlessKey(AFTER_REVISION_MS + 60000, 27);
    Run();
    EXPECT_EQ(Stepper().targetTurn, 3);
    EXPECT_EQ(Stepper().motionStep, Stepper().motionSteps);
    EXPECT_EQ(Panel().paused, 1);
    // Positions are kept in quarter units: 1000 + 180 + 120 = 1300 in the movie becomes 5200.
    EXPECT_EQ(Stepper().ships[1].x, 4 * (1000 + 180 + 120)) << "the ships end at their last recorded places";
}

TEST_F(PlayerRunTest, ReversePlayJumpsBackToTheFirstTurnAndPauses) {
    // 'e' goes to the last turn, 'o' turns the direction to reverse and 'S' starts the play; the
    // order matters, as the play takes the direction set before it.
    HeadlessType(AFTER_REVISION_MS, "eoS");
    HeadlessKey(AFTER_REVISION_MS + 60000, 27);
    Run();
    EXPECT_EQ(Stepper().targetTurn, 1);
    EXPECT_EQ(Panel().paused, 1);
    EXPECT_EQ(Panel().playDirection, 'R');
}

TEST_F(PlayerRunTest, MouseWorksTheButtonsSlidersAndMapAreas) {
    Click(AFTER_REVISION_MS, 291 + 3, 117 + 2);  // 'E': the last turn
    Click(AFTER_REVISION_MS + 200, 140, 90);     // the map: the clicked point becomes the centre
    // The steps slider's left end sets 0 for an instant; the loop makes it 1.
    Click(AFTER_REVISION_MS + 400, 269, 171);
    HeadlessKey(AFTER_REVISION_MS + 1000, 27);
    Run();
    EXPECT_EQ(Stepper().targetTurn, 3);
    // The click at (140, 90) lies 10 pixels right of and 10 above the middle (130, 100), so at
    // scale 40 both coordinates grow by 400. Jumping to the last turn must not have moved the
    // view.
    EXPECT_EQ(View().ViewX, 8000 + 10 * 40);
    EXPECT_EQ(View().ViewY, 8000 + 10 * 40);
    EXPECT_EQ(Stepper().motionSteps, 1);
}

TEST_F(PlayerRunTest, HeldTurnButtonsStepTheTurnSliderAndTheStepperFollows) {
    struct Case {
        const char* name;
        std::vector<int> heldButtonRows;  // held for a second each: 117 the up button, 157 the down one
        std::uint16_t turn, motionStep;
    };
    // The arrows follow the screen, not the number: the lower one raises the turn. Going back
    // leaves motionStep at 0, the start of that turn's motion, while running down to the last turn
    // ends with all 42 steps done.
    const Case cases[] = {
        {"up at the first turn replays it", {117}, 1, 0},
        {"down runs on to the last turn", {157}, 3, 42},
        {"then up runs back to the first", {157, 117}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        std::uint32_t at = AFTER_REVISION_MS;
        for (int row : c.heldButtonRows) {
            HeadlessMouseMove(at, 305 + 2, row + 2);
            HeadlessMousePress(at + 1, 0);
            HeadlessMouseRelease(at + 1000, 0);
            // Leaves 200 ms between one release and the next press, or key 27 after the last one.
            at += 1200;
        }
        HeadlessKey(at, 27);
        Run();
        EXPECT_EQ(Stepper().turnsRead, c.turn);
        EXPECT_EQ(Stepper().targetTurn, c.turn);
        EXPECT_EQ(Panel().turnSlider.value, c.turn);
        EXPECT_EQ(Stepper().motionStep, c.motionStep);
    }
}

TEST_F(PlayerRunTest, APanelButtonActsOnceForAClickAndRepeatsOnlyWhenHeld) {
    // The '6' button moves the view right by 8 pixels (320 quarter units) per action.
    struct Case {
        std::uint32_t heldMs;
        int minActions, maxActions;
    } cases[] = {{80, 1, 1}, {300, 1, 1}, {1000, 35, 46}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "held " << c.heldMs << " ms");
        TearDown();
        SetUp();
        HeadlessMouseMove(AFTER_REVISION_MS, 291 + 3, 147 + 2);
        HeadlessMousePress(AFTER_REVISION_MS + 1, 0);
        HeadlessMouseRelease(AFTER_REVISION_MS + 1 + c.heldMs, 0);
        HeadlessKey(AFTER_REVISION_MS + 1500, 27);
        Run();
        const int actions = (View().ViewX - 8000) / 320;
        // No remainder means that the view moved by whole actions, so the division above lost
        // nothing. Even 46 actions end at 8000 + 46 * 320 = 22720, which is within 16 bits.
        EXPECT_EQ((View().ViewX - 8000) % 320, 0);
        EXPECT_GE(actions, c.minActions);
        EXPECT_LE(actions, c.maxActions);
    }
}

// Every case expects turn 2 of 3, so both a click that does nothing and one that steps twice would
// show.
TEST_F(PlayerRunTest, QuickClicksOnTheTurnButtonsStepOneTurn) {
    struct Case {
        const char* name;
        const char* before;  // typed first
        int x, y;
        std::uint16_t expectTurn;
    } cases[] = {
        {"one turn back", "e", 269 + 3, 137 + 2, 2},
        {"the turn slider's down arrow", "", 305 + 3, 157 + 2, 2},
        {"the turn slider's up arrow", "e", 305 + 3, 117 + 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        HeadlessType(AFTER_REVISION_MS, c.before);
        HeadlessMouseMove(AFTER_REVISION_MS + 100, c.x, c.y);
        HeadlessMousePress(AFTER_REVISION_MS + 101, 0);
        HeadlessMouseRelease(AFTER_REVISION_MS + 181, 0);
        HeadlessKey(AFTER_REVISION_MS + 1000, 27);
        Run();
        EXPECT_EQ(Stepper().targetTurn, c.expectTurn);
    }
}

// Twelve turns, each with a planet change.
MovieWriter TwelveTurns() {
    MovieWriter movie;
    for (int turn = 1; turn <= 12; ++turn) movie.Planets({{turn, 1}}).EndTurn();
    return movie;
}

// Play starts at turn 12 and steps back once at the start. With 42 steps the next step comes after
// 0.6 s, so 300 ms ends on 11 and 900 ms on 10. With 10 steps about six more fit into 900 ms, 12 -
// 1 - 6 = 5, and the range allows one turn either way.
TEST_F(PlayerRunTest, ReversePlayStepsBackOnceEveryMotionStepsPasses) {
    struct Case {
        const char* name;
        bool tenSteps;        // the steps slider set to 10 first
        bool handR;           // 'r' typed 100 ms into reverse play
        std::uint32_t escMs;  // after the start of reverse play
        std::uint16_t minTurn, maxTurn;
    } cases[] = {
        {"at once as it starts", false, false, 300, 11, 11},  // 42 passes at 70 a second: 0.6 s a turn
        {"then after 42 passes", false, false, 900, 10, 10},
        {"the steps slider sets the pace", true, false, 900, 4, 6},  // 10 passes: 0.14 s a turn
        {"R by hand goes back at once", false, true, 300, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Replaces the three-turn sample that SetUp() has just written to the same path.
        TwelveTurns().Write(TEST_MOVIE);
        HeadlessType(AFTER_REVISION_MS, "eo");
        // The slider is 42 pixels long for 84 steps, so 5 pixels from its left end set 5 * 84 / 42
        // = 10.
        if (c.tenSteps) Click(AFTER_REVISION_MS + 20, 269 + 5, 171);
        const std::uint32_t start = AFTER_REVISION_MS + 100;
        HeadlessKey(start, 'S');
        if (c.handR) HeadlessKey(start + 100, 'r');
        HeadlessKey(start + c.escMs, 27);
        Run();
        EXPECT_EQ(Stepper().motionSteps, c.tenSteps ? 10 : 42);
        // The play is cut off by key 27 before it reaches the first turn, where it would have
        // paused itself.
        EXPECT_EQ(Panel().paused, 0);
        EXPECT_GE(Stepper().targetTurn, c.minTurn);
        EXPECT_LE(Stepper().targetTurn, c.maxTurn);
    }
}

TEST_F(PlayerRunTest, StepsBackLeaveNoGhostsOfLaterTurns) {
    // A minefield and a ship of race 7 (colour 4) in turns 2 and 3 only.
    MovieWriter movie;
    // Turn 1 has nothing of race 7, so stepping back to it must leave no pixel of that colour.
    // Turn 3 adds only a planet change, so the minefield and the ship must still be there from
    // turn 2.
    movie.Planets({{1, 1}}).EndTurn();
    movie.Minefields({{1, MinefieldSlot{2000, 2000, 100, 7}}}).Ships({ShipAppears(1, 7, 2000, 2100)}).EndTurn();
    movie.Planets({{2, 2}}).EndTurn();
    struct Case {
        const char* keys;
        std::uint16_t turn;
        bool raceSevenShown;
    } cases[] = {{"er", 2, true}, {"err", 1, false}, {"fff", 2, true}, {"e", 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        TearDown();
        SetUp();
        movie.Write(TEST_MOVIE);
        HeadlessType(AFTER_REVISION_MS, c.keys);
        HeadlessKey(AFTER_REVISION_MS + 500, 27);
        Run();
        EXPECT_EQ(Stepper().targetTurn, c.turn);
        int raceSeven = 0;
        // Counts over the map area only, columns 0 to 260, so that colours in the side panel have
        // no say. Nothing else on the map may be drawn in colour 4, or the case that expects none
        // would fail.
        for (int y = 0; y <= 199; ++y) {
            for (int x = 0; x <= 260; ++x) raceSeven += ScreenPixel(x, y) == 4;
        }
        EXPECT_EQ(raceSeven > 0, c.raceSevenShown) << raceSeven << " pixels of race 7";
    }
}

TEST_F(PlayerRunTest, TheWheelZoomsOneStepANotchOverTheMapOnly) {
    HeadlessMouseMove(AFTER_REVISION_MS, 100, 100);
    HeadlessMouseWheel(AFTER_REVISION_MS + 10, -2);  // away from the user: in, twice
    HeadlessMouseWheel(AFTER_REVISION_MS + 100, 1);  // out, once
    HeadlessMouseMove(AFTER_REVISION_MS + 200, 300, 50);
    HeadlessMouseWheel(AFTER_REVISION_MS + 210, -3);  // over the side panel: nothing
    HeadlessKey(AFTER_REVISION_MS + 500, 27);
    Run();
    // Two notches in take 40 to 37 and 34, and one out brings it back to 37. The three notches at
    // column 300 are beyond the map's last column, 260, and must change nothing.
    EXPECT_EQ(View().ViewScale, 37);
    EXPECT_EQ(View().ViewX, 8000);
    EXPECT_EQ(View().ViewY, 8000);
}

TEST_F(PlayerRunTest, EscEndsThePlayEvenWhilePlaying) {
    HeadlessKey(AFTER_REVISION_MS, 'S');
    HeadlessKey(AFTER_REVISION_MS + 50, 27);
    Run();
    // Reaching the last turn would have set paused to 1, so 0 together with a turn below 3 shows
    // that the key ended the program in the middle of the play.
    EXPECT_EQ(Panel().paused, 0);
    EXPECT_LT(Stepper().targetTurn, 3);
}

}  // namespace

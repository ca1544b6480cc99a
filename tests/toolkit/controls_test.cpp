/*
 * Checks how toolkit controls are measured, drawn, hit and acted on, by reading pixels back from
 * the headless screen. A test fills in Control structs on its own stack, passes them to calls such
 * as DrawControl, ControlAction or HitTest, and then compares colours, letter pictures or the
 * values stored through target. The fixture starts the toolkit and sets the panel colours first,
 * and the expected pictures depend on both. Tests that draw several cases in one place clear the
 * surface in between, since a control without fill leaves old pixels standing.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "controls.h"
#include "toolkit_fixture.h"

namespace {
// Frame 0: a triangle pointing right; frame 1: a bar. Eight by five pixels.
const std::uint8_t ICON_BITS[] = {0xC0, 0xF0, 0xFC, 0xF0, 0xC0, 0x80, 0x80, 0x80, 0x80, 0x80};
// One byte a row and five rows a frame, so the ten bytes hold the two frames; a control's value
// picks the frame.
const BitmapSet ICONS{1, 5, ICON_BITS};

// Fields not set here keep the defaults of Control. The default place, 10,10, leaves room for the
// frame around the body, which is why many pictures below start at 9,9.
Control MakeControl(std::uint8_t kind, std::uint16_t flags, std::int16_t x = 10, std::int16_t y = 10) {
    Control c;
    c.kind = kind;
    c.flags = flags;
    c.x = x;
    c.y = y;
    return c;
}
}  // namespace

// Brings each test to the same start: a running toolkit whose four control colours are 7 (light
// edge), 8 (dark edge), 9 (face) and 11 (content). In the pictures these are the letters L, D, f
// and c.
class ControlsTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        Start();
        UsePanelLook();
    }
};

// A size is the distance to the last pixel, not a count: a width of 6 at x = 10 covers columns 10
// to 16. Text kinds take 6 pixels a character less one, so 38 characters give 38 * 6 - 1 = 227. A
// label of no characters gives -1, which is 65535 in 16 bits. Sliders use extent along the track
// and 4 across it, areas take extent by limit, and an unknown kind has no size.
TEST_F(ControlsTest, SizesFollowKindAndControlFont) {
    struct Case {
        std::uint8_t kind;
        std::uint16_t extent, limit;
        ControlExtent size;
    } cases[] = {{CK_BUTTON, 0, 0, {6, 5}},        {CK_TOGGLE, 0, 0, {6, 5}},
                 {CK_TEXTFIELD, 40, 51, {239, 5}}, {CK_LABEL, 38, 0, {227, 5}},
                 {CK_HSLIDER, 42, 84, {42, 4}},    {CK_VSLIDER, 25, 255, {4, 25}},
                 {CK_AREA, 260, 199, {260, 199}},  {7, 9, 9, {0, 0}},
                 {CK_LABEL, 0, 0, {65535, 5}}};
    for (const Case& c : cases) {
        Control control = MakeControl(c.kind, 0);
        control.extent = c.extent;
        control.limit = c.limit;
        const ControlExtent size = ControlSize(control);
        EXPECT_EQ(size.w, c.size.w) << "kind " << int(c.kind);
        EXPECT_EQ(size.h, c.size.h) << "kind " << int(c.kind);
    }
}

// Sinking a button swaps the light and dark edges and moves the glyph one row down, here from rows
// 10 to 14 to rows 11 to 15. The 9 by 8 picture is the 7 by 6 body with one pixel of frame on
// every side.
TEST_F(ControlsTest, ButtonLooksPlainAndSunken) {
    Control button = MakeControl(CK_BUTTON, CF_SINK | CF_LEFT);
    button.data = const_cast<BitmapSet*>(&ICONS);
    DrawControl(&button, false);
    const std::string plain = Screen(9, 9, 9, 8, PANEL_LEGEND);
    EXPECT_EQ(plain,
              "LLLLLLLLD|"
              "LccfffffD|"
              "LccccfffD|"
              "LccccccfD|"
              "LccccfffD|"
              "LccfffffD|"
              "LfffffffD|"
              "LDDDDDDDD");
    DrawControl(&button, true);
    EXPECT_EQ(Screen(9, 9, 9, 8, PANEL_LEGEND),
              "DDDDDDDDL|"
              "DfffffffL|"
              "DccfffffL|"
              "DccccfffL|"
              "DccccccfL|"
              "DccccfffL|"
              "DccfffffL|"
              "DLLLLLLLL");
    button.flags = CF_LEFT;  // without CF_SINK the highlight looks plain
    DrawControl(&button, true);
    EXPECT_EQ(Screen(9, 9, 9, 8, PANEL_LEGEND), plain);
    EXPECT_EQ(HeadlessPointerShown(), 0) << "drawing on the screen hides and shows the pointer once";
}

TEST_F(ControlsTest, GlyphsAreCentredOnTheBodyAndTooTallOnesAreNotSeen) {
    // A one-column glyph of 3 to 7 rows on a body of rows 10 .. 15 (h = 5):
    // (h - height + 1) / 2 rows down, a 16-bit word, so that a glyph two
    // rows taller than the body lands far below the surface.
    static const std::uint8_t COLUMN[7] = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
    struct Case {
        std::uint16_t height;
        bool sunken;
        const char* rows;  // column 10, rows 9 .. 16
    } cases[] = {
        {3, false, ".|.|c|c|c|.|.|."}, {4, false, ".|.|c|c|c|c|.|."}, {3, true, ".|.|.|c|c|c|.|."},
        {6, false, ".|c|c|c|c|c|c|."}, {7, false, ".|.|.|.|.|.|.|."},
    };
    for (const Case& c : cases) {
        // These buttons have neither frame nor fill, so rows of the previous glyph would stay on
        // the screen and spoil the next case.
        ClearSurface(0);
        const BitmapSet column{1, c.height, COLUMN};
        Control button = MakeControl(CK_BUTTON, CF_NOFRAME | CF_NOFILL | CF_SINK);
        button.data = const_cast<BitmapSet*>(&column);
        // Height 3 starts (5 - 3 + 1) / 2 = 1 row down, on rows 11 to 13, or 12 to 14 when sunken.
        // Height 6 gives 0 and fills rows 10 to 15. Height 7 gives -1, which is 65535 as a word
        // and 32767 once halved, so no row of it is seen.
        DrawControl(&button, c.sunken);
        EXPECT_EQ(Screen(10, 9, 1, 8, PANEL_LEGEND), c.rows) << "height " << c.height;
    }
}

TEST_F(ControlsTest, WithABackBufferDrawingWaitsForThePointerToShow) {
    // The toolkit started by SetUp must be stopped before it can be started again in the other
    // drawing mode.
    ToolkitStop();
    ToolkitStart(0, 0, true, true);
    Control button = MakeControl(CK_BUTTON, 0);
    DrawControl(&button, false);
    EXPECT_EQ(CountNonZero(), 0) << "the pointer is neither hidden nor shown, so nothing is presented";
    // The same pixel as ScreenAt(10, 10), but in the buffer: the face is already drawn there while
    // the screen is still empty.
    EXPECT_EQ(Toolkit().drawSurface[10 * SCREEN_WIDTH + 10], 9);
    EXPECT_EQ(HeadlessPointerShown(), 0);
    // Showing the pointer again is what brings the buffer to the screen, so the hide and show pair
    // stands in for a program's own.
    MouseHide();
    MouseShow();
    EXPECT_EQ(ScreenAt(10, 10), 9);
}

// A disabled button keeps its frame and fill but has its glyph in the dark edge colour. CF_THIN
// gives the same picture as CF_NOFRAME here, and CF_HIDDEN leaves the surface untouched.
TEST_F(ControlsTest, FlagsChangeFrameFillContentAndVisibility) {
    struct Case {
        std::uint16_t flags;
        const char* picture;
    } cases[] = {
        {CF_DISABLED, "LLLLLLLLD|LDDfffffD|LDDDDfffD|LDDDDDDfD|LDDDDfffD|LDDfffffD|LfffffffD|LDDDDDDDD"},
        {CF_NOFRAME, ".........|.ccfffff.|.ccccfff.|.ccccccf.|.ccccfff.|.ccfffff.|.fffffff.|........."},
        {CF_NOFILL | CF_NOFRAME, ".........|.cc......|.cccc....|.cccccc..|.cccc....|.cc......|.........|........."},
        {CF_HIDDEN, ".........|.........|.........|.........|.........|.........|.........|........."},
        {CF_THIN, ".........|.ccfffff.|.ccccfff.|.ccccccf.|.ccccfff.|.ccfffff.|.fffffff.|........."},
    };
    for (const Case& c : cases) {
        ClearSurface(0);
        Control button = MakeControl(CK_BUTTON, c.flags);
        button.data = const_cast<BitmapSet*>(&ICONS);
        DrawControl(&button, false);
        EXPECT_EQ(Screen(9, 9, 9, 8, PANEL_LEGEND), c.picture) << "flags " << std::hex << c.flags;
    }
    ClearSurface(0);
    Control thick = MakeControl(CK_BUTTON, CF_THICK);
    DrawControl(&thick, false);
    // A thick frame is two pixels wide: with the body on columns 10 to 16 and rows 10 to 15 it
    // reaches from 8,8 to 18,17, and 7,7 is already outside.
    EXPECT_EQ(ScreenAt(8, 8), 7);
    EXPECT_EQ(ScreenAt(18, 17), 8);
    EXPECT_EQ(ScreenAt(7, 7), 0);
}

TEST_F(ControlsTest, ToggleFaceShowsItsOwnColourWhileOn) {
    Control toggle = MakeControl(CK_TOGGLE, CF_NOFRAME);
    // A toggle has no use for extent as a width: bit 0x100 says that it is on, and the low byte is
    // its face colour while on, here 4. Switched off it takes the common face colour, 9.
    toggle.extent = 0x104;
    DrawControl(&toggle, false);
    EXPECT_EQ(ScreenAt(10, 10), 4);
    toggle.extent = 0x004;
    DrawControl(&toggle, false);
    EXPECT_EQ(ScreenAt(10, 10), 9);
    toggle.extent = 0x104;
    DrawControlInColour(&toggle, 0);
    EXPECT_EQ(ScreenAt(10, 10), 4) << "an on toggle keeps its face";
    EXPECT_EQ(Toolkit().controlColours[2], 9) << "the colours come back";
}

// Drawing in colour 0 must reach everything the normal drawing painted, frame, face and glyph
// alike, or pixels would be left behind. The four control colours are replaced for that one
// drawing, so they are compared afterwards as well.
TEST_F(ControlsTest, DrawControlInColourWipesTheControl) {
    Control button = MakeControl(CK_BUTTON, CF_SINK);
    button.data = const_cast<BitmapSet*>(&ICONS);
    DrawControl(&button, false);
    DrawControlInColour(&button, 0);
    EXPECT_EQ(CountNonZero(), 0);
    const std::uint8_t expected[4] = {7, 8, 9, 11};
    EXPECT_EQ(std::memcmp(Toolkit().controlColours, expected, 4), 0);
}

TEST_F(ControlsTest, CaptionsAreCentredAndCutToTheWidth) {
    ShortString text = "ABCDEFG";
    Control label = MakeControl(CK_LABEL, CF_NOFRAME | CF_NOFILL);
    label.data = &text;
    label.extent = 3;  // body 18 pixels wide: the first three characters fill it
    DrawControl(&label, false);
    const std::string cut = Screen(10, 10, 18, 5, PANEL_LEGEND);
    ClearSurface(0);
    // The reference text is drawn directly, so the control font has to be made current by hand;
    // DrawControl sees to that itself.
    SelectSmallFont();
    DrawText("ABC", 10, 10, 11);
    EXPECT_EQ(Screen(10, 10, 18, 5, PANEL_LEGEND), cut);
    EXPECT_EQ(text.view(), "ABCDEFG");

    ClearSurface(0);
    label.extent = 5;  // two characters in five: (29 - 12 + 1) / 2 = 9 pixels in
    text = "AB";
    DrawControl(&label, false);
    const std::string centred = Screen(10, 10, 30, 5, PANEL_LEGEND);
    ClearSurface(0);
    // The body starts at 10 and the caption 9 pixels in, hence 19.
    DrawText("AB", 19, 10, 11);
    EXPECT_EQ(Screen(10, 10, 30, 5, PANEL_LEGEND), centred);
}

// Both drawings are highlighted, so it is value that decides: 0 means not editing, and any other
// value here is the cursor's place counted from 1. Place 2 puts the cell at 10 + (2 - 1) * 6 =
// column 16.
TEST_F(ControlsTest, TextFieldShowsItsCursorCellOnlyWhileEditing) {
    ShortString text = "AB";
    Control field = MakeControl(CK_TEXTFIELD, CF_NOFRAME);
    field.data = &text;
    field.extent = 2;
    DrawControl(&field, true);
    EXPECT_EQ(Screen(10, 10, 12, 6, PANEL_LEGEND).find('D'), std::string::npos);
    field.value = 2;
    DrawControl(&field, true);
    // The cell of the second character, columns 16 to 21, rows 10 to 15, in
    // the dark edge colour under the text.
    for (int y = 10; y <= 15; ++y) {
        // Column 15 is the last one of the first cell and must keep the face colour, which shows
        // that the cursor cell does not spread to the left.
        EXPECT_EQ(ScreenAt(15, y), 9) << y;
        for (int x = 16; x <= 21; ++x) EXPECT_TRUE(ScreenAt(x, y) == 8 || ScreenAt(x, y) == 11) << x << "," << y;
    }
    EXPECT_EQ(ScreenAt(21, 15), 8);
}

// A hit turns its distance along the track into a value, rounded by half the extent, and drawing
// turns the value back into a distance. Value 20 puts the knob at 20 * 42 / 84 = 10 pixels, column
// 110, which is the twelfth letter of a picture that starts at 99. The track runs from 100 to 142,
// both ends included, so it is 43 pixels long.
TEST_F(ControlsTest, SlidersDrawTrackAndKnob) {
    std::uint16_t steps = 0;
    Control slider = MakeControl(CK_HSLIDER, CF_NOFRAME | CF_NOFILL | CF_LEFT, 100, 50);
    slider.extent = 42;
    slider.limit = 84;
    slider.target = &steps;
    ControlAction(&slider, 110, 52);
    EXPECT_EQ(slider.value, 20);  // (10 * 84 + 21) / 42
    EXPECT_EQ(steps, 20);
    DrawControl(&slider, false);
    EXPECT_EQ(Screen(99, 50, 45, 5, PANEL_LEGEND),
              "...........c.................................|"
              "...........c.................................|"
              ".ccccccccccccccccccccccccccccccccccccccccccc.|"
              "...........c.................................|"
              "...........c.................................");
    // The last pixel of the track must reach the limit: (42 * 84 + 21) / 42 = 84.
    ControlAction(&slider, 142, 52);
    EXPECT_EQ(slider.value, 84);

    std::uint16_t turn = 0;
    Control vertical = MakeControl(CK_VSLIDER, CF_NOFRAME | CF_NOFILL | CF_LEFT, 200, 100);
    vertical.extent = 25;
    vertical.limit = 255;
    vertical.data = &turn;  // no target: the default place becomes it
    // A vertical slider measures from y alone, so the x of 0, far from the control, does not
    // matter.
    ControlAction(&vertical, 0, 110);
    EXPECT_EQ(vertical.value, 102);  // (10 * 255 + 12) / 25
    EXPECT_EQ(turn, 102);
    EXPECT_EQ(vertical.target, &turn);
    DrawControl(&vertical, false);
    EXPECT_EQ(ScreenAt(202, 100), 11);
    EXPECT_EQ(ScreenAt(200, 110), 11);  // knob at 102 * 25 / 255 = 10
    EXPECT_EQ(ScreenAt(204, 110), 11);
    EXPECT_EQ(ScreenAt(200, 111), 0);
}

TEST_F(ControlsTest, SliderProductsAreCutTo16Bits) {
    // A 300-pixel track of 300 steps: 250 * 300 = 75000 is past 65535 and
    // is cut to 9464, both where the hit takes its value and where the knob
    // is drawn.
    std::uint16_t place = 0;
    Control slider = MakeControl(CK_HSLIDER, CF_NOFRAME | CF_NOFILL | CF_LEFT, 0, 50);
    slider.extent = 300;
    slider.limit = 300;
    slider.target = &place;
    ControlAction(&slider, 250, 52);
    // 9614 / 300 = 32, where the uncut product would have given 250.
    EXPECT_EQ(slider.value, (9464 + 150) / 300);
    EXPECT_EQ(place, slider.value);

    // Set by hand, because a hit cannot lead to 250 here. The knob's own product is cut the same
    // way and puts it at 9464 / 300 = column 31.
    slider.value = 250;
    DrawControl(&slider, false);
    EXPECT_EQ(ScreenAt(9464 / 300, 50), 11) << "the knob";
    EXPECT_EQ(ScreenAt(250, 50), 0);
}

// The extent divides when a hit is turned into a value and the limit divides when the knob is
// placed, so either being 0 has to stop both calls early. Not even the frame is drawn, though no
// flag turns it off. The 3 and the 77 are marks that a stray write would change.
TEST_F(ControlsTest, EmptySlidersDrawNothingAndTakeNoValue) {
    for (auto [extent, limit] : {std::pair{0, 10}, std::pair{10, 0}}) {
        std::uint16_t result = 77;
        Control slider = MakeControl(CK_HSLIDER, CF_LEFT);
        slider.extent = static_cast<std::uint16_t>(extent);
        slider.limit = static_cast<std::uint16_t>(limit);
        slider.value = 3;
        slider.target = &result;
        DrawControl(&slider, false);
        ControlAction(&slider, 15, 10);
        EXPECT_EQ(CountNonZero(), 0);
        EXPECT_EQ(slider.value, 3);
        EXPECT_EQ(result, 77);
    }
}

// With CF_LINKED the button's target is another Control, not a place for a value. The step stops
// at 0 and at the limit, or wraps when the stepped control has CF_CYCLE; the button's own flags do
// not decide that.
TEST_F(ControlsTest, StepButtonsStepTheirLinkedControl) {
    struct Case {
        std::uint16_t buttonFlags;
        std::uint16_t steppedFlags;
        std::uint16_t from;
        std::uint16_t to;
    } cases[] = {
        {CF_STEP_UP, 0, 5, 6},   {CF_STEP_UP, 0, 9, 9},   {CF_STEP_UP, CF_CYCLE, 9, 0},
        {CF_STEP_DOWN, 0, 5, 4}, {CF_STEP_DOWN, 0, 0, 0}, {CF_STEP_DOWN, CF_CYCLE, 0, 9},
    };
    for (const Case& c : cases) {
        // A start value outside the range shows that the place is written even when the step
        // changes nothing, as from 9 to 9.
        std::uint16_t turn = 1234;
        Control slider = MakeControl(CK_VSLIDER, c.steppedFlags, 300, 100);
        slider.extent = 25;
        slider.limit = 9;
        slider.value = c.from;
        slider.target = &turn;
        Control button = MakeControl(CK_BUTTON, c.buttonFlags | CF_LINKED);
        button.target = &slider;
        ControlAction(&button, 0, 0);
        EXPECT_EQ(slider.value, c.to) << c.from;
        EXPECT_EQ(turn, c.to) << "the stepped value is stored";
        // The slider was never drawn before, so a pixel on its track, the middle column 300 + 2,
        // can only come from the action.
        EXPECT_NE(ScreenAt(302, 100), 0) << "the stepped control is redrawn";
    }
    // A button that steps itself stores its own value; one without step flags does nothing.
    std::uint16_t own = 0;
    Control self = MakeControl(CK_BUTTON, CF_STEP_UP);
    // The limit has to be above the value, or the step would stop where it is.
    self.limit = 3;
    self.target = &own;
    ControlAction(&self, 0, 0);
    EXPECT_EQ(own, 1);
    Control plain = MakeControl(CK_BUTTON, 0);
    plain.target = &own;
    ControlAction(&plain, 0, 0);
    EXPECT_EQ(own, 1);
}

// An action flips bit 0x100 of extent and leaves the colour in the low byte alone. The target is a
// single byte that gets 0 or 1, unlike the 16-bit places of sliders and step buttons; the 9 shows
// that it is really written.
TEST_F(ControlsTest, TogglesFlipAndStoreAByte) {
    std::uint8_t paused = 9;
    Control toggle = MakeControl(CK_TOGGLE, 0);
    toggle.extent = 0x104;
    toggle.target = &paused;
    ControlAction(&toggle, 0, 0);
    EXPECT_EQ(toggle.extent, 0x004);
    EXPECT_EQ(paused, 0);
    ControlAction(&toggle, 0, 0);
    EXPECT_EQ(toggle.extent, 0x104);
    EXPECT_EQ(paused, 1);
}

// With CF_CYCLE a label takes its data as a linked list instead of one string, and value counts
// entries from 0. The limit is the index of the last entry, so 3 for four entries; a step past it
// goes back to 0.
TEST_F(ControlsTest, CyclingLabelsWalkTheirListAndWrap) {
    StringListItem items[4] = {{&items[1], "ONE"}, {&items[2], "TWO"}, {&items[3], "SIX"}, {nullptr, "TEN"}};
    std::uint16_t chosen = 99;
    Control label = MakeControl(CK_LABEL, CF_CYCLE | CF_NOFRAME | CF_NOFILL);
    label.data = &items[0];
    label.extent = 3;
    label.limit = 3;
    label.target = &chosen;
    for (std::uint16_t expected : {1, 2, 3, 0, 1}) {
        ControlAction(&label, 0, 0);
        EXPECT_EQ(label.value, expected);
        EXPECT_EQ(chosen, expected);
    }
    // Five steps end at index 1, so the caption must be the second entry. Its three characters
    // fill the body, and it starts at the left edge without centring.
    DrawControl(&label, false);
    const std::string shown = Screen(10, 10, 18, 5, PANEL_LEGEND);
    ClearSurface(0);
    DrawText("TWO", 10, 10, 11);
    EXPECT_EQ(Screen(10, 10, 18, 5, PANEL_LEGEND), shown);
}

namespace {
// What the two handlers below saw last, kept outside the test because plain functions have no
// other way to report. The test clears it before use.
struct AreaCall {
    std::int16_t px, py, rx, ry;
    Control* c;
    int draws;
    bool highlighted;
} areaCall;
void AreaAction(std::int16_t px, std::int16_t py, std::int16_t rx, std::int16_t ry, Control* c) {
    // The draw fields are carried over, so an action does not wipe what AreaDraw recorded.
    areaCall = {px, py, rx, ry, c, areaCall.draws, areaCall.highlighted};
}
void AreaDraw(Control*, bool highlighted) {
    ++areaCall.draws;
    areaCall.highlighted = highlighted;
}
}  // namespace

// An area with handlers in data passes them the point twice, as given and relative to its corner:
// 25 - 20 = 5 and 70 - 30 = 40. Without handlers the same facts go into the AreaHit at target.
// Relative places are signed, so a point outside the body gives negative ones.
TEST_F(ControlsTest, AreasCallTheirHandlersOrFillTheirHit) {
    areaCall = {};
    AreaHandlers handlers{AreaAction, AreaDraw};
    Control area = MakeControl(CK_AREA, CF_NOFRAME | CF_NOFILL | CF_SINK, 20, 30);
    area.extent = 100;
    area.limit = 50;
    area.data = &handlers;
    ControlAction(&area, 25, 70);
    EXPECT_EQ(areaCall.rx, 5);
    EXPECT_EQ(areaCall.ry, 40);
    EXPECT_EQ(areaCall.c, &area);
    DrawControl(&area, true);
    EXPECT_EQ(areaCall.draws, 1);
    EXPECT_TRUE(areaCall.highlighted);

    AreaHit hit;
    area.data = nullptr;
    area.target = &hit;
    ControlAction(&area, 10, 20);  // left of and above the body
    EXPECT_EQ(hit.x, 10);
    EXPECT_EQ(hit.y, 20);
    EXPECT_EQ(hit.relativeX, -10);
    EXPECT_EQ(hit.relativeY, -10);
    EXPECT_EQ(hit.control, &area);
}

// Both controls cover the same place, so flags and list order decide between them. The low input
// bits are the buttons: 1 left, 2 right, 4 middle. The code returned is the hotkey of the control
// that was hit.
TEST_F(ControlsTest, HitTestByKeyAndByMouse) {
    Control a = MakeControl(CK_BUTTON, CF_HOTKEY | CF_LEFT, 10, 10);  // body 10..16, 10..15
    a.hotkey = 'A';
    Control b = MakeControl(CK_BUTTON, CF_HOTKEY | CF_RIGHT | CF_CLICK, 10, 10);
    b.hotkey = 'b';
    a.next = &b;
    struct Case {
        std::uint16_t input;
        std::uint8_t key;
        std::int16_t px, py;
        std::uint16_t code;
    } cases[] = {
        {INPUT_KEY, 'a', 0, 0, 'A'},  // the key is upper-cased
        {INPUT_KEY, 'A', 0, 0, 'A'},
        {INPUT_KEY, 'B', 0, 0, 0},  // but hotkeys are not
        {INPUT_KEY, 'b', 0, 0, 'b'},
        {1, 0, 16, 15, 'A'},  // the right and bottom edges are inside
        {1, 0, 17, 15, 0},
        {1, 0, 16, 16, 0},
        {1, 0, 9, 10, 0},
        {2, 0, 12, 12, 0},  // b wants a queued press
        {2 | INPUT_PRESS, 0, 12, 12, 'b'},
        {4 | INPUT_PRESS, 0, 12, 12, 0},    // the middle button hits nothing
        {3 | INPUT_PRESS, 0, 12, 12, 'A'},  // list order: the first match wins
    };
    for (const Case& c : cases) {
        // An impossible pointer to start with, so that a miss passes only if HitTest itself sets
        // hit to null.
        Control* hit = reinterpret_cast<Control*>(1);
        const std::uint16_t code = HitTest(&a, c.input, c.key, c.px, c.py, hit);
        EXPECT_EQ(code, c.code) << "input " << c.input << " key " << int(c.key) << " at " << c.px << "," << c.py;
        EXPECT_EQ(hit, code == 'A' ? &a : code == 'b' ? &b : nullptr);
    }
    for (std::uint16_t hiding : {CF_HIDDEN, CF_DISABLED}) {
        a.flags |= hiding;
        Control* hit = nullptr;
        // Key and left button at once, each of which would hit the control if it were visible and
        // enabled. The flag is taken off again for the next round.
        EXPECT_EQ(HitTest(&a, 1 | INPUT_KEY, 'A', 12, 12, hit), 0);
        a.flags &= static_cast<std::uint16_t>(~hiding);
    }
    // A hotkey control whose hotkey is 0 takes every input without a key.
    Control zero = MakeControl(CK_BUTTON, CF_HOTKEY, 200, 200);
    zero.next = &a;
    Control* hit = nullptr;
    // The point is inside a, but zero comes first in the list. Its hotkey of 0 is returned as the
    // code, which looks like a miss, so hit has to be checked to tell the two apart.
    EXPECT_EQ(HitTest(&zero, 1, 0, 12, 12, hit), 0);
    EXPECT_EQ(hit, &zero);
}

// HitTest has to switch to the control font to measure and switch back on every way out. The three
// calls take a miss, an empty list and a hit, with the current font checked after each.
TEST_F(ControlsTest, HitTestMeasuresInControlFontAndKeepsTheCurrentOne) {
    SelectRomFont();  // the control font stays the small one
    Control a = MakeControl(CK_BUTTON, CF_LEFT, 10, 10);
    a.hotkey = 'A';
    Control* hit = nullptr;
    EXPECT_EQ(HitTest(&a, 1, 0, 17, 12, hit), 0) << "the body is 6 wide in the small font";
    EXPECT_EQ(Toolkit().currentFont.glyphs, romFont.glyphs);
    EXPECT_EQ(HitTest(nullptr, 1, 0, 17, 12, hit), 0);
    EXPECT_EQ(Toolkit().currentFont.glyphs, romFont.glyphs);
    EXPECT_EQ(HitTest(&a, 1, 0, 16, 12, hit), 'A');
    EXPECT_EQ(Toolkit().currentFont.glyphs, romFont.glyphs) << "also when a control is hit";

    // Drawing too: the caption is in the control font, the current one is kept.
    ShortString text = "AB";
    Control label = MakeControl(CK_LABEL, CF_NOFRAME | CF_NOFILL, 10, 30);
    label.data = &text;
    label.extent = 2;
    DrawControl(&label, false);
    EXPECT_EQ(Toolkit().currentFont.glyphs, romFont.glyphs);
    const std::string drawn = Screen(10, 30, 12, 8, PANEL_LEGEND);
    ClearSurface(0);
    SelectSmallFont();
    DrawText("AB", 10, 30, 11);
    EXPECT_EQ(Screen(10, 30, 12, 8, PANEL_LEGEND), drawn);
}

// A new control goes to the head of the list and is copied from the one that was head before, so
// setting up one control serves the whole row. Key and place come from the call, and target is
// cleared so that two controls do not write to one place. A button or toggle also moves to the
// next value, 8 to 9, and thus the next frame.
TEST_F(ControlsTest, AddControlClonesTheFirstControl) {
    ControlList list = nullptr;
    Control* first = nullptr;
    AddControl(first, list, 'X', 5, 6);
    EXPECT_EQ(list, first);
    EXPECT_EQ(first->next, nullptr);
    EXPECT_EQ(first->hotkey, 'X');
    EXPECT_EQ(first->x, 5);
    EXPECT_EQ(first->y, 6);
    std::uint16_t place = 0;
    // The first control has nothing to copy from, so it is filled in by hand, and this must be
    // done before the second is added.
    first->kind = CK_BUTTON;
    first->value = 8;
    first->flags = CF_SINK | CF_LEFT;
    first->data = const_cast<BitmapSet*>(&ICONS);
    first->target = &place;

    Control* second = nullptr;
    AddControl(second, list, 'Y', 20, 30);
    EXPECT_EQ(list, second);
    EXPECT_EQ(second->next, first);
    EXPECT_EQ(second->value, 9);
    EXPECT_EQ(second->target, nullptr);
    EXPECT_EQ(second->data, first->data);
    EXPECT_EQ(second->flags, first->flags);
    EXPECT_EQ(second->hotkey, 'Y');
    EXPECT_EQ(second->x, 20);
    EXPECT_EQ(second->y, 30);

    // The second is now the head, so turning it into a label is what the third one copies.
    second->kind = CK_LABEL;
    second->value = 4;
    Control* third = nullptr;
    AddControl(third, list, 'Z', 0, 0);
    EXPECT_EQ(third->value, 4) << "only buttons and toggles move on a frame";
}

// The top left pixel of the frame tells the state: light (7) when plain, dark (8) when sunken.
// Just the control that currentControl points to may be sunken.
TEST_F(ControlsTest, DrawControlListHighlightsTheCurrentControl) {
    Control a = MakeControl(CK_BUTTON, CF_SINK, 10, 10);
    Control b = MakeControl(CK_BUTTON, CF_SINK, 30, 10);
    a.next = &b;
    Toolkit().currentControl = &b;
    DrawControlList(&a);
    EXPECT_EQ(ScreenAt(9, 9), 7);
    EXPECT_EQ(ScreenAt(29, 9), 8);
}

TEST_F(ControlsTest, ActivateControlLetsThePreviousOneGo) {
    Control a = MakeControl(CK_BUTTON, CF_SINK, 10, 10);
    std::uint8_t paused = 1;
    Control toggle = MakeControl(CK_TOGGLE, CF_SINK, 30, 10);
    toggle.extent = 0x104;
    toggle.target = &paused;
    Toolkit().currentControl = &a;
    // Drawn sunken first, so that the light edge found later proves a redraw.
    DrawControl(&a, true);
    // The previous control is drawn plain, the toggle's action runs, which turns paused from 1 to
    // 0, and the toggle becomes the current control. Showing it highlighted is left to the caller.
    ActivateControl(&toggle, 0, 0);
    EXPECT_EQ(ScreenAt(9, 9), 7) << "drawn plain again";
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(Toolkit().currentControl, &toggle);
    EXPECT_EQ(ScreenAt(29, 9), 0) << "the activated control is not redrawn";
    EXPECT_EQ(HeadlessPointerShown(), 0);
}

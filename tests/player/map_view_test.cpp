/*
 * Checks how DrawMapView turns positions into pixels, which objects it shows and in what size and
 * colour, when it clears the map, and how the turn counter and blinking palette behave. A typical
 * test empties the object tables, places an object by the pixel it should land on, draws, and then
 * reads pixels back. The helpers that place objects invert the map transform, so a test can name
 * columns and rows instead of map positions. The object tables, motion step, turn and last view
 * are state shared between draws, so cases in a loop must reset what they depend on. The last test
 * drives the palette with simulated time instead of drawing.
 */
#include "map_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "control_panel.h"
#include "headless_backend.h"
#include "pc_services.h"
#include "player_fixture.h"
#include "player_state.h"
#include "screen.h"
#include "turn_stepper.h"

namespace {

// At scale 40 the map's left edge is 8000 - 130 * 40 = 2800 and its top edge 8000 + 100 * 40 =
// 12000, so positions for pixels inside the map stay positive and fit in 16 unsigned bits.
constexpr std::int16_t CENTRE = 8000;  // map point 2000 in quarter units

class MapViewTest : public PlayerTest {
protected:
    // This override replaces the base SetUp, so it has to call it explicitly before opening the
    // movie.
    void SetUp() override {
        PlayerTest::SetUp();
        OpenMovie(MovieWriter());
    }

    // Objects stay in the tables from one draw to the next, so each table case starts here;
    // otherwise leftovers from the previous case would add to the pixel counts.
    static void ClearObjects() {
        std::fill(std::begin(Stepper().shownPlanets), std::end(Stepper().shownPlanets), MapPlanet{});
        std::fill(std::begin(Stepper().ships), std::end(Stepper().ships), MapShip{});
        std::fill(std::begin(Stepper().minefields), std::end(Stepper().minefields), MapMinefield{});
    }
    // The position (quarter units) that falls on a pixel of the map when the
    // view is centred on CENTRE at the scale.
    static std::uint16_t XAt(int column, std::uint16_t scale) {
        // Gives the left edge of the pixel's range: at scale 40 column 100 yields 8000 - 5200 +
        // 4000 = 6800, and any x from 6800 to 6839 maps to that column.
        return static_cast<std::uint16_t>(CENTRE - 130 * scale + column * scale);
    }
    // Rows run against map y, so the row is subtracted: at scale 40 row 50 yields 8000 + 4000 -
    // 2000 = 10000, north of the centre.
    static std::uint16_t YAt(int row, std::uint16_t scale) {
        return static_cast<std::uint16_t>(CENTRE + 100 * scale - row * scale);
    }
    static void PlacePlanet(int i, int column, int row, std::uint16_t scale, std::uint16_t state) {
        Stepper().shownPlanets[i] = {XAt(column, scale), YAt(row, scale), state};
    }
    // The owner argument is the whole ownerEngines byte, with the owner in the low four bits. The
    // slot is zeroed first, so fields not set here hold nothing from an earlier ship.
    static void PlaceShip(int i, int column, int row, std::uint16_t scale, std::uint8_t owner) {
        Stepper().ships[i] = {};
        Stepper().ships[i].ownerEngines = owner;
        Stepper().ships[i].x = XAt(column, scale);
        Stepper().ships[i].y = YAt(row, scale);
    }
    // The radius is in map units while positions are in quarter units, so it covers 4 * radius /
    // scale pixels: 100 at scale 40 is 10 pixels. The low four bits of ownerWeb hold the owner.
    static void PlaceMinefield(int i, int column, int row, std::uint16_t scale, std::uint16_t radius,
                               std::uint8_t ownerWeb) {
        Stepper().minefields[i] = {XAt(column, scale), YAt(row, scale), radius, ownerWeb};
    }
    // A fresh picture: the map area is cleared whatever was drawn before.
    static void Draw(std::uint16_t scale) {
        // DrawMapView clears the map only when the view differs from the one it remembers.
        // Blanking that record makes the next call count as a change, even with the same centre
        // and scale.
        View().lastView = {};
        DrawMapView(CENTRE, CENTRE, scale);
    }
    // Scans the entire map area, both last indices included, so a count is exact only if nothing
    // else in the map uses that colour. The turn counter lies to the right of the map and does not
    // disturb it.
    static int CountInMap(std::uint8_t colour) {
        int count = 0;
        for (int y = 0; y <= MAP_LAST_ROW; ++y) {
            for (int x = 0; x <= MAP_LAST_COLUMN; ++x) count += DrawnPixel(x, y) == colour;
        }
        return count;
    }
};

TEST_F(MapViewTest, TheTransformPutsTheCentreOnPixel130And100AndTruncatesTowardZero) {
    struct Case {
        std::uint16_t x, y;
        std::int16_t viewX, viewY;
        std::uint16_t scale;
        int column, row;
    };
    // The column is (x - left) / scale and the row is (top - y) / scale, with left = viewX - 130 *
    // scale and top = viewY + 100 * scale held in signed 16 bits. In the last case top is 32867,
    // which wraps to -32669, so the row is -32674.
    const Case cases[] = {
        {8000, 8000, 8000, 8000, 40, 130, 100},
        {8039, 7961, 8000, 8000, 40, 130, 100},  // within the same pixel
        {8040, 7960, 8000, 8000, 40, 131, 101},  // one pixel right and down (map y grows upwards)
        {2799, 12001, 8000, 8000, 40, 0, 0},     // -1 / 40 truncates to column 0, not -1
        {2759, 12041, 8000, 8000, 40, -1, -1},
        {0, 0, 100, 100, 1, 30, 200},  // unsigned positions against a signed corner
        {65535, 65535, -2, -2, 1, 65535 - (-132), -65535 + 98},
        {5, 5, 32767, 32767, 1, 5 - static_cast<std::int16_t>(32767 - 130), static_cast<std::int16_t>(32767 + 100) - 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ") view (" << c.viewX << ", " << c.viewY
                                        << ") scale " << c.scale);
        ScreenPoint p = MapToScreen(c.x, c.y, c.viewX, c.viewY, c.scale);
        EXPECT_EQ(p.column, c.column);
        EXPECT_EQ(p.row, c.row);
    }
}

TEST_F(MapViewTest, PlanetDiscsLabelsAndCrossesFollowTheScale) {
    struct Case {
        std::uint16_t scale;
        int discPixels;  // of a planet without a starbase
        bool label;
        int crossArm;  // labelGap
    };
    // The scales sit on both sides of each switch: labels appear from 6 downwards, while the disc
    // grows at 6, 2 and 1. The arm length is also the gap used to place the label.
    const Case cases[] = {{40, 1, false, 1}, {7, 1, false, 1}, {6, 5, true, 1},
                          {3, 5, true, 2},   {2, 21, true, 3}, {1, 37, true, 6}};
    const std::uint8_t white = 15;  // owner 1
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale);
        ClearObjects();
        PlacePlanet(1, 100, 100, c.scale, 1);
        Draw(c.scale);
        // The label is grey, so it does not add to the white count and the number is the disc
        // alone.
        EXPECT_EQ(CountInMap(white), c.discPixels);
        EXPECT_EQ(CountInMap(COLOUR_GREY) > 0, c.label);
        if (c.label) {
            // The number 1 from 5 columns left of the planet and labelGap + 2
            // rows below it: the top of the small font's 1 is its column 3.
            int top = 100 + c.crossArm + 2;
            EXPECT_EQ(DrawnPixel(95 + 3, top), COLOUR_GREY);
            // The row above must still be background, which pins the exact top of the digit: at
            // scale 1 the label starts at row 100 + 6 + 2 = 108 and row 107 is empty.
            EXPECT_EQ(DrawnPixel(95 + 3, top - 1), 0);
        }

        ClearObjects();
        PlacePlanet(1, 100, 100, c.scale, 1 | PLANET_STARBASE);
        Draw(c.scale);
        // Each arm must reach crossArm pixels from the centre and stop there. The pixel below the
        // lower arm stays background even when a label is shown, because the label starts one row
        // further down.
        EXPECT_EQ(DrawnPixel(100 - c.crossArm, 100), white);
        EXPECT_EQ(DrawnPixel(100 + c.crossArm, 100), white);
        EXPECT_EQ(DrawnPixel(100, 100 - c.crossArm), white);
        EXPECT_EQ(DrawnPixel(100, 100 + c.crossArm), white);
        EXPECT_EQ(DrawnPixel(100 - c.crossArm - 1, 100), 0);
        EXPECT_EQ(DrawnPixel(100, 100 + c.crossArm + 1), 0);
    }
    // A starbase without an owner (state 32) has no cross.
    ClearObjects();
    PlacePlanet(1, 100, 100, 40, PLANET_STARBASE);
    Draw(40);
    // Scale 40 draws no label, so the single grey pixel can only be the planet's disc; a cross
    // would add more.
    EXPECT_EQ(CountInMap(COLOUR_GREY), 1);
}

TEST_F(MapViewTest, ShipMarkersGrowAndCarryNumbersAtCloseZoom) {
    struct Case {
        std::uint16_t scale;
        int markerPixels;
        bool label;
    };
    // Marker sizes change between scales 10 and 9 and between 4 and 3, while the number appears
    // between 7 and 6, independently of the marker's size.
    const Case cases[] = {{40, 4, false}, {10, 4, false}, {9, 9, false}, {7, 9, false},
                          {6, 9, true},   {4, 9, true},   {3, 16, true}, {1, 16, true}};
    const std::uint8_t green = 10;  // owner 2
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale);
        ClearObjects();
        // The low four bits, 2, select green; the 5 in the high bits must not affect the colour.
        PlaceShip(1, 100, 100, c.scale, 0x52);
        Draw(c.scale);
        EXPECT_EQ(CountInMap(green), c.markerPixels);
        EXPECT_EQ(DrawnPixel(100, 100), green) << "the marker's column 4 and row 3 fall on the ship";
        EXPECT_EQ(CountInMap(COLOUR_GREY) > 0, c.label);
    }
    // The number is left out when it would start above row 1.
    ClearObjects();
    PlaceShip(1, 100, 13, 1, 0x02);  // labelGap 6: 6 + 7 < 13 is false
    Draw(1);
    EXPECT_EQ(CountInMap(COLOUR_GREY), 0);
    // One row lower, 6 + 7 < 14 holds and the number starts at row 14 - 13 = 1, the first row
    // allowed.
    PlaceShip(1, 100, 14, 1, 0x02);
    Draw(1);
    EXPECT_GT(CountInMap(COLOUR_GREY), 0);
    EXPECT_EQ(DrawnPixel(95 + 3, 1), COLOUR_GREY);
}

TEST_F(MapViewTest, ObjectsNearTheEdgesAreDrawnOnlyWithinTheirLimits) {
    enum Kind { PLANET, SHIP, MINEFIELD };
    struct Case {
        Kind kind;
        int column, row;
        bool drawn;
    };
    // Each pair straddles one inclusive limit on the object's position. Rows 5 to 192 hold for the
    // three kinds, but columns differ: 6 to 249 for planets, 5 to 249 for ships and 5 to 254 for
    // minefields.
    const Case cases[] = {
        {PLANET, 5, 100, false},      {PLANET, 6, 100, true},      {PLANET, 249, 100, true},
        {PLANET, 250, 100, false},    {PLANET, 100, 4, false},     {PLANET, 100, 5, true},
        {PLANET, 100, 192, true},     {PLANET, 100, 193, false},   {SHIP, 4, 100, false},
        {SHIP, 5, 100, true},         {SHIP, 249, 100, true},      {SHIP, 250, 100, false},
        {SHIP, 100, 4, false},        {SHIP, 100, 5, true},        {SHIP, 100, 192, true},
        {SHIP, 100, 193, false},      {MINEFIELD, 4, 100, false},  {MINEFIELD, 5, 100, true},
        {MINEFIELD, 250, 100, true},  {MINEFIELD, 254, 100, true}, {MINEFIELD, 255, 100, false},
        {MINEFIELD, 100, 4, false},   {MINEFIELD, 100, 5, true},   {MINEFIELD, 100, 192, true},
        {MINEFIELD, 100, 193, false},
    };
    const std::uint16_t scale = 40;
    const std::uint8_t white = 15;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at (" << c.column << ", " << c.row << ")");
        ClearObjects();
        if (c.kind == PLANET) PlacePlanet(1, c.column, c.row, scale, 1);
        if (c.kind == SHIP) PlaceShip(1, c.column, c.row, scale, 1);
        if (c.kind == MINEFIELD) PlaceMinefield(1, c.column, c.row, scale, 0, 1);  // radius 1
        Draw(scale);
        EXPECT_EQ(CountInMap(white) > 0, c.drawn);
    }
}

TEST_F(MapViewTest, AMinefieldIsDrawnWholeOrNotAtAll) {
    struct Case {
        int column, row;
        std::uint16_t radius;  // map units: at scale 4 one pixel each
        bool drawn;
    };
    // The circle must stay within rows 1 to 198 and columns 1 to 259. From row 100, radius 98
    // spans rows 2 to 198 and is drawn; radius 99 reaches row 199 and the whole circle is dropped.
    const Case cases[] = {
        {130, 100, 98, true},    {130, 100, 99, false},  // rows 1..199: touches row 199
        {100, 50, 49, true},     {100, 50, 50, false},   // touches row 0
        {200, 100, 59, true},    {200, 100, 60, false},  // touches column 260
        {60, 100, 59, true},     {60, 100, 60, false},   // touches column 0
        {130, 100, 0, true},                             // radius 0 is drawn with radius 1
        {130, 100, 16384, true},                         // 4 * 16384 wraps to 0: radius 1
    };
    const std::uint16_t scale = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.column << ", " << c.row << ") radius " << c.radius);
        ClearObjects();
        PlaceMinefield(1, c.column, c.row, scale, c.radius, 2);
        Draw(scale);
        int pixels = CountInMap(10);
        EXPECT_EQ(pixels > 0, c.drawn);
        if (c.drawn && (c.radius == 0 || c.radius == 16384)) {
            // A circle of radius 1 is just the four neighbours of its centre, so the check looks
            // one column to the right instead of at the centre itself.
            EXPECT_EQ(pixels, 4);
            EXPECT_EQ(DrawnPixel(c.column + 1, c.row), 10);
        }
    }
}

TEST_F(MapViewTest, OwnersGiveTheColours) {
    struct Case {
        std::uint8_t owner;
        std::uint8_t colour;
    };
    // Owners 1 to 11 have their own colours except that 12 to 15 are also covered: 12 gives 1, and
    // 13, 14 and 15 share colour 3.
    const Case cases[] = {{1, 15}, {2, 10}, {3, 2},   {4, 14}, {5, 6},  {6, 12}, {7, 4}, {8, 13},
                          {9, 5},  {10, 9}, {11, 11}, {12, 1}, {13, 3}, {14, 3}, {15, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "owner " << int(c.owner));
        ClearObjects();
        PlacePlanet(1, 50, 50, 40, c.owner);
        // Setting the high four bits for each owner shows that the colour lookup masks them off.
        PlaceShip(1, 100, 100, 40, static_cast<std::uint8_t>(0xF0 | c.owner));
        PlaceMinefield(1, 150, 150, 40, 100,
                       static_cast<std::uint8_t>(0x20 | c.owner));  // kind 2, not web; radius 10 pixels
        Draw(40);
        EXPECT_EQ(DrawnPixel(50, 50), c.colour);
        EXPECT_EQ(DrawnPixel(100, 100), c.colour);
        EXPECT_EQ(DrawnPixel(150 + 10, 150), c.colour);
    }
    // Unowned planets are grey; ships and minefields without an owner are not drawn.
    ClearObjects();
    PlacePlanet(1, 50, 50, 40, 0);
    PlaceShip(1, 100, 100, 40, 0xF0);
    PlaceMinefield(1, 150, 150, 40, 100, 0x10);
    Draw(40);
    EXPECT_EQ(DrawnPixel(50, 50), COLOUR_GREY);
    // The map is 261 by 200 pixels; everything but the planet's one pixel is background, so
    // neither the ownerless ship and minefield nor the emptied slots left a mark.
    EXPECT_EQ(CountInMap(0), 261 * 200 - 1);
    // A web minefield takes the blinking companion colour.
    ClearObjects();
    PlaceMinefield(1, 150, 150, 40, 100, 0x11);
    Draw(40);
    // Owner 1 has colour 15, and its companion is 15 + 16 = 31, inside the palette entries 16 to
    // 31 that CyclePalette rewrites.
    EXPECT_EQ(DrawnPixel(160, 150), 31);
}

TEST_F(MapViewTest, TheMapIsClearedOnlyWhenTheViewTheMotionStepOrTheTurnChanges) {
    ClearObjects();
    Draw(40);
    // Writes a marker straight into the surface, at row * 320 + column. No object is drawn there,
    // so it survives the next draw unless the map is cleared.
    Toolkit().drawSurface[50 * 320 + 50] = 77;
    DrawMapView(CENTRE, CENTRE, 40);
    EXPECT_EQ(DrawnPixel(50, 50), 77);
    struct Change {
        const char* name;
        std::int16_t viewX, viewY;
        std::uint16_t scale, step, turn;
    };
    const Change changes[] = {{"x", CENTRE + 1, CENTRE, 40, 0, 1},     {"y", CENTRE, CENTRE + 1, 40, 0, 1},
                              {"scale", CENTRE, CENTRE, 41, 0, 1},     {"motion step", CENTRE, CENTRE, 40, 1, 1},
                              {"turn back", CENTRE, CENTRE, 40, 0, 0}, {"turn on", CENTRE, CENTRE, 40, 0, 2}};
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        Stepper().motionStep = 0;
        Stepper().targetTurn = 1;
        // Makes the common starting view the remembered one again. Without this draw, each case
        // would be compared with the previous case's view and could clear because of that
        // difference instead of its own.
        DrawMapView(CENTRE, CENTRE, 40);
        Toolkit().drawSurface[50 * 320 + 50] = 77;
        Stepper().motionStep = c.step;
        Stepper().targetTurn = c.turn;
        DrawMapView(c.viewX, c.viewY, c.scale);
        EXPECT_EQ(DrawnPixel(50, 50), 0);
    }
}

TEST_F(MapViewTest, TheTurnCounterCountsTheFinishedMotionAsTheNextTurn) {
    // Returns the 30 by 11 pixel counter area as a string, so two whole pictures can be compared
    // with one equality check. Draw forces a full repaint, so nothing from the previous count
    // remains.
    auto counter = [](std::uint16_t target, std::uint16_t step) {
        Stepper().targetTurn = target;
        Stepper().motionStep = step;
        Draw(40);
        std::string pixels;
        for (int y = 186; y <= 196; ++y) {
            for (int x = 290; x <= 319; ++x) pixels.push_back(static_cast<char>(DrawnPixel(x, y)));
        }
        return pixels;
    };
    // With 42 steps to a turn, step 42 of turn 7 must look like step 0 of turn 8, while step 41
    // still shows turn 7.
    Stepper().motionSteps = 42;
    EXPECT_EQ(counter(7, 42), counter(8, 0));
    EXPECT_EQ(counter(7, 41), counter(7, 0));
    EXPECT_NE(counter(7, 41), counter(8, 0));
    EXPECT_EQ(counter(65535, 42), counter(0, 0)) << "the count wraps in 16 bits";
    // The counter's box is the panel's face.
    counter(1, 0);
    EXPECT_EQ(DrawnPixel(317, 194), COLOUR_PANEL_FACE);
    EXPECT_EQ(DrawnPixel(296, 189), COLOUR_CYAN);  // the top of the digit 1
}

TEST_F(MapViewTest, WebColoursBlinkAtMostEveryThreeTicks) {
    LoadPalette();
    auto entry = [](int i) {
        const std::uint8_t* p = HeadlessPalette() + 3 * i;
        return PaletteColour{p[0], p[1], p[2]};
    };
    // Compares palette entries 16 to 31 with the 16 base colours starting at base: 0 for the first
    // half, 16 for the second. A failed ASSERT leaves only this lambda; the test itself goes on.
    auto expectHalf = [&](int base) {
        for (int i = 16; i < 32; ++i) {
            PaletteColour got = entry(i);
            const PaletteColour& want = basePalette[i - 16 + base];
            ASSERT_EQ(got.red, want.red) << "entry " << i;
            ASSERT_EQ(got.green, want.green) << "entry " << i;
            ASSERT_EQ(got.blue, want.blue) << "entry " << i;
        }
    };
    expectHalf(16);
    constexpr std::uint32_t TICK_MS = 55;  // a tick is 54.9 ms
    // Three steps of 55 ms are 165 ms, just over three ticks of 54.9 ms (164.7 ms), so the rounded
    // value is enough to reach the blink interval.
    HeadlessAdvance(3 * TICK_MS);
    CyclePalette();
    expectHalf(0);  // the bright half first
    // blinkPhase holds the offset of the base half now on show, the same value that expectHalf
    // takes.
    EXPECT_EQ(View().blinkPhase, 0);
    HeadlessAdvance(TICK_MS);
    CyclePalette();
    HeadlessAdvance(TICK_MS);
    CyclePalette();
    expectHalf(0);  // two ticks later: unchanged
    HeadlessAdvance(TICK_MS);
    CyclePalette();
    expectHalf(16);
    // The tick count is compared modulo 65536.
    auto now = static_cast<std::uint16_t>(BiosTickCount());
    // Adding 65535 is the same as subtracting 1 in 16 bits. If now is 0 the last blink is at
    // 65535, and the elapsed count 0 - 65535 wraps to 1, too short to blink.
    View().lastBlinkTick = static_cast<std::uint16_t>(now + 65535);
    CyclePalette();
    EXPECT_EQ(View().blinkPhase, 16) << "one tick ago, across the wrap";
    // Exactly three ticks have passed here, which is enough, so the phase flips from 16 back to 0.
    View().lastBlinkTick = static_cast<std::uint16_t>(now - 3);
    CyclePalette();
    EXPECT_EQ(View().blinkPhase, 0);
}

}  // namespace

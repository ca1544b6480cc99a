/*
 * Checks lines, boxes, bevels, circles and text pixel by pixel on a memory surface. The first
 * tests pin down the exact extent of each shape, above all which bounds are inclusive and what
 * zero, negative or reversed arguments do. The clipping test then relies on that by drawing whole
 * figures in the middle and comparing shifted copies with them. Colours are passed as wider
 * numbers but end up as one byte per pixel.
 */
#include <gtest/gtest.h>

#include <functional>

#include "fonts.h"
#include "screen.h"
#include "surface_fixture.h"

using PrimitivesTest = SurfaceTest;

TEST_F(PrimitivesTest, HLineSetsExactlyNPixels) {
    // Covers odd and even lengths as well as 0, so a line drawn in pairs of pixels would have to
    // get its single last pixel right.
    for (int n : {0, 1, 2, 7, 8}) {
        Clear();
        HLine(10, 20, static_cast<std::int16_t>(n), 15);
        EXPECT_EQ(CountSet(), n) << "n = " << n;
        for (int i = 0; i < n; ++i) EXPECT_EQ(At(10 + i, 20), 15);
    }
}

TEST_F(PrimitivesTest, VLineWithNoRowsOrNegativeCountsSetsNothing) {
    VLine(10, 20, 0, 15);
    VLine(10, 20, -3, 15);
    HLine(10, 20, -3, 15);
    EXPECT_EQ(CountSet(), 0);
    VLine(10, 20, 3, 15);
    EXPECT_EQ(Picture(9, 19, 3, 5), "...|.#.|.#.|.#.|...");
}

TEST_F(PrimitivesTest, FillBoxIncludesBothCornersAndIgnoresReversedOnes) {
    FillBox(5, 6, 5, 6, 15);
    EXPECT_EQ(CountSet(), 1);
    EXPECT_EQ(At(5, 6), 15);
    Clear();
    // Reversed corners are not swapped: the box counts as empty and nothing is drawn.
    FillBox(6, 5, 5, 9, 15);  // x reversed
    FillBox(5, 9, 9, 5, 15);  // y reversed
    EXPECT_EQ(CountSet(), 0);
    ClearSurface(3);
    FillBox(0, 0, 260, 199, 0);
    // The surface was filled with 3 beforehand, so the unset pixels are those of the box: columns
    // 0 to 260 and rows 0 to 199, both ends included.
    EXPECT_EQ(SCREEN_BYTES - CountSet(), 261 * 200);
    EXPECT_EQ(At(260, 199), 0);
    EXPECT_EQ(At(261, 0), 3);
}

TEST_F(PrimitivesTest, ColoursUseTheLowByte) {
    PutPixel(1, 1, 0x1234);
    EXPECT_EQ(At(1, 1), 0x34);
}

TEST_F(PrimitivesTest, PointInRectIncludesEveryBound) {
    struct Case {
        std::int16_t px, py;
        bool inside;
    } cases[] = {{10, 20, true},  {30, 20, true},  {10, 40, true},  {30, 40, true},  {9, 30, false},
                 {31, 30, false}, {20, 19, false}, {20, 41, false}, {-20, 30, false}};
    for (const Case& c : cases) {
        // The bounds go in as left, right, top, bottom, unlike the corner pairs FillBox takes.
        EXPECT_EQ(PointInRect(c.px, c.py, 10, 30, 20, 40), c.inside) << c.px << "," << c.py;
    }
}

TEST_F(PrimitivesTest, BevelRingsLieOutsideTheBoxLightTopLeftDarkBottomRight) {
    // With zero rings not even the edge of the box is drawn.
    Bevel(10, 10, 3, 2, 7, 8, 0);
    EXPECT_EQ(CountSet(), 0);
    // Width and height are distances to the far corner, so 3 by 2 covers 4 x 3 pixels. Two rings
    // around it make the 8 x 7 picture that starts at (8, 8).
    Bevel(10, 10, 3, 2, 7, 8, 2);
    // Light '#', dark '?', box untouched.
    EXPECT_EQ(Picture(8, 8, 8, 7, 7),
              "#######?|"
              "######??|"
              "##....??|"
              "##....??|"
              "##....??|"
              "##??????|"
              "#???????");
    EXPECT_EQ(At(8, 14), 7);  // bottom-left corner of the outer ring: light
}

TEST_F(PrimitivesTest, FramedBoxOfTheSidePanel) {
    FramedBox(263, 4, 54, 10, 7, 8, 1, 2);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            // The face spans 263 + 54 = 317 and 4 + 10 = 14 inclusive. Two rings widen it to
            // 261..319 by 2..16, so the figure just reaches the last screen column.
            const bool face = x >= 263 && x <= 317 && y >= 4 && y <= 14;
            const bool figure = x >= 261 && x <= 319 && y >= 2 && y <= 16;
            const std::uint8_t v = At(x, y);
            const bool right = face ? v == 1 : figure ? (v == 7 || v == 8) : v == 0;
            ASSERT_TRUE(right) << x << "," << y << " is " << int(v);
        }
    }
    // Of the two corners where light meets dark, the top right one is dark and the bottom left one
    // light.
    EXPECT_EQ(At(319, 2), 8);
    EXPECT_EQ(At(261, 16), 7);
}

// Each figure is drawn once in the middle and once pushed across an edge or
// corner: what lies on the surface must be exactly the shifted picture,
// with nothing wrapped into the next row and nothing stored outside.
TEST_F(PrimitivesTest, EveryFigureIsClippedAtEveryEdge) {
    // The Text figure captures this by reference, so it has to outlive the table of figures.
    const ShortString text = "Clip";
    struct Figure {
        const char* name;
        std::function<void(int dx, int dy)> draw;  // fully inside at (0, 0)
    } figures[] = {
        {"HLine", [](int dx, int dy) { HLine(dx + 100, dy + 100, 120, 5); }},
        {"VLine", [](int dx, int dy) { VLine(dx + 160, dy + 40, 120, 5); }},
        {"FillBox", [](int dx, int dy) { FillBox(dx + 130, dy + 80, dx + 190, dy + 120, 5); }},
        {"Bevel", [](int dx, int dy) { FramedBox(dx + 130, dy + 80, 60, 40, 7, 8, 1, 3); }},
        {"Circle", [](int dx, int dy) { Circle(dx + 160, dy + 100, 40, 5); }},
        {"FilledCircle", [](int dx, int dy) { FilledCircle(dx + 160, dy + 100, 40, 5); }},
        {"Text", [&](int dx, int dy) { DrawText(text, dx + 144, dy + 96, 5); }},
    };
    // The shifts cover each edge, two opposite corners, and two moves far enough to push some
    // figures off the surface entirely.
    const int shifts[][2] = {{-150, 0}, {150, 0}, {0, -95}, {0, 95}, {-155, -97}, {155, 97}, {-300, 0}, {0, 190}};
    std::vector<std::uint8_t> centred(SCREEN_BYTES);
    for (const Figure& f : figures) {
        Clear();
        f.draw(0, 0);
        std::copy(Toolkit().drawSurface, Toolkit().drawSurface + SCREEN_BYTES, centred.begin());
        for (const auto& shift : shifts) {
            Clear();
            f.draw(shift[0], shift[1]);
            for (int y = 0; y < SCREEN_HEIGHT; ++y) {
                for (int x = 0; x < SCREEN_WIDTH; ++x) {
                    // Looks up where a pixel came from: with a shift of 150, screen column 319
                    // must show column 169 of the centred picture. A source outside the surface
                    // has to be blank, since the unshifted figure lies fully inside.
                    const int sx = x - shift[0], sy = y - shift[1];
                    const bool inside = sx >= 0 && sx < SCREEN_WIDTH && sy >= 0 && sy < SCREEN_HEIGHT;
                    const std::uint8_t expected = inside ? centred[sy * SCREEN_WIDTH + sx] : 0;
                    ASSERT_EQ(At(x, y), expected)
                        << f.name << " shifted " << shift[0] << "," << shift[1] << " at " << x << "," << y;
                }
            }
            // Comparing pixels cannot reveal writes outside the surface, so the guard areas are
            // checked after each shift.
            ASSERT_TRUE(GuardsIntact()) << f.name;
        }
    }
}

TEST_F(PrimitivesTest, ClearSurfaceFillsEveryByte) {
    // Only the low byte of the colour counts here too, so 0x0109 fills with 9.
    ClearSurface(0x0109);
    EXPECT_EQ(CountSet(), SCREEN_BYTES);
    EXPECT_EQ(At(0, 0), 9);
    EXPECT_EQ(At(319, 199), 9);
}

/*
 * Checks text and glyph drawing by comparing pixels on a memory surface. Most tests draw a string,
 * keep a Snapshot, clear, draw the same result from simpler calls and compare the whole surface,
 * while others read a small area as a picture of '#' and '.'. The selected font is shared state
 * that outlasts a test, so the fixture puts the ROM font back at the end. The last two tests cover
 * number and byte helpers and need no surface.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "fonts.h"
#include "screen.h"
#include "surface_fixture.h"

class FontsTest : public SurfaceTest {
protected:
    void TearDown() override {
        // Tests such as EightByEightFontHasOwnReadableGlyphs draw without selecting a font, so a
        // small font left over from an earlier test would change their result.
        SelectRomFont();
        SurfaceTest::TearDown();
    }
    // Copies the full surface, so a stray pixel far away from the text also makes a comparison
    // fail.
    std::vector<std::uint8_t> Snapshot() const { return {Toolkit().drawSurface, Toolkit().drawSurface + SCREEN_BYTES}; }
    // The 8 x 8 glyph of code c as drawn, one string.
    std::string EightByEight(std::uint8_t c) {
        Clear();
        const char text[1] = {static_cast<char>(c)};
        // The length is passed explicitly because code 0 is drawn too and would end a C string
        // before its first character.
        DrawText(BytesToText(text, 1), 100, 100, 15);
        return Picture(100, 100, 8, 8);
    }
};

TEST_F(FontsTest, SmallFontGlyphsAreTheBuiltInTable) {
    SelectSmallFont();
    // Two cells of six columns: five for the glyph and a blank one as spacing, five rows high.
    DrawText("%Q", 10, 10, 15);
    EXPECT_EQ(Picture(10, 10, 12, 5),
              "##..#..###..|"
              "##.#..#...#.|"
              "..#...#.#.#.|"
              ".#.##.#..##.|"
              "#..##..####.");
}

TEST_F(FontsTest, SmallFontDrawsLowerCaseAsCapitalsAndSkipsUnmappedCodes) {
    SelectSmallFont();
    DrawText("ZAT player", 10, 10, 15);
    const auto lower = Snapshot();
    Clear();
    DrawText("ZAT PLAYER", 10, 10, 15);
    EXPECT_EQ(Snapshot(), lower);

    // A, space, b: A at 10, a six-pixel gap, then B at 22; the pen moves 18.
    Clear();
    DrawText("A b", 10, 10, 15);
    const auto spaced = Snapshot();
    Clear();
    DrawText("A", 10, 10, 15);
    DrawText("B", 22, 10, 15);
    EXPECT_EQ(Snapshot(), spaced);

    Clear();
    const char unmapped[] = {'\x80', '\xff', ' ', '\x1f', 'x'};
    DrawText(BytesToText(unmapped, 5), 10, 10, 15);
    const auto skipped = Snapshot();
    Clear();
    DrawText("X", 34, 10, 15);  // four advances of 6 later
    EXPECT_EQ(Snapshot(), skipped);

    // 60h and 7Bh-7Fh borrow the glyphs 20h lower.
    Clear();
    DrawText("`{|}~", 10, 10, 15);
    const auto borrowed = Snapshot();
    Clear();
    // For example '{' is 7Bh, and 20h lower is 5Bh, the code of '['.
    DrawText("@[\\]^", 10, 10, 15);
    EXPECT_EQ(Snapshot(), borrowed);
}

TEST_F(FontsTest, EightByEightFontHasOwnReadableGlyphs) {
    std::set<std::string> seen;
    for (int c = 33; c <= 126; ++c) {
        const std::string glyph = EightByEight(static_cast<std::uint8_t>(c));
        EXPECT_NE(glyph.find('#'), std::string::npos) << "code " << c << " is blank";
        // insert reports false if the same picture is already in the set, so two codes sharing a
        // glyph are caught.
        EXPECT_TRUE(seen.insert(glyph).second) << "code " << c << " looks like another glyph";
    }
    for (int c : {0, 1, 13, 27, 31, 32, 127}) {
        EXPECT_EQ(EightByEight(static_cast<std::uint8_t>(c)).find('#'), std::string::npos) << "code " << c;
    }
}

TEST_F(FontsTest, EightByEightFontDrawsCodesFrom128AsBlankCells) {
    const char text[] = {'A', '\x80', '\xff', 'B'};
    DrawText(BytesToText(text, 4), 10, 10, 15);
    const auto drawn = Snapshot();
    Clear();
    DrawText("A", 10, 10, 15);
    // The two codes without a glyph still advance the pen by 8 each: 10 + 3 * 8 = 34.
    DrawText("B", 34, 10, 15);
    EXPECT_EQ(Snapshot(), drawn);
}

TEST_F(FontsTest, EmptyTextDrawsNothing) {
    DrawText("", 10, 10, 15);
    DrawCentredText("", 10, 15);
    EXPECT_EQ(CountSet(), 0);
}

TEST_F(FontsTest, ShadowTextDrawsTheShadowFirst) {
    DrawShadowText("W", 10, 10, 15, 8);
    const auto shadowed = Snapshot();
    Clear();
    DrawText("W", 11, 11, 8);
    DrawText("W", 10, 10, 15);
    EXPECT_EQ(Snapshot(), shadowed);
    // This pixel is the shadow's top-left pixel and also lies inside the text, so it shows which
    // of the two was drawn last.
    EXPECT_EQ(At(11, 11), 15);  // where both have a pixel, the text wins
}

TEST_F(FontsTest, CentredTextStartsWhereTheWidthLeavesIt) {
    struct Case {
        bool small;
        int length;
        int drawnLength;
        // The start is (320 - length * width) / 2 with cells of 8 or 6 pixels: 10 characters give
        // (320 - 80) / 2 = 120, and 53 small ones give (320 - 318) / 2 = 1. Longer text is first
        // cut to what fits, 40 or 53 characters.
        int x;
    } cases[] = {{false, 10, 10, 120}, {false, 50, 40, 0}, {true, 53, 53, 1}, {true, 60, 53, 1}};
    for (const Case& c : cases) {
        if (c.small)
            SelectSmallFont();
        else
            SelectRomFont();
        std::string text;
        for (int i = 0; i < c.length; ++i) text += static_cast<char>('A' + i % 26);
        Clear();
        DrawCentredText(ShortString(text), 20, 15);
        const auto centred = Snapshot();
        Clear();
        // Centred text carries a shadow in colour 8, so the reference has to be drawn with
        // DrawShadowText.
        DrawShadowText(ShortString(text.substr(0, static_cast<std::size_t>(c.drawnLength))),
                       static_cast<std::int16_t>(c.x), 20, 15, 8);
        EXPECT_EQ(Snapshot(), centred) << "length " << c.length;
    }
}

TEST_F(FontsTest, GlyphsTouchOnlyTheirCell) {
    // Room for two glyphs of 2 bytes by 7 rows. The second draw below uses bytes 14 to 27, exactly
    // up to the end of the table.
    std::uint8_t solid[2 * 2 * 7];
    std::memset(solid, 0xFF, sizeof solid);
    DrawGlyph(solid, 0, 50, 60, 15, 1, 7);
    // The picture starts one pixel up and left of the cell and so includes a border that has to
    // stay empty.
    EXPECT_EQ(CountSet(), 8 * 7);
    EXPECT_EQ(Picture(49, 59, 10, 9),
              "..........|.########.|.########.|.########.|.########.|.########.|.########.|.########.|..........");
    Clear();
    DrawGlyph(solid, 1, 50, 60, 15, 2, 7);  // second glyph of a 16-pixel-wide table
    EXPECT_EQ(CountSet(), 16 * 7);
    // The last pixel of the cell is (50 + 15, 60 + 6), and one column further on nothing may be
    // set.
    EXPECT_EQ(At(65, 66), 15);
    EXPECT_EQ(At(66, 66), 0);
}

TEST_F(FontsTest, BitmapFramesAreGlyphsOfTheSet) {
    static const std::uint8_t frames[] = {0x80, 0x00, 0x00, 0x01};  // two frames of 1 x 2
    const BitmapSet set{1, 2, frames};
    // Frame 1 starts at byte 1 * 2. Its second row is 0x01, and the lowest bit is the rightmost
    // pixel.
    DrawBitmapFrame(set, 1, 10, 10, 15);
    EXPECT_EQ(Picture(10, 10, 8, 2), "........|.......#");
}

TEST(TextHelpersTest, IntToTextGivesPlainDecimals) {
    struct Case {
        std::int32_t v;
        const char* text;
    } cases[] = {{0, "0"},
                 {7, "7"},
                 {500, "500"},
                 {-5, "-5"},
                 {65535, "65535"},
                 {2147483647, "2147483647"},
                 {-2147483647 - 1, "-2147483648"}};
    // The smallest value has no positive counterpart in 32 bits, so a conversion that simply
    // negates its argument would overflow on it.
    for (const Case& c : cases) EXPECT_EQ(IntToText(c.v).view(), c.text);
}

TEST(TextHelpersTest, BytesToTextAndMoveBytesCopyExactlyN) {
    const char name[] = "Federation";
    EXPECT_EQ(BytesToText(name, 3).view(), "Fed");
    EXPECT_EQ(BytesToText(name, 0).length, 0);
    char to[6] = "-----";
    MoveBytes(name, to, 3);
    // The dashes behind the copied bytes survive, which shows that no terminator is added.
    EXPECT_STREQ(to, "Fed--");
}

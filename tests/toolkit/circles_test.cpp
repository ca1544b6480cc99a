/*
 * Checks outline and disc drawing in three ways: small radii against fixed pictures, a long range
 * of radii against two reference steppers, and the shapes against symmetry rules that need no
 * reference. Shapes that are compared start from a cleared surface, since the checks count or
 * collect whatever pixels are set. Drawn turns the surface into the same kind of point set as the
 * reference functions return, so the order of drawing and pixels set twice do not matter.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>

#include "screen.h"
#include "surface_fixture.h"

namespace {
using Points = std::set<std::pair<int, int>>;

// The two steppers transcribed word for word, with 32-bit numbers and the
// cuts to 16 bits written out, as an independent check of the drawing code.
Points ReferenceCircle(int cx, int cy, std::uint32_t r) {
    // Needs r of at least 1, for the division. xa and ya walk from (r, 0) towards the diagonal; fx
    // and fy hold fractions in 65536ths of a pixel, and a coordinate steps when its fraction runs
    // under or over.
    Points p;
    std::uint32_t k = 65535 / r;
    std::uint32_t n = (51472 * r) / 65536 + 1;
    // True up to r = 17, where 65535 / 17 is exactly 3855; from 18 on, n follows the radius. With
    // r = 1, sixteen rounds add 16 * 3855 = 61680 to fy, short of 65536, so only the four axis
    // points remain.
    if (k >= 3855) {
        k = 3855;
        n = 16;
    }
    std::uint32_t fx = 32768, fy = 0, xa = r, ya = 0;
    auto eight = [&] {
        const int a = static_cast<int>(xa), b = static_cast<int>(ya);
        for (int sa : {-1, 1}) {
            for (int sb : {-1, 1}) {
                p.insert({cx + sa * a, cy + sb * b});
                p.insert({cx + sb * b, cy + sa * a});
            }
        }
    };
    const int ir = static_cast<int>(r);
    p.insert({cx, cy + ir});
    p.insert({cx, cy - ir});
    p.insert({cx - ir, cy});
    p.insert({cx + ir, cy});
    for (std::uint32_t i = 0; i < n; ++i) {
        // The y step works with the xa from before this round's x step.
        const std::uint32_t x0 = xa;
        const std::uint32_t t = (ya * k) % 65536;
        if (fx < t) {
            fx = fx - t + 65536;
            xa = xa - 1;
            eight();
        } else {
            fx = fx - t;
        }
        const std::uint32_t u = (x0 * k) % 65536;
        if (fy + u >= 65536) {
            fy = fy + u - 65536;
            ya = ya + 1;
            eight();
        } else {
            fy = fy + u;
        }
    }
    return p;
}

Points ReferenceDisc(int cx, int cy, std::uint32_t r) {
    Points p;
    auto row = [&](int y, int half) {
        for (int x = cx - half; x <= cx + half; ++x) p.insert({x, y});
    };
    const std::uint32_t k = 65535 / r;
    // For r = 2, k is 32767 and n is 2: the second round takes fy to 131068, so ya becomes 1 and
    // the rows at distance 1 get half-width 2.
    const std::uint32_t n = (52500 * r) / 65536 + 1;
    std::uint32_t fx = 16384, fy = 0, xa = r, ya = 0;
    const int ir = static_cast<int>(r);
    row(cy, ir);
    p.insert({cx, cy + ir});
    p.insert({cx, cy - ir});
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t x0 = xa;
        const std::uint32_t t = (ya * k) % 65536;
        if (fx < t) {
            fx = fx - t + 65536;
            xa = xa - 1;
            const int a = static_cast<int>(xa), b = static_cast<int>(ya);
            // An x step fills the two rows at distance a, as wide as b is by then; the y step
            // below fills the rows at distance b. Rows filled twice merge in the set.
            row(cy + a, b);
            row(cy - a, b);
            for (int sa : {-1, 1}) {
                for (int sb : {-1, 1}) p.insert({cx + sa * a, cy + sb * b});
            }
        } else {
            fx = fx - t;
        }
        const std::uint32_t u = (x0 * k) % 65536;
        if (fy + u >= 65536) {
            fy = fy + u - 65536;
            ya = ya + 1;
            const int na = static_cast<int>(xa), nb = static_cast<int>(ya);
            for (int sa : {-1, 1}) {
                for (int sb : {-1, 1}) p.insert({cx + sb * nb, cy + sa * na});
            }
            row(cy + nb, na);
            row(cy - nb, na);
        } else {
            fy = fy + u;
        }
    }
    return p;
}
}  // namespace

class CirclesTest : public SurfaceTest {
protected:
    Points Drawn() const {
        Points p;
        for (int y = 0; y < SCREEN_HEIGHT; ++y) {
            for (int x = 0; x < SCREEN_WIDTH; ++x) {
                if (At(x, y) != 0) p.insert({x, y});
            }
        }
        return p;
    }
};

TEST_F(CirclesTest, SmallOutlinesHaveTheirKnownPixels) {
    struct Case {
        int r;
        const char* picture;  // rows and columns 50-r-1 .. 50+r+1
    } cases[] = {
        {1, ".....|..#..|.#.#.|..#..|....."},
        {2, ".......|..###..|.#...#.|.#...#.|.#...#.|..###..|......."},
        {3, ".........|..#####..|.##...##.|.#.....#.|.#.....#.|.#.....#.|.##...##.|..#####..|........."},
    };
    for (const Case& c : cases) {
        Clear();
        Circle(50, 50, static_cast<std::int16_t>(c.r), 15);
        // One empty row or column on each side, so a stray pixel next to the circle shows up too.
        const int side = 2 * c.r + 3;
        EXPECT_EQ(Picture(50 - c.r - 1, 50 - c.r - 1, side, side), c.picture) << "r = " << c.r;
    }
    Clear();
    Circle(50, 50, 2, 15);
    // Four axis points and the eight mirrors of (2, 1).
    EXPECT_EQ(CountSet(), 12);
    Clear();
    Circle(50, 50, 3, 15);
    EXPECT_EQ(CountSet(), 24);
}

TEST_F(CirclesTest, SmallDiscsHaveTheirKnownPixels) {
    struct Case {
        int r;
        int count;
        const char* picture;  // rows and columns 50-r .. 50+r
    } cases[] = {
        {1, 5, ".#.|###|.#."},
        {2, 21, ".###.|#####|#####|#####|.###."},
        {3, 37, "..###..|.#####.|#######|#######|#######|.#####.|..###.."},
    };
    for (const Case& c : cases) {
        Clear();
        FilledCircle(50, 50, static_cast<std::int16_t>(c.r), 15);
        EXPECT_EQ(Picture(50 - c.r, 50 - c.r, 2 * c.r + 1, 2 * c.r + 1), c.picture) << "r = " << c.r;
        EXPECT_EQ(CountSet(), c.count) << "r = " << c.r;
    }
}

TEST_F(CirclesTest, OutlinesAndDiscsFollowTheSteppersExactly) {
    // 17 and 18 are where the outline's step count and angle step change.
    for (int r = 1; r <= 99; ++r) {
        Clear();
        Circle(160, 100, static_cast<std::int16_t>(r), 15);
        ASSERT_EQ(Drawn(), ReferenceCircle(160, 100, static_cast<std::uint32_t>(r))) << "Circle r = " << r;
        Clear();
        FilledCircle(160, 100, static_cast<std::int16_t>(r), 15);
        ASSERT_EQ(Drawn(), ReferenceDisc(160, 100, static_cast<std::uint32_t>(r))) << "FilledCircle r = " << r;
    }
}

TEST_F(CirclesTest, EveryDiscRowIsOneSymmetricRun) {
    // At r = 98 the rows checked just outside the disc are 1 and 199.
    for (int r = 1; r <= 98; ++r) {
        Clear();
        FilledCircle(160, 100, static_cast<std::int16_t>(r), 15);
        for (int y = 100 - r; y <= 100 + r; ++y) {
            int first = -1, last = -1, count = 0;
            for (int x = 0; x < SCREEN_WIDTH; ++x) {
                if (At(x, y) == 0) continue;
                if (first < 0) first = x;
                last = x;
                ++count;
            }
            ASSERT_GE(first, 0) << "r = " << r << " row " << y << " missing";
            // A run without gaps has as many pixels as its span.
            ASSERT_EQ(count, last - first + 1) << "r = " << r << " row " << y << " broken";
            ASSERT_EQ(160 - first, last - 160) << "r = " << r << " row " << y << " not symmetric";
        }
        EXPECT_EQ(At(160, 100 - r - 1), 0);
        EXPECT_EQ(At(160, 100 + r + 1), 0);
    }
}

TEST_F(CirclesTest, OutlinesAreEightfoldSymmetric) {
    for (int r : {17, 18, 40, 95}) {
        Clear();
        Circle(160, 100, static_cast<std::int16_t>(r), 15);
        for (const auto& [x, y] : Drawn()) {
            const int a = x - 160, b = y - 100;
            // Two mirrors and two diagonal swaps; because they are checked for every drawn point,
            // they chain to all eight images.
            for (auto [u, v] : {std::pair{-a, b}, {a, -b}, {b, a}, {-b, -a}}) {
                ASSERT_NE(At(160 + u, 100 + v), 0) << "r = " << r;
            }
        }
    }
}

TEST_F(CirclesTest, RadiiBelowOneDrawNothing) {
    for (std::int16_t r : {0, -1, -100}) {
        Circle(160, 100, r, 15);
        FilledCircle(160, 100, r, 15);
    }
    // One count covers all six calls.
    EXPECT_EQ(CountSet(), 0);
}

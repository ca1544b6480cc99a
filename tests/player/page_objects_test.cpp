/*
 * Places planets and ships at chosen pixels of the map and checks which of them the page is told
 * of, and at which column and row. The fixture opens a movie without turns, empties the object
 * tables and fixes the view. The tests then write objects straight into the stepper's tables and
 * query them through FindRaceObjects or FindObject. XAt and YAt turn a wanted pixel into the
 * coordinate to store, so the expectations can be given in pixels.
 */
#include "page_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <tuple>
#include <vector>

#include "map_view.h"
#include "player_fixture.h"
#include "turn_stepper.h"

namespace {

constexpr std::int16_t CENTRE = 8000;  // map point 2000 in quarter units
constexpr std::uint16_t SCALE = 40;

// The view's centre lies at column 130 and a pixel spans 40 quarter units, so column 40 gives 8000
// - 5200 + 1600 = 4400.
std::uint16_t XAt(int column) {
    return static_cast<std::uint16_t>(CENTRE - 130 * SCALE + column * SCALE);
}
// Map y grows upwards while rows count downwards, hence the subtraction: row 50 gives 8000 + 4000
// - 2000 = 10000.
std::uint16_t YAt(int row) {
    return static_cast<std::uint16_t>(CENTRE + 100 * SCALE - row * SCALE);
}

class PageObjectsTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        OpenMovie(MovieWriter());
        std::fill(std::begin(Stepper().shownPlanets), std::end(Stepper().shownPlanets), MapPlanet{});
        std::fill(std::begin(Stepper().ships), std::end(Stepper().ships), MapShip{});
        std::fill(std::begin(Stepper().minefields), std::end(Stepper().minefields), MapMinefield{});
        View().ViewX = CENTRE;
        View().ViewY = CENTRE;
        View().ViewScale = SCALE;
    }
};

using Found = std::tuple<int, int, int, int>;  // kind, number, column, row

std::vector<Found> Listed(const PageObjects& found) {
    std::vector<Found> listed;
    for (const PageObject& o : found.objects) listed.emplace_back(o.kind, o.number, o.column, o.row);
    return listed;
}

TEST_F(PageObjectsTest, ARacesPlanetsAndShipsInsideTheMapAtThePixelsThePictureHasThem) {
    Stepper().shownPlanets[3] = {XAt(40), YAt(50), 3};
    // The starbase flag shares the state with the owner, so this planet is found only if the flag
    // is left out of the comparison.
    Stepper().shownPlanets[7] = {XAt(200), YAt(150), 3 | PLANET_STARBASE};
    Stepper().shownPlanets[8] = {XAt(100), YAt(60), 4};  // another race's
    Stepper().shownPlanets[9] = {XAt(300), YAt(60), 3};  // right of the map, under the panel
    Stepper().shownPlanets[10] = {static_cast<std::uint16_t>(XAt(0) - 1), YAt(60), 3};  // just left of the map
    Stepper().ships[5] = {1, 0x53, 0, 0, XAt(120), YAt(80), 0, 0};                      // engines in the high nibble
    Stepper().ships[6] = {1, 0x34, 0, 0, XAt(125), YAt(85), 0, 0};
    Stepper().ships[11] = {1, 0x03, 0, 0, XAt(60), static_cast<std::uint16_t>(YAt(0) + 1), 0, 0};  // above the map
    Stepper().targetTurn = 4;
    Stepper().motionStep = 9;

    PageObjects found;
    FindRaceObjects(3, found);
    // Order counts here: the planets by number, then the ships.
    EXPECT_EQ(Listed(found),
              (std::vector<Found>{{PAGE_PLANET, 3, 40, 50}, {PAGE_PLANET, 7, 200, 150}, {PAGE_SHIP, 5, 120, 80}}));
    EXPECT_EQ(std::make_tuple(found.turn, found.motionStep, found.viewX, found.viewY, found.viewScale),
              std::make_tuple(4, 9, CENTRE, CENTRE, SCALE));
    // Where the player draws them: its pixel in the race's colour.
    DrawMapView(View().ViewX, View().ViewY, View().ViewScale);
    for (const PageObject& o : found.objects) {
        EXPECT_EQ(DrawnPixel(o.column, o.row), raceColours[3]) << "object " << o.number;
    }

    // On the first pass found still holds race 3's three objects, so a race without any must also
    // empty the list.
    for (int race : {0, 12, -1}) {
        FindRaceObjects(race, found);
        EXPECT_TRUE(found.objects.empty()) << "race " << race;
    }
}

TEST_F(PageObjectsTest, AnyPlanetOrAShipOnceSeenHasAPlaceAndAPixelEvenGoneOrOffTheMap) {
    Stepper().shownPlanets[2] = {XAt(10), YAt(20), 0};
    Stepper().shownPlanets[3] = {XAt(290), YAt(20), 5};
    Stepper().ships[4] = {1, 0, 0, 0, XAt(30), YAt(40), 0, 0};  // owner 0: gone, its last place kept
    struct Case {
        PageObjectKind kind;
        int number;
        bool known;
        int column, row;
        bool inside;
    };
    // Ship 5 was never written, so its empty entry counts as unknown; 0 and 501 lie just outside
    // the numbers 1 to 500.
    const Case cases[] = {
        {PAGE_PLANET, 2, true, 10, 20, true}, {PAGE_PLANET, 3, true, 290, 20, false},
        {PAGE_SHIP, 4, true, 30, 40, true},   {PAGE_SHIP, 5, false, 0, 0, false},
        {PAGE_PLANET, 0, false, 0, 0, false}, {PAGE_SHIP, 501, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " number " << c.number);
        PageObject o;
        ASSERT_EQ(FindObject(c.kind, c.number, o), c.known);
        if (!c.known) continue;
        EXPECT_EQ(std::make_tuple(o.column, o.row, o.insideMap), std::make_tuple(c.column, c.row, c.inside));
        EXPECT_EQ(o.number, c.number);
    }
}

}  // namespace

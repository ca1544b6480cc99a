// A race's planets and ships as the player shows them, for the web page's
// marks beside the picture: at the turn and the moment of the motion shown
// (the ships where the motion has them), each with its place on the map
// and the picture's pixel it falls on in the view shown (MapToScreen). The
// page draws its marks on an overlay of its own; the picture stays as the
// player draws it.
#pragma once

#include <cstdint>
#include <vector>

enum PageObjectKind : std::uint8_t { PAGE_PLANET = 1, PAGE_SHIP = 2 };

struct PageObject {
    PageObjectKind kind = PAGE_PLANET;
    std::uint16_t number = 0;  // 1 to OBJECT_COUNT
    std::uint16_t x = 0;       // quarter map units
    std::uint16_t y = 0;
    std::int32_t column = 0;  // the picture's pixel in the view shown
    std::int32_t row = 0;
    bool insideMap = false;  // the pixel lies inside the map area
};

struct PageObjects {
    // What the places were worked out for.
    std::uint16_t turn = 0;
    std::uint16_t motionStep = 0;
    std::int16_t viewX = 0;
    std::int16_t viewY = 0;
    std::uint16_t viewScale = 0;
    // The race's planets, then its ships, by number, those whose pixel lies
    // inside the map area only.
    std::vector<PageObject> objects;
};

// The race's (1 to RACE_COUNT) objects in the stepper's tables and the
// view now; no objects for any other race.
void FindRaceObjects(int race, PageObjects& found);

// A planet or a ship where it is now, with its pixel in the view shown: a
// ship gone keeps the place it was last seen at. False for a number out of
// range, or a ship never seen.
bool FindObject(PageObjectKind kind, int number, PageObject& object);

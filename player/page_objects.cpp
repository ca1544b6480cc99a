/*
 * Looks up planets and ships in the stepper's tables and works out the pixel each falls on in the
 * current view. Both lookups place objects the same way, but the race lookup drops those outside
 * the map area, while the single lookup returns them with the flag unset.
 */
#include "page_objects.h"

#include "map_view.h"
#include "movie_format.h"
#include "player_state.h"
#include "turn_stepper.h"

namespace {

// Strictly inside the map area: MapToScreen truncates toward zero, so a
// place just left of or above the area comes out as column or row 0.
bool InsideMap(const ScreenPoint& p) {
    return p.column > 0 && p.column < MAP_LAST_COLUMN && p.row > 0 && p.row < MAP_LAST_ROW;
}

PageObject Placed(PageObjectKind kind, int number, std::uint16_t x, std::uint16_t y) {
    ScreenPoint p = MapToScreen(x, y, View().ViewX, View().ViewY, View().ViewScale);
    return {kind, static_cast<std::uint16_t>(number), x, y, p.column, p.row, InsideMap(p)};
}

void AddIfShown(PageObjects& found, PageObjectKind kind, int number, std::uint16_t x, std::uint16_t y) {
    PageObject object = Placed(kind, number, x, y);
    if (object.insideMap) found.objects.push_back(object);
}

}  // namespace

void FindRaceObjects(int race, PageObjects& found) {
    found.turn = Stepper().targetTurn;
    found.motionStep = Stepper().motionStep;
    found.viewX = View().ViewX;
    found.viewY = View().ViewY;
    found.viewScale = View().ViewScale;
    found.objects.clear();
    // The turn and view are filled in and old results cleared before this check, so a refused race
    // still gives a usable, empty answer. Race 0 would otherwise match every object whose owner
    // nibble is 0.
    if (race < 1 || race > RACE_COUNT || View().ViewScale == 0) return;
    for (int i = 1; i <= OBJECT_COUNT; ++i) {
        const MapPlanet& planet = Stepper().shownPlanets[i];
        if ((planet.state & OWNER_NIBBLE) == race) AddIfShown(found, PAGE_PLANET, i, planet.x, planet.y);
    }
    for (int i = 1; i <= OBJECT_COUNT; ++i) {
        const MapShip& ship = Stepper().ships[i];
        if ((ship.ownerEngines & OWNER_NIBBLE) == race) AddIfShown(found, PAGE_SHIP, i, ship.x, ship.y);
    }
}

bool FindObject(PageObjectKind kind, int number, PageObject& object) {
    if (number < 1 || number > OBJECT_COUNT || View().ViewScale == 0) return false;
    if (kind == PAGE_PLANET) {
        object = Placed(kind, number, Stepper().shownPlanets[number].x, Stepper().shownPlanets[number].y);
        return true;
    }
    const MapShip& ship = Stepper().ships[number];
    // Position (0, 0) stands for a ship never seen; the caller's object is then left untouched.
    if (ship.x == 0 && ship.y == 0) return false;
    object = Placed(kind, number, ship.x, ship.y);
    return true;
}

// A race's planets and ships for the web page's marks beside the picture
// (page_objects.h), exported by these names (EMSCRIPTEN_KEEPALIVE). The page asks whenever
// the turn, the moment of the motion or the view it is told of changes,
// and reads the numbers where the returned pointer points, until the next
// call.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "page_objects.h"

namespace {

// ZatRaceObjects's numbers: these, then OBJECT_NUMBERS numbers an object.
enum ObjectsHeaderEntry {
    HEADER_TURN,
    HEADER_MOTION_STEP,
    HEADER_VIEW_X,  // quarter map units
    HEADER_VIEW_Y,
    HEADER_VIEW_SCALE,
    HEADER_OBJECT_COUNT,
    HEADER_ENTRIES
};
// An object's: kind (PageObjectKind), number, x, y, column, row.
constexpr int OBJECT_NUMBERS = 6;

PageObjects found;
std::vector<std::int32_t> numbers;
std::int32_t place[6];

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const std::int32_t* ZatRaceObjects(int race) {
    FindRaceObjects(race, found);
    numbers.assign({found.turn, found.motionStep, found.viewX, found.viewY, found.viewScale,
                    static_cast<std::int32_t>(found.objects.size())});
    for (const PageObject& o : found.objects) {
        numbers.insert(numbers.end(), {o.kind, o.number, o.x, o.y, o.column, o.row});
    }
    static_assert(HEADER_ENTRIES == 6 && OBJECT_NUMBERS == 6);
    return numbers.data();
}

// A planet's or a ship's place now: 1 when it has one (else 0 and the
// rest 0), its x and y in quarter map units, its pixel's column and row,
// and 1 when that lies inside the map area.
EMSCRIPTEN_KEEPALIVE const std::int32_t* ZatObjectPlace(int kind, int number) {
    PageObject o;
    const bool known =
        (kind == PAGE_PLANET || kind == PAGE_SHIP) && FindObject(static_cast<PageObjectKind>(kind), number, o);
    if (!known) o = PageObject{};
    const std::int32_t numbers[6] = {known ? 1 : 0, o.x, o.y, o.column, o.row, o.insideMap ? 1 : 0};
    std::copy(numbers, numbers + 6, place);
    return place;
}
}

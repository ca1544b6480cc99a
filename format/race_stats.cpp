/*
 * Makes one pass over object numbers 1 to OBJECT_COUNT, adding each planet, ship and minefield to
 * the totals of its owner.
 */
#include "race_stats.h"

namespace {

// Also guards the index into races: owner 0 or one above RACE_COUNT fails.
bool CountedRace(unsigned owner) {
    return owner >= 1 && owner <= RACE_COUNT;
}

}  // namespace

TurnHoldings CountHoldings(std::uint32_t turn, const MovieObjects& objects) {
    TurnHoldings h;
    h.turn = turn;
    for (int n = 1; n <= OBJECT_COUNT; ++n) {
        unsigned planetOwner = PlanetOwner(objects.planets[n]);
        if (CountedRace(planetOwner)) {
            ++h.races[planetOwner].planets;
            if (objects.planets[n].state & PLANET_STARBASE) ++h.races[planetOwner].starbases;
        }
        unsigned shipOwner = ShipOwner(objects.ships[n]);
        if (CountedRace(shipOwner)) ++h.races[shipOwner].ships;
        const MinefieldSlot& field = objects.minefields[n];
        unsigned fieldOwner = MinefieldOwner(field);
        if (CountedRace(fieldOwner)) {
            ++h.races[fieldOwner].minefields;
            // Widened before multiplying: 65535 squared is 4294836225, too large for a 32-bit int.
            h.races[fieldOwner].mineUnits += static_cast<std::int64_t>(field.radius) * field.radius;
        }
    }
    return h;
}

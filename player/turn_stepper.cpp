#include "turn_stepper.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "control_panel.h"
#include "controls.h"
#include "program_exit.h"

DosFile movieFile;

MapPlanet planets[TABLE_ENTRIES];
MapPlanet shownPlanets[TABLE_ENTRIES];
MapShip ships[TABLE_ENTRIES];
MapMinefield minefields[TABLE_ENTRIES];
MapPoint moveFrom[TABLE_ENTRIES];
MapPoint moveTo[TABLE_ENTRIES];

std::uint16_t turnsRead = 0;
std::uint16_t targetTurn = 0;
std::uint16_t motionStep = 0;
std::uint16_t motionSteps = DEFAULT_MOTION_STEPS;
bool motionReady = false;

namespace {

// Where the records of object numbers 501 to 511 go: the record words have
// room for them, the tables do not, so a damaged movie's records for them
// are read and dropped.
MapPlanet strayPlanet;
MapShip strayShip;
MapMinefield strayMinefield;
MapPoint strayPoint;

[[noreturn]] void MovieReadFailed() {
    RuntimeError(RUNTIME_READ_ERROR, "read " + movieFile.name);
}

inline std::uint8_t NextByte() {
    std::uint8_t byte;
    if (!DosReadByte(movieFile, byte)) MovieReadFailed();
    return byte;
}

inline std::uint16_t NextWord() {
    std::uint8_t low = NextByte();
    std::uint8_t high = NextByte();
    return static_cast<std::uint16_t>(low | (high << 8));
}

inline std::uint16_t Quarter(std::uint16_t mapValue) {
    return static_cast<std::uint16_t>(mapValue << 2);
}

template <typename Entry>
void ClearTable(Entry (&table)[TABLE_ENTRIES]) {
    std::fill(std::begin(table), std::end(table), Entry{});
}

void ShowPlanets() {
    std::memcpy(shownPlanets, planets, sizeof planets);
}

void RedrawTurnSlider() {
    turnSlider.value = targetTurn;
    DrawControl(&turnSlider, false);
}

void PausePlay() {
    if (paused == 0) ActivateControl(pauseToggle, 0, 0);
}

void Rewind() {
    for (int i = 1; i <= OBJECT_COUNT; ++i) {
        planets[i].state = 0;
        ships[i].ownerEngines = 0;
        ships[i].status = 1;
        minefields[i].ownerWeb = 0;
    }
    std::string name = movieFile.name;
    DosClose(movieFile);
    DosOpen(movieFile, name, DosAccess::READ_ONLY);
    DosSeek(movieFile, MOVIE_PROLOGUE_SIZE);
    turnsRead = 0;
    motionReady = false;
}

void RefreshMotion() {
    std::memcpy(moveFrom, moveTo, sizeof moveTo);
    for (int i = 1; i <= OBJECT_COUNT; ++i) {
        moveTo[i].x = ships[i].x;
        moveTo[i].y = ships[i].y;
    }
}

void EndOfTurn() {
    ++turnsRead;
    if (turnsRead > 1) motionReady = true;
    if (motionReady && (static_cast<std::uint16_t>(targetTurn - turnsRead) < 2 || targetTurn >= TURN_COUNT)) {
        RefreshMotion();
    }
}

void ReadPlanetSection() {
    for (;;) {
        std::uint16_t w = NextWord();
        unsigned number = w & 0x1FF;
        MapPlanet& planet = number <= OBJECT_COUNT ? planets[number] : strayPlanet;
        planet.state = static_cast<std::uint16_t>(w >> 9);
        if (w == 0) return;
    }
}

bool FarMove(std::uint16_t oldValue, std::uint16_t newValue) {
    auto move = static_cast<std::int16_t>(oldValue - newValue);
    return move < -FAR_MOVE_LIMIT || move > FAR_MOVE_LIMIT;
}

void ReadShipSection() {
    for (;;) {
        std::uint16_t w = NextWord();
        if (w == 0) return;
        unsigned number = w >> 7;
        unsigned mask = w & SHIP_MASK_ALL;
        bool inTable = number <= OBJECT_COUNT;
        MapShip& ship = inTable ? ships[number] : strayShip;
        if (mask & SHIP_HULL) ship.hull = NextByte();
        if (mask & SHIP_OWNER_ENGINES) ship.ownerEngines = NextByte();
        if (mask & SHIP_BEAMS) ship.beams = NextByte();
        if (mask & SHIP_TUBES) ship.tubes = NextByte();
        if (mask & SHIP_DAMAGE) ship.damage = NextByte();
        if (mask & (SHIP_X | SHIP_Y)) {
            std::uint16_t x = ship.x;
            std::uint16_t y = ship.y;
            if (mask & SHIP_X) x = Quarter(NextWord());
            if (mask & SHIP_Y) y = Quarter(NextWord());
            if (FarMove(ship.x, x) || FarMove(ship.y, y)) {
                ship.status |= SHIP_FAR_MOVE;
            } else {
                ship.status &= static_cast<std::uint8_t>(~SHIP_FAR_MOVE);
            }
            ship.x = x;
            ship.y = y;
        }
        if (mask & (SHIP_HULL | SHIP_OWNER_ENGINES)) {
            MapPoint& to = inTable ? moveTo[number] : strayPoint;
            to.x = ship.x;
            to.y = ship.y;
        }
    }
}

void ReadMinefieldSection() {
    for (;;) {
        std::uint16_t w = NextWord();
        if (w == 0) return;
        unsigned number = w & 0x1FF;
        MapMinefield& field = number <= OBJECT_COUNT ? minefields[number] : strayMinefield;
        if (w & MINEFIELD_RESIZE) {
            field.radius = NextWord();
        } else {
            field.x = Quarter(NextWord());
            field.y = Quarter(NextWord());
            field.radius = NextWord();
            field.ownerWeb = NextByte();
        }
    }
}

// Reads sections until turnsRead reaches targetTurn or the file ends.
void ReadToTarget() {
    do {
        if (DosEof(movieFile)) {
            targetTurn = turnsRead;
            motionStep = motionSteps;
            PausePlay();
            return;
        }
        switch (NextByte()) {
            case SECTION_END_OF_TURN: EndOfTurn(); break;
            case SECTION_PLANETS: ReadPlanetSection(); break;
            case SECTION_SHIPS: ReadShipSection(); break;
            case SECTION_MINEFIELDS: ReadMinefieldSection(); break;
            default: break;  // unknown section types are skipped byte by byte
        }
    } while (turnsRead != targetTurn);
}

}  // namespace

std::uint16_t ReadMovieByte() {
    return NextByte();
}

std::uint16_t ReadMovieWord() {
    return NextWord();
}

void StepTo(std::uint16_t turn) {
    auto ahead = static_cast<std::uint16_t>(turn - turnsRead);
    bool near = turn >= turnsRead && ahead <= 1;

    // One more step of the motion under way; nothing is read.
    if (motionReady && ahead == 1 && motionStep < motionSteps) {
        ++motionStep;
        if (motionStep == motionSteps) ShowPlanets();
        return;
    }

    // The reader already stands at the end of this turn: arrive without
    // reading, with the motion finished and its planets shown.
    if (turn != TURN_FIRST && turn == turnsRead) {
        targetTurn = turn;
        motionStep = motionSteps;
        ShowPlanets();
        RedrawTurnSlider();
        return;
    }

    motionStep = 0;
    if (turn == TURN_FIRST) turnsRead = 2;
    targetTurn = turn == TURN_FIRST ? 1 : turn;
    if (targetTurn < turnsRead) Rewind();
    ReadToTarget();
    if (turn == TURN_FIRST) PausePlay();
    if (!near) ShowPlanets();
    RedrawTurnSlider();
}

void InterpolateShips(std::uint16_t step) {
    if (step > motionSteps) step = motionSteps;
    const std::int32_t steps = motionSteps;
    for (int i = 1; i <= OBJECT_COUNT; ++i) {
        std::int32_t fromX = moveFrom[i].x;
        std::int32_t fromY = moveFrom[i].y;
        std::int32_t dx = (static_cast<std::int32_t>(moveTo[i].x) - fromX) * step / steps;
        std::int32_t dy = (static_cast<std::int32_t>(moveTo[i].y) - fromY) * step / steps;
        ships[i].x = static_cast<std::uint16_t>(fromX + dx);
        ships[i].y = static_cast<std::uint16_t>(fromY + dy);
    }
}

void ResetTurnStepper() {
    ClearTable(planets);
    ClearTable(shownPlanets);
    ClearTable(ships);
    ClearTable(minefields);
    ClearTable(moveFrom);
    ClearTable(moveTo);
    turnsRead = 0;
    targetTurn = 0;
    motionStep = 0;
    motionSteps = DEFAULT_MOTION_STEPS;
    motionReady = false;
}

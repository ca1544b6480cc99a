/*
 * Draws the map, the side panel and the blinking colours. DrawMapView clears the map if something
 * moved, then draws the turn counter, minefields, planets and ships, so that ships lie on top, and
 * last the control at the head of the list. The three object passes share one Transform, and
 * PixelOf drops what lies outside the map before any division. CyclePalette animates by changing
 * palette entries alone, without touching a pixel.
 */
#include "map_view.h"

#include "controls.h"
#include "pc_services.h"
#include "player_start.h"
#include "screen.h"
#include "start_dialog.h"
#include "turn_stepper.h"

std::int16_t ViewX = INITIAL_VIEW_X;
std::int16_t ViewY = INITIAL_VIEW_Y;
std::uint16_t ViewScale = INITIAL_VIEW_SCALE;

const PaletteColour basePalette[PLAYER_COLOURS] = {
    {0, 0, 0},    {0, 0, 42}, {0, 36, 0}, {24, 24, 24}, {36, 0, 0}, {36, 0, 36}, {36, 27, 0}, {16, 24, 56},
    {10, 10, 24}, {0, 0, 63}, {0, 63, 0}, {0, 63, 63},  {63, 0, 0}, {63, 0, 63}, {63, 63, 0}, {63, 63, 63},
    {16, 16, 16}, {0, 0, 24}, {0, 24, 0}, {0, 24, 24},  {24, 0, 0}, {24, 0, 24}, {24, 20, 0}, {24, 24, 24},
    {7, 7, 7},    {0, 0, 48}, {0, 48, 0}, {0, 48, 48},  {48, 0, 0}, {48, 0, 48}, {48, 48, 0}, {48, 48, 48},
};

// Indexed by an owner nibble, with an entry for each of its 16 values, so no range check is
// needed. Entry 0, a grey, serves planets without an owner; minefields and ships with owner 0 are
// skipped before the lookup.
const std::uint16_t raceColours[OWNER_NIBBLES] = {3, 15, 10, 2, 14, 6, 12, 4, 13, 5, 9, 11, 1, 3, 3, 3};

namespace {

// Right-pointing triangles of growing size, 7 rows each; column 4 (bit 0x08)
// and row 3 fall on the ship.
const std::uint8_t SHIP_MARKER_FRAMES[3 * 7] = {
    0x00, 0x00, 0x10, 0x18, 0x10, 0x00, 0x00,  //
    0x00, 0x10, 0x18, 0x1C, 0x18, 0x10, 0x00,  //
    0x20, 0x30, 0x38, 0x3C, 0x38, 0x30, 0x20,
};

// The map transform for one frame: mapLeft is the map x shown in column 0,
// mapTop the map y shown in row 0.
struct Transform {
    std::int32_t mapLeft;
    std::int32_t mapTop;
    std::int32_t scale;
};

Transform MakeTransform(std::int16_t viewX, std::int16_t viewY, std::uint16_t viewScale) {
    // Column MAP_CENTRE_COLUMN shows viewX itself. The row term below is added instead, since rows
    // run down the screen while map y grows upwards.
    auto mapLeft = static_cast<std::int16_t>(viewX - MAP_CENTRE_COLUMN * viewScale);
    auto mapTop = static_cast<std::int16_t>(viewY + MAP_CENTRE_ROW * viewScale);
    return {mapLeft, mapTop, viewScale};
}

// Whether low < distance div scale < high (division truncating toward zero)
// for 0 <= low < high, decided without dividing: most objects of a zoomed-in
// view lie outside and cost two comparisons.
inline bool Within(std::int32_t distance, std::int32_t low, std::int32_t high, std::int32_t scale) {
    // With low 4, high 193 and scale 10 this accepts 50 to 1929, whose quotients are 5 to 192.
    // Negative distances fail the first test; the scale must be above 0.
    return distance >= (low + 1) * scale && distance < high * scale;
}

// The pixel of an object at (x, y), when its column lies strictly between
// the two given and its row strictly between 4 and 193.
inline bool PixelOf(const Transform& t, std::uint16_t x, std::uint16_t y, std::int32_t leftColumn,
                    std::int32_t rightColumn, std::int16_t& sx, std::int16_t& sy) {
    // Signed, so an object left of the view gives a negative distance and is rejected. sx and sy
    // are set only when the result is true.
    std::int32_t dx = x - t.mapLeft;
    if (!Within(dx, leftColumn, rightColumn, t.scale)) return false;
    std::int32_t dy = t.mapTop - y;
    if (!Within(dy, 4, 193, t.scale)) return false;
    sx = static_cast<std::int16_t>(dx / t.scale);
    sy = static_cast<std::int16_t>(dy / t.scale);
    return true;
}

void DrawMinefields(const Transform& t) {
    for (int i = 1; i <= OBJECT_COUNT; ++i) {
        const MapMinefield& field = minefields[i];
        if ((field.ownerWeb & OWNER_NIBBLE) == 0) continue;
        std::int16_t sx;
        std::int16_t sy;
        if (!PixelOf(t, field.x, field.y, 4, 255, sx, sy)) continue;
        // The shift turns the radius into quarter map units, the unit of the scale: radius 100 at
        // scale 16 gives 400 / 16 = 25 pixels.
        std::int32_t r = static_cast<std::uint16_t>(field.radius << 2) / t.scale;
        if (r < 1) r = 1;
        // A circle is drawn only if all of it fits inside the map: at column 20 a radius of 25
        // would reach column -5, so that field is left out whole.
        if (sx - r <= 0 || sx + r >= MAP_LAST_COLUMN || sy - r <= 0 || sy + r >= MAP_LAST_ROW) continue;
        auto colour =
            static_cast<std::int16_t>(raceColours[field.ownerWeb & OWNER_NIBBLE] + (field.ownerWeb & MINEFIELD_WEB));
        Circle(sx, sy, static_cast<std::int16_t>(r), colour);
    }
}

void DrawPlanets(const Transform& t, std::uint16_t viewScale, std::int16_t labelGap) {
    // The disc's radius is 3 at scale 1, 2 at scale 2 and 1 from scale 3 on; above 6 a single
    // pixel replaces it.
    const auto discRadius = static_cast<std::int16_t>(2 / viewScale + 1);
    for (int i = 1; i <= OBJECT_COUNT; ++i) {
        const MapPlanet& planet = shownPlanets[i];
        std::int16_t sx;
        std::int16_t sy;
        if (!PixelOf(t, planet.x, planet.y, 5, 250, sx, sy)) continue;
        auto colour = static_cast<std::int16_t>(raceColours[planet.state & OWNER_NIBBLE]);
        if (viewScale > 6) {
            PutPixel(sx, sy, colour);
        } else {
            FilledCircle(sx, sy, discRadius, colour);
            DrawText(IntToText(i), static_cast<std::int16_t>(sx - 5), static_cast<std::int16_t>(sy + labelGap + 2),
                     COLOUR_GREY);
        }
        // A comparison, not a bit test: a state of exactly PLANET_STARBASE gets no cross.
        if (planet.state > PLANET_STARBASE) {
            auto span = static_cast<std::int16_t>(2 * labelGap + 1);
            HLine(static_cast<std::int16_t>(sx - labelGap), sy, span, colour);
            VLine(sx, static_cast<std::int16_t>(sy - labelGap), span, colour);
        }
    }
}

void DrawShips(const Transform& t, std::uint16_t viewScale, std::int16_t labelGap) {
    std::uint16_t frame = 0;
    if (viewScale < 10) ++frame;
    if (viewScale < 4) ++frame;
    for (int i = 1; i <= OBJECT_COUNT; ++i) {
        const MapShip& ship = ships[i];
        if ((ship.ownerEngines & OWNER_NIBBLE) == 0) continue;
        std::int16_t sx;
        std::int16_t sy;
        if (!PixelOf(t, ship.x, ship.y, 4, 250, sx, sy)) continue;
        auto colour = static_cast<std::int16_t>(raceColours[ship.ownerEngines & OWNER_NIBBLE]);
        DrawBitmapFrame(shipMarkers, frame, static_cast<std::int16_t>(sx - 4), static_cast<std::int16_t>(sy - 3),
                        colour);
        // The number stands above the ship, where a planet's stands below, so both can be read at
        // a shared spot. It is left out where its top row would not be below row 0.
        if (labelGap + 7 < sy && viewScale < 7) {
            DrawText(IntToText(i), static_cast<std::int16_t>(sx - 5), static_cast<std::int16_t>(sy - labelGap - 7),
                     COLOUR_GREY);
        }
    }
}

void DrawTurnCounter() {
    FillBox(293, 189, 317, 194, COLOUR_PANEL_FACE);
    DrawShadowText(IntToText(TurnCounterNumber()), 293, 189, COLOUR_CYAN, COLOUR_DARK_EDGE);
}

void PanelBox(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h) {
    FramedBox(x, y, w, h, COLOUR_LIGHT_EDGE, COLOUR_DARK_EDGE, COLOUR_PANEL_FACE, 2);
}

}  // namespace

const BitmapSet shipMarkers = {1, 7, SHIP_MARKER_FRAMES};

ViewState lastView;
std::uint8_t blinkPhase = 16;
std::uint16_t lastBlinkTick = 0;

// Nothing is clipped here, so the point may lie off the screen. Division truncates toward zero: at
// scale 10 an object 5 units left of the view still gets column 0.
ScreenPoint MapToScreen(std::uint16_t x, std::uint16_t y, std::int16_t viewX, std::int16_t viewY,
                        std::uint16_t viewScale) {
    Transform t = MakeTransform(viewX, viewY, viewScale);
    return {(x - t.mapLeft) / t.scale, (t.mapTop - y) / t.scale};
}

// At the last motion step the ships have arrived, so the next number shows: for turn 7 with 10
// steps, step 9 gives 7 and step 10 gives 8.
std::uint16_t TurnCounterNumber() {
    return static_cast<std::uint16_t>(targetTurn + (motionStep == motionSteps ? 1 : 0));
}

void LoadPalette() {
    for (int i = 0; i < PLAYER_COLOURS; ++i) {
        SetPaletteEntry(static_cast<std::uint8_t>(i), basePalette[i].red, basePalette[i].green, basePalette[i].blue);
    }
}

void CyclePalette() {
    auto now = static_cast<std::uint16_t>(BiosTickCount());
    // The 16-bit difference stays right when the tick count wraps: from 65535 to 1 is 2, still too
    // early, and at 2 the colours change.
    if (static_cast<std::uint16_t>(now - lastBlinkTick) <= 2) return;
    lastBlinkTick = static_cast<std::uint16_t>(BiosTickCount());
    for (int i = 16; i < PLAYER_COLOURS; ++i) {
        // blinkPhase is 16 or 0, so entry 17 takes colour 1 on one change and its own colour 17 on
        // the next.
        const PaletteColour& colour = basePalette[i - blinkPhase];
        SetPaletteEntry(static_cast<std::uint8_t>(i), colour.red, colour.green, colour.blue);
    }
    blinkPhase ^= 16;
}

void DrawSidePanel() {
    PanelBox(263, 4, 54, 10);
    DrawShadowText(playerRevision, 267, 7, COLOUR_YELLOW, COLOUR_DARK_EDGE);
    PanelBox(263, 22, 54, 82);
    PanelBox(263, 112, 54, 66);
    for (int i = 1; i <= RACE_COUNT; ++i) {
        const std::uint8_t* label = raceNames + RACE_LABELS_OFFSET + RACE_LABEL_SIZE * (i - 1);
        DrawShadowText(BytesToText(label, 7), 275, static_cast<std::int16_t>(7 * i + 19), COLOUR_CYAN,
                       COLOUR_DARK_EDGE);
        FilledCircle(269, static_cast<std::int16_t>(7 * i + 22), 2, COLOUR_DARK_EDGE);
        FilledCircle(268, static_cast<std::int16_t>(7 * i + 21), 2, static_cast<std::int16_t>(raceColours[i]));
    }
    PanelBox(263, 186, 54, 10);
    DrawShadowText("Turn", 265, 189, COLOUR_CYAN, COLOUR_DARK_EDGE);
}

void DrawMapView(std::int16_t viewX, std::int16_t viewY, std::uint16_t viewScale) {
    // An unchanged picture is drawn over itself without clearing. The motion step and turn count
    // as changes because ships move with them.
    if (viewX != lastView.viewX || viewY != lastView.viewY || viewScale != lastView.viewScale ||
        motionStep != lastView.motionStep || targetTurn != lastView.targetTurn) {
        FillBox(0, 0, MAP_LAST_COLUMN, MAP_LAST_ROW, COLOUR_BACKGROUND);
        lastView = {viewX, viewY, viewScale, motionStep, targetTurn};
    }
    auto labelGap = static_cast<std::int16_t>(5 / viewScale + 1);
    DrawTurnCounter();
    Transform t = MakeTransform(viewX, viewY, viewScale);
    DrawMinefields(t);
    DrawPlanets(t, viewScale, labelGap);
    DrawShips(t, viewScale, labelGap);
    // The name label heads the list and lies over the map, so it has to follow the objects.
    DrawControl(activeList, false);
}

// Restores the values only; the screen and the loaded palette stay as they are.
void ResetMapView() {
    ViewX = INITIAL_VIEW_X;
    ViewY = INITIAL_VIEW_Y;
    ViewScale = INITIAL_VIEW_SCALE;
    lastView = {};
    blinkPhase = 16;
    lastBlinkTick = 0;
}

#include "control_panel.h"

#include "event_loop.h"
#include "input.h"
#include "map_view.h"
#include "movie_name.h"
#include "page_control.h"
#include "pc_scan_codes.h"
#include "picture_save.h"
#include "screen.h"
#include "turn_stepper.h"

namespace {

// 18 pictures of 6 by 5 pixels, bit 7 leftmost.
const std::uint8_t PANEL_ICON_FRAMES[PANEL_ICON_COUNT * 5] = {
    0x44, 0x4C, 0x5C, 0x4C, 0x44,  // 0 bar, triangle left: first turn
    0x00, 0x7C, 0x38, 0x10, 0x7C,  // 1 triangle down above a bar: name label
    0x44, 0x64, 0x74, 0x64, 0x44,  // 2 triangle right, bar: last turn
    0xC0, 0xF0, 0xFC, 0xF0, 0xC0,  // 3 triangle right: play forward
    0x6C, 0x6C, 0x6C, 0x6C, 0x6C,  // 4 two bars: pause
    0x0C, 0x3C, 0xFC, 0x3C, 0x0C,  // 5 triangle left: play in reverse
    0x24, 0x6C, 0xFC, 0x6C, 0x24,  // 6 two triangles left: one turn back
    0x90, 0xD8, 0xFC, 0xD8, 0x90,  // 7 two triangles right: one turn forward
    0x10, 0x38, 0x54, 0x10, 0x10,  // 8 arrow up
    0x10, 0x08, 0x7C, 0x08, 0x10,  // 9 arrow right
    0x10, 0x38, 0x7C, 0x38, 0x10,  // 10 diamond: centre
    0x10, 0x20, 0x7C, 0x20, 0x10,  // 11 arrow left
    0x10, 0x10, 0x7C, 0x10, 0x10,  // 12 plus
    0x10, 0x10, 0x54, 0x38, 0x10,  // 13 arrow down
    0x00, 0x00, 0x7C, 0x00, 0x00,  // 14 minus
    0x00, 0x48, 0x30, 0x84, 0x78,  // 15 smiling face
    0xFC, 0x84, 0xB4, 0x84, 0xFC,  // 16 square with a dot
    0x00, 0x48, 0x00, 0x78, 0x84,  // 17 frowning face
};

constexpr std::uint16_t HELD_BUTTON = CF_SINK | CF_HOTKEY | CF_LEFT;                // repeats while held
constexpr std::uint16_t PRESSED_BUTTON = CF_SINK | CF_HOTKEY | CF_CLICK | CF_LEFT;  // once per press

constexpr std::uint16_t PAUSE_TOGGLE_ON = 0x104;  // on, face colour 4
constexpr std::int16_t CENTRE_VIEW = 8000;        // map point 2000 in quarter units

BitmapSet* Icons() {
    return const_cast<BitmapSet*>(&panelIcons);
}

// A button in front of the list, cloned from the list's first control.
Control* AddButton(std::uint8_t hotkey, std::int16_t x, std::int16_t y, std::uint16_t flags) {
    Control* c = nullptr;
    AddControl(c, activeList, hotkey, x, y);
    c->kind = CK_BUTTON;
    c->flags = flags;
    c->data = Icons();
    return c;
}

Control* AddMapArea(std::uint8_t hotkey, std::uint16_t flags) {
    Control* c = nullptr;
    AddControl(c, activeList, hotkey, 0, 0);
    c->kind = CK_AREA;
    c->flags = flags;
    c->data = nullptr;
    c->target = &mapHit;
    c->extent = MAP_LAST_COLUMN;
    c->limit = MAP_LAST_ROW;
    return c;
}

void Pan(std::int16_t& coordinate, std::int32_t pixels) {
    coordinate = static_cast<std::int16_t>(coordinate + ViewScale * pixels);
}

void ZoomIn() {
    if (ViewScale > 1) ViewScale = static_cast<std::uint16_t>(static_cast<std::uint16_t>(ViewScale * 15) >> 4);
}

void ZoomOut() {
    if (ViewScale < MAX_ZOOM_OUT_SCALE) ViewScale = ZoomedOutScale(ViewScale);
}

// Reverse play's own 'R', the idle default: true while it must still wait.
bool ReverseStepWaits() {
    if (reversePassesLeft >= motionSteps) reversePassesLeft = motionSteps > 0 ? motionSteps - 1 : 0;
    if (reversePassesLeft == 0) return false;
    --reversePassesLeft;
    return true;
}

const Control INITIAL_STEPS_SLIDER = {
    .next = &turnUpButton,
    .target = &motionSteps,
    .hotkey = KEY_STEPS,
    .value = DEFAULT_MOTION_STEPS,
    .extent = 42,  // one pixel of track for two steps
    .limit = MAX_MOTION_STEPS,
    .x = 269,
    .y = 170,
    .flags = CF_LEFT,
    .kind = CK_HSLIDER,
};
const Control INITIAL_TURN_UP_BUTTON = {
    .next = &turnDownButton,
    .data = Icons(),
    .target = &turnSlider,
    .hotkey = KEY_TURN,
    .value = 8,  // arrow up
    .x = 305,
    .y = 117,
    .flags = CF_LINKED | CF_STEP_DOWN | HELD_BUTTON,
    .kind = CK_BUTTON,
};
const Control INITIAL_TURN_DOWN_BUTTON = {
    .next = &turnSlider,
    .data = Icons(),
    .target = &turnSlider,
    .hotkey = KEY_TURN,
    .value = 13,  // arrow down
    .x = 305,
    .y = 157,
    .flags = CF_LINKED | CF_STEP_UP | HELD_BUTTON,
    .kind = CK_BUTTON,
};
const Control INITIAL_TURN_SLIDER = {
    .target = &targetTurn,
    .hotkey = KEY_TURN,
    .value = 0,
    .extent = 25,
    .limit = 255,  // set at start-up to the number of turns + 1
    .x = 306,
    .y = 127,
    .flags = CF_LEFT,
    .kind = CK_VSLIDER,
};

}  // namespace

const BitmapSet panelIcons = {1, 5, PANEL_ICON_FRAMES};

AreaHit mapHit;
std::uint8_t paused = 1;
std::uint8_t playDirection = 'F';
std::uint16_t reversePassesLeft = 0;

Control stepsSlider = INITIAL_STEPS_SLIDER;
Control turnUpButton = INITIAL_TURN_UP_BUTTON;
Control turnDownButton = INITIAL_TURN_DOWN_BUTTON;
Control turnSlider = INITIAL_TURN_SLIDER;

Control* nameLabel = nullptr;
Control* pauseToggle = nullptr;
Control* mapDragArea = nullptr;
Control* mapClickArea = nullptr;
Control* mapWheelArea = nullptr;

void BuildPanel() {
    activeList = &stepsSlider;
    mapWheelArea = AddMapArea(KEY_MAP_WHEEL, CF_NOFILL | CF_NOFRAME | CF_WHEEL);
    mapWheelArea->target = nullptr;  // the zoom needs no place on the map
    mapClickArea = AddMapArea(KEY_MAP_CLICK, CF_NOFILL | CF_NOFRAME | CF_CLICK | CF_LEFT);
    mapDragArea = AddMapArea(KEY_MAP_DRAG, CF_NOFILL | CF_NOFRAME | CF_RIGHT);

    Control* c = AddButton('8', 280, 137, HELD_BUTTON);
    c->value = 8;  // the following clones count on from here
    AddControl(c, activeList, '6', 291, 147);
    AddControl(c, activeList, '5', 280, 147);
    c->flags = PRESSED_BUTTON;
    AddControl(c, activeList, '4', 269, 147);
    c->flags = HELD_BUTTON;
    AddControl(c, activeList, '+', 269, 157);
    AddControl(c, activeList, '2', 280, 157);
    AddControl(c, activeList, '-', 291, 157);
    AddControl(c, activeList, 'B', 269, 117);
    c->value = 0;
    c->flags = PRESSED_BUTTON;
    AddControl(c, activeList, 'L', 280, 117);
    AddControl(c, activeList, 'E', 291, 117);
    AddControl(c, activeList, 'P', 291, 127);

    AddControl(pauseToggle, activeList, 'S', 280, 127);
    pauseToggle->kind = CK_TOGGLE;
    pauseToggle->extent = PAUSE_TOGGLE_ON;
    pauseToggle->target = &paused;

    AddControl(c, activeList, 'O', 269, 127);
    c->kind = CK_BUTTON;
    AddControl(c, activeList, 'R', 269, 137);
    c->flags = HELD_BUTTON;
    AddControl(c, activeList, 'F', 291, 137);

    AddControl(nameLabel, activeList, 'L', 15, 7);
    nameLabel->kind = CK_LABEL;
    nameLabel->value = 0;
    nameLabel->extent = static_cast<std::uint16_t>(230 / controlFont.advance);
    nameLabel->limit = MOVIE_NAME_CAPACITY;
    nameLabel->flags = CF_HIDDEN | CF_HOTKEY | CF_CLICK | CF_LEFT;
    nameLabel->data = &movieName;
}

bool HandlePlayerKey(std::uint8_t code) {
    switch (code) {
        case 'F':
        case 'f':
            StepTo(static_cast<std::uint16_t>(targetTurn + 1));
            playDirection = 'F';
            break;
        case 'R':
        case 'r':
            StepTo(static_cast<std::uint16_t>(targetTurn - 1));
            playDirection = 'R';
            reversePassesLeft = motionSteps > 0 ? static_cast<std::uint16_t>(motionSteps - 1) : 0;
            break;
        case 'P':
        case 'p': playDirection = 'F'; break;
        case 'O':
        case 'o': playDirection = 'R'; break;
        case 'B':
        case 'b': StepTo(TURN_FIRST); break;
        case 'E':
        case 'e': StepTo(TURN_LAST); break;
        case 'L':
        case 'l':
            DrawControlInColour(activeList, 0);
            activeList->flags ^= CF_HIDDEN;
            break;
        case '8': Pan(ViewY, 8); break;
        case '2': Pan(ViewY, -8); break;
        case '4': Pan(ViewX, -8); break;
        case '6': Pan(ViewX, 8); break;
        case '5': ViewX = ViewY = CENTRE_VIEW; break;
        case '+': ZoomIn(); break;
        case '-': ZoomOut(); break;
        case KEY_MAP_WHEEL:
            if (wheelTurn < 0) ZoomIn();  // a notch away from the user
            if (wheelTurn > 0) ZoomOut();
            break;
        case KEY_MAP_DRAG:
            Pan(ViewX, static_cast<std::int16_t>(mapHit.relativeX - MAP_CENTRE_COLUMN) / 10);
            Pan(ViewY, static_cast<std::int16_t>(MAP_CENTRE_ROW - mapHit.relativeY) / 10);
            break;
        case KEY_MAP_CLICK:
            Pan(ViewX, static_cast<std::int16_t>(mapHit.relativeX - MAP_CENTRE_COLUMN));
            Pan(ViewY, static_cast<std::int16_t>(MAP_CENTRE_ROW - mapHit.relativeY));
            break;
        case KEY_TURN:
            if (targetTurn != turnsRead) StepTo(targetTurn);
            break;
        case SCAN_F12: SaveShownPicture(); break;
        case KEY_ESCAPE: return true;
        default: break;  // 'S', KEY_STEPS and keys without an action: only a new picture
    }
    return false;
}

void StartMainLoop() {
    ViewX = static_cast<std::int16_t>(ViewX * 4);
    ViewY = static_cast<std::int16_t>(ViewY * 4);
    ViewScale = static_cast<std::uint16_t>(ViewScale * 4);
    currentControl = activeList;
}

bool RunPlayerPass() {
    if (ApplyPageRequests()) return true;
    if (motionReady) InterpolateShips(motionStep);
    if (useBackBuffer) {
        DrawMapView(ViewX, ViewY, ViewScale);
    } else {
        MouseHide();
        DrawMapView(ViewX, ViewY, ViewScale);
        MouseShow();
    }
    std::uint8_t defaultKey = paused != 0 ? 0 : playDirection;
    CyclePalette();
    ShowPageView();
    std::uint8_t code = RunEventLoop(defaultKey, activeList);
    if (code == KEY_STEPS && motionSteps == 0) motionSteps = 1;
    if (defaultKey != 'R') reversePassesLeft = 0;  // reverse play, once it starts, steps back at once
    if (code == 'R' && defaultKeyReturned && ReverseStepWaits()) return false;
    return HandlePlayerKey(code);
}

void RunPlayer() {
    StartMainLoop();
    while (!RunPlayerPass()) {}
}

void ResetControlPanel() {
    mapHit = AreaHit();
    paused = 1;
    playDirection = 'F';
    reversePassesLeft = 0;
    stepsSlider = INITIAL_STEPS_SLIDER;
    turnUpButton = INITIAL_TURN_UP_BUTTON;
    turnDownButton = INITIAL_TURN_DOWN_BUTTON;
    turnSlider = INITIAL_TURN_SLIDER;
    nameLabel = nullptr;
    pauseToggle = nullptr;
    mapDragArea = nullptr;
    mapClickArea = nullptr;
    mapWheelArea = nullptr;
}

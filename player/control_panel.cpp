/*
 * Turns key codes into changes of the shown turn and of the view. BuildPanel puts the controls in
 * front of the sliders at the list's tail, which AimPanel ties to the stepper. Each RunPlayerPass
 * draws the map and hands that list to RunEventLoop with the key that play itself presses; the
 * code that comes back goes to HandlePlayerKey. Play is thus a stream of 'F' or 'R' keys, and a
 * pause puts 0 in their place.
 */
#include "control_panel.h"

#include "event_loop.h"
#include "input.h"
#include "map_view.h"
#include "movie_name.h"
#include "page_control.h"
#include "pc_scan_codes.h"
#include "picture_save.h"
#include "player_state.h"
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

constexpr std::uint16_t PRESSED_BUTTON = CF_SINK | CF_HOTKEY | CF_CLICK | CF_LEFT;  // once per press

constexpr std::uint16_t PAUSE_TOGGLE_ON = 0x104;  // on, face colour 4
constexpr std::int16_t CENTRE_VIEW = 8000;        // map point 2000 in quarter units

BitmapSet* Icons() {
    return const_cast<BitmapSet*>(&panelIcons);
}

// A button in front of the list, cloned from the list's first control.
Control* AddButton(std::uint8_t hotkey, std::int16_t x, std::int16_t y, std::uint16_t flags) {
    Control* c = nullptr;
    AddControl(c, Toolkit().activeList, hotkey, x, y);
    c->kind = CK_BUTTON;
    c->flags = flags;
    c->data = Icons();
    return c;
}

Control* AddMapArea(std::uint8_t hotkey, std::uint16_t flags) {
    Control* c = nullptr;
    AddControl(c, Toolkit().activeList, hotkey, 0, 0);
    c->kind = CK_AREA;
    c->flags = flags;
    c->data = nullptr;
    c->target = &Panel().mapHit;
    c->extent = MAP_LAST_COLUMN;
    c->limit = MAP_LAST_ROW;
    return c;
}

// Moves a view coordinate by a distance in screen pixels: at a ViewScale of 16, 8 pixels add 128
// quarter units, which are 32 map units.
void Pan(std::int16_t& coordinate, std::int32_t pixels) {
    coordinate = static_cast<std::int16_t>(coordinate + View().ViewScale * pixels);
}

// Takes off a sixteenth and rounds down, so small scales shrink too: 16 becomes 15, and 2 becomes
// 1. From 1 the formula would give 0, and the map drawing divides by the scale.
void ZoomIn() {
    if (View().ViewScale > 1)
        View().ViewScale = static_cast<std::uint16_t>(static_cast<std::uint16_t>(View().ViewScale * 15) >> 4);
}

void ZoomOut() {
    if (View().ViewScale < MAX_ZOOM_OUT_SCALE) View().ViewScale = ZoomedOutScale(View().ViewScale);
}

// Reverse play's own 'R', the idle default: true while it must still wait.
bool ReverseStepWaits() {
    // The steps slider may have been lowered since the count was set: with 9 passes left and only
    // 4 steps now, the count drops to 3.
    if (Panel().reversePassesLeft >= Stepper().motionSteps)
        Panel().reversePassesLeft = Stepper().motionSteps > 0 ? Stepper().motionSteps - 1 : 0;
    if (Panel().reversePassesLeft == 0) return false;
    --Panel().reversePassesLeft;
    return true;
}

}  // namespace

const BitmapSet panelIcons = {1, 5, PANEL_ICON_FRAMES};

// The sliders keep pointers into the stepper, so it must stay where it is for as long as the panel
// is used.
void AimPanel(ControlPanelState& panel, TurnStepperState& stepper) {
    panel.stepsSlider.target = &stepper.motionSteps;
    panel.turnSlider.target = &stepper.targetTurn;
}

// Starts the list afresh and adds to its front. The order of the calls matters: a clone takes over
// the settings of the control before it and the next picture number, so '6' after '8' shows
// picture 9.
void BuildPanel() {
    Toolkit().activeList = &Panel().stepsSlider;
    Panel().mapWheelArea = AddMapArea(KEY_MAP_WHEEL, CF_NOFILL | CF_NOFRAME | CF_WHEEL);
    Panel().mapWheelArea->target = nullptr;  // the zoom needs no place on the map
    Panel().mapClickArea = AddMapArea(KEY_MAP_CLICK, CF_NOFILL | CF_NOFRAME | CF_CLICK | CF_LEFT);
    Panel().mapDragArea = AddMapArea(KEY_MAP_DRAG, CF_NOFILL | CF_NOFRAME | CF_RIGHT);

    Control* c = AddButton('8', 280, 137, HELD_BUTTON);
    c->value = 8;  // the following clones count on from here
    AddControl(c, Toolkit().activeList, '6', 291, 147);
    AddControl(c, Toolkit().activeList, '5', 280, 147);
    c->flags = PRESSED_BUTTON;
    AddControl(c, Toolkit().activeList, '4', 269, 147);
    c->flags = HELD_BUTTON;
    AddControl(c, Toolkit().activeList, '+', 269, 157);
    AddControl(c, Toolkit().activeList, '2', 280, 157);
    AddControl(c, Toolkit().activeList, '-', 291, 157);
    AddControl(c, Toolkit().activeList, 'B', 269, 117);
    // The count starts again at picture 0: 'L' gets 1, 'E' 2, 'P' 3, the pause toggle 4, 'O' 5,
    // 'R' 6 and 'F' 7.
    c->value = 0;
    c->flags = PRESSED_BUTTON;
    AddControl(c, Toolkit().activeList, 'L', 280, 117);
    AddControl(c, Toolkit().activeList, 'E', 291, 117);
    AddControl(c, Toolkit().activeList, 'P', 291, 127);

    AddControl(Panel().pauseToggle, Toolkit().activeList, 'S', 280, 127);
    Panel().pauseToggle->kind = CK_TOGGLE;
    Panel().pauseToggle->extent = PAUSE_TOGGLE_ON;
    Panel().pauseToggle->target = &Panel().paused;

    AddControl(c, Toolkit().activeList, 'O', 269, 127);
    // Cloned from the pause toggle, 'O' would otherwise be a toggle as well.
    c->kind = CK_BUTTON;
    AddControl(c, Toolkit().activeList, 'R', 269, 137);
    c->flags = HELD_BUTTON;
    AddControl(c, Toolkit().activeList, 'F', 291, 137);

    // Added last to be the list's first control: the 'L' key and DrawMapView reach the label
    // through activeList.
    AddControl(Panel().nameLabel, Toolkit().activeList, 'L', 15, 7);
    Panel().nameLabel->kind = CK_LABEL;
    Panel().nameLabel->value = 0;
    Panel().nameLabel->extent = static_cast<std::uint16_t>(230 / Toolkit().controlFont.advance);
    Panel().nameLabel->limit = MOVIE_NAME_CAPACITY;
    Panel().nameLabel->flags = CF_HIDDEN | CF_HOTKEY | CF_CLICK | CF_LEFT;
    Panel().nameLabel->data = &MovieNames().movieName;
}

// No case here changes paused: 'F' or 'R' pressed during a pause asks for one turn and sets the
// direction in which play goes on afterwards.
bool HandlePlayerKey(std::uint8_t code) {
    switch (code) {
        case 'F':
        case 'f':
            StepTo(static_cast<std::uint16_t>(Stepper().targetTurn + 1));
            Panel().playDirection = 'F';
            break;
        case 'R':
        case 'r':
            StepTo(static_cast<std::uint16_t>(Stepper().targetTurn - 1));
            Panel().playDirection = 'R';
            // This pass took the step itself, so with 10 motion steps 9 passes wait and the tenth
            // steps back again.
            Panel().reversePassesLeft =
                Stepper().motionSteps > 0 ? static_cast<std::uint16_t>(Stepper().motionSteps - 1) : 0;
            break;
        case 'P':
        case 'p': Panel().playDirection = 'F'; break;
        case 'O':
        case 'o': Panel().playDirection = 'R'; break;
        case 'B':
        case 'b': StepTo(TURN_FIRST); break;
        case 'E':
        case 'e': StepTo(TURN_LAST); break;
        case 'L':
        case 'l':
            // Drawn in colour 0 before the flag flips, because DrawMapView clears the map only
            // when the view, the turn or its motion step changes, and the old text would stay.
            DrawControlInColour(Toolkit().activeList, 0);
            Toolkit().activeList->flags ^= CF_HIDDEN;
            break;
        case '8': Pan(View().ViewY, 8); break;
        case '2': Pan(View().ViewY, -8); break;
        case '4': Pan(View().ViewX, -8); break;
        case '6': Pan(View().ViewX, 8); break;
        case '5': View().ViewX = View().ViewY = CENTRE_VIEW; break;
        case '+': ZoomIn(); break;
        case '-': ZoomOut(); break;
        case KEY_MAP_WHEEL:
            if (Toolkit().wheelTurn < 0) ZoomIn();  // a notch away from the user
            if (Toolkit().wheelTurn > 0) ZoomOut();
            break;
        case KEY_MAP_DRAG:
            // Each code pans by a tenth of the pointer's distance from the centre: 50 pixels to
            // the right pan 5. Within 9 pixels the division gives 0 and the view rests.
            Pan(View().ViewX, static_cast<std::int16_t>(Panel().mapHit.relativeX - MAP_CENTRE_COLUMN) / 10);
            Pan(View().ViewY, static_cast<std::int16_t>(MAP_CENTRE_ROW - Panel().mapHit.relativeY) / 10);
            break;
        case KEY_MAP_CLICK:
            // The clicked point becomes the view's centre. The row is taken from the centre row
            // because map y grows upwards.
            Pan(View().ViewX, static_cast<std::int16_t>(Panel().mapHit.relativeX - MAP_CENTRE_COLUMN));
            Pan(View().ViewY, static_cast<std::int16_t>(MAP_CENTRE_ROW - Panel().mapHit.relativeY));
            break;
        case KEY_TURN:
            if (Stepper().targetTurn != Stepper().turnsRead) StepTo(Stepper().targetTurn);
            break;
        case SCAN_F12: SaveShownPicture(); break;
        case KEY_ESCAPE: return true;
        default: break;  // 'S', KEY_STEPS and keys without an action: only a new picture
    }
    return false;
}

// Needs the built panel for the list's head, and must run once: a second call would multiply the
// view by 4 again.
void StartMainLoop() {
    View().ViewX = static_cast<std::int16_t>(View().ViewX * 4);
    View().ViewY = static_cast<std::int16_t>(View().ViewY * 4);
    View().ViewScale = static_cast<std::uint16_t>(View().ViewScale * 4);
    Toolkit().currentControl = Toolkit().activeList;
}

bool RunPlayerPass() {
    if (ApplyPageRequests()) return true;
    if (Stepper().motionReady) InterpolateShips(Stepper().motionStep);
    if (Toolkit().useBackBuffer) {
        DrawMapView(View().ViewX, View().ViewY, View().ViewScale);
    } else {
        MouseHide();
        DrawMapView(View().ViewX, View().ViewY, View().ViewScale);
        MouseShow();
    }
    // Kept for the whole pass: the reverse count below depends on the key the pass began with,
    // even if the event loop has changed the pause.
    std::uint8_t defaultKey = Panel().paused != 0 ? 0 : Panel().playDirection;
    CyclePalette();
    if (ShowPageView()) return false;  // the page's answer first
    std::uint8_t code = RunEventLoop(defaultKey, Toolkit().activeList);
    if (code == KEY_STEPS && Stepper().motionSteps == 0) Stepper().motionSteps = 1;
    if (defaultKey != 'R') Panel().reversePassesLeft = 0;  // reverse play, once it starts, steps back at once
    // Only an 'R' that play itself supplied waits; one typed or clicked steps back at once.
    if (code == 'R' && Toolkit().defaultKeyReturned && ReverseStepWaits()) return false;
    return HandlePlayerKey(code);
}

void RunPlayer() {
    StartMainLoop();
    while (!RunPlayerPass()) {}
}

#include "web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "pc_backend.h"
#include "pc_key_buffer.h"
#include "pc_machine.h"
#include "pc_mouse_model.h"
#include "pc_scan_codes.h"
#include "pc_screen_core.h"
#include "pc_timing.h"

// The JavaScript glue of web_backend.js.
extern "C" {
void WebPreparePicture(int width, int height);
void WebShowPicture(int shown);
void WebDrawPicture(const void* rgbaPixels, int x, int y, int width, int height);
void WebShowPointer(int shown);
void WebToggleFullScreen();
void WebSetTitle(const char* title);
void WebPicturePixel(int clientX, int clientY, int* column, int* row);
void WebSleep(unsigned milliseconds);  // gives the browser its turn (ASYNCIFY)
void WebRetraceWaited();
void WebWakeUp();  // ends the current sleep early
}

namespace {
constexpr int PICTURE_WIDTH = PC_SCREEN_WIDTH;
constexpr int PICTURE_HEIGHT = PC_SCREEN_HEIGHT;
constexpr int PICTURE_PIXELS = PC_SCREEN_BYTES;
constexpr char CANVAS[] = "#screen";
// A poll that finds nothing new gives the browser its turn until input
// comes or the BIOS timer's next tick, the only clock a polling program
// reads: for a second after the program last did something (input came, it
// waited for a retrace, drew or changed a colour), and while a button is
// held (a held button repeats after some ticks). After a quiet second it
// only waits for input, waking once a second all the same in case it counts
// ticks for longer; a paused player is quiet, and every wake-up costs the
// browser about a third of a millisecond.
constexpr std::uint64_t QUIET_AFTER_US = 1000000;
constexpr unsigned QUIET_WAKE_MS = 1000;
// Right after a retrace wait the program animates: it is back at the next
// wait within the frame, having polled a few times on its way, and a sleep
// there (however short, a browser's timer takes longer than asked) would
// cost it frames. A program that polls longer or more often than that is
// waiting for input.
constexpr std::uint64_t ANIMATING_WITHIN_US = 20000;
constexpr int ANIMATING_POLLS = 8;
constexpr int EVENT_QUEUE_SLOTS = 64;
// The wheel's deltas, in the unit the browser gives them, that make one
// notch: browsers give 100 pixels or 3 lines a notch, a touchpad a little
// at a time. What is left over counts on while the wheel turns the same way
// and is forgotten when it turns back or rests.
constexpr double WHEEL_PIXELS_A_NOTCH = 100;
constexpr double WHEEL_LINES_A_NOTCH = 3;
constexpr double WHEEL_REST_MS = 300;
// Two fingers that move apart by this factor zoom in one step, as a notch
// of the wheel does (the view's scale goes by 15/16 a step), and closer by
// it zoom out: the map follows the fingers.
constexpr double PINCH_FACTOR_A_NOTCH = 16.0 / 15.0;
constexpr int ZOOM_STEPS_AT_MOST = 8;  // of one call of Module.zoom
// A finger's press waits this long for a second finger: the two fingers of
// a pinch seldom land together, and the first one's press would click the
// map (and move it) before the pinch begins.
constexpr double TOUCH_PRESS_WAIT_MS = 60;

// What the browser reported between two service calls, applied in order
// at the next one: a press must reach the program's handler inside a
// service call, never inside the browser's event handler.
enum class InputKind : std::uint8_t { KEY, MOVE, PRESS, RELEASE, WHEEL };

struct InputEvent {
    InputKind kind;
    std::uint16_t key;  // KEY: the key word (pc_machine.h)
    int button;         // PRESS, RELEASE: 0 left, 1 right, 2 middle; WHEEL: the notches
    int column;         // MOVE, PRESS, RELEASE: the picture pixel
    int row;
    double dueMs = 0;  // not applied before this moment (emscripten_get_now), nor anything after it
};

// The fingers on the picture: one is the left button held where it
// touches; two pinch, and are no button.
struct Touches {
    int fingers = 0;     // on the picture now
    long pressing = -1;  // the finger that holds the button, or -1
    long pinching[2] = {-1, -1};
    double pinchDistance = 0;  // between the two when the last notch was counted
};

struct WebState {
    double originMs = 0;
    std::uint8_t videoMode = VIDEO_MODE_TEXT;
    PcScreenCore core;                 // stale when the palette changed since the canvas was drawn
    PcColour pixels[PICTURE_PIXELS];   // what the canvas gets
    std::uint64_t lastActivityUs = 0;  // the last input, retrace wait, picture or colour change
    PcRetracePace retrace;
    bool sleptSinceRetrace = true;  // the browser had its turn since the last retrace wait met
    int pollsSinceRetrace = 0;
    bool pointerWanted = true;  // the driver's counter is 0
    bool pointerShown = true;   // as the canvas's style has it
    InputEvent queue[EVENT_QUEUE_SLOTS] = {};
    int queueHead = 0;
    int queueCount = 0;
    double wheelLeft = 0;  // pixels towards the next notch, positive towards the user
    double lastWheelMs = 0;
    Touches touches;
    MouseDriverModel mouse;
    PcKeyBuffer keys;
};

WebState state;

std::uint64_t NowUs() {
    return static_cast<std::uint64_t>((emscripten_get_now() - state.originMs) * 1000.0);
}

void NoteActivity() {
    state.lastActivityUs = NowUs();
}

// Puts the screen memory on the canvas: after a palette change all of it,
// otherwise the rectangle around what changed since it was last put there.
void ShowPicture() {
    PcScreenArea area = state.core.pictureStale ? PC_WHOLE_SCREEN : PcScreenChangedArea(state.core);
    if (area.bottom < 0) return;
    PcScreenShowArea(state.core, area, state.pixels);
    WebDrawPicture(state.pixels, area.left, area.top, area.right - area.left + 1, area.bottom - area.top + 1);
    PcScreenPaletteShown(state.core);
    NoteActivity();
}

// The program hides and shows the pointer around every redraw, and the
// browser shows the pointer only when it has its turn: the canvas's style
// follows the driver's counter then, and only when it changed.
void UpdatePointer() {
    state.pointerWanted = state.mouse.pointerCounter == 0;
}

// The program is about to give the browser its turn: what it has drawn so
// far is its picture.
void BeforeSleeping() {
    if (state.videoMode == VIDEO_MODE_13H) ShowPicture();
    if (state.pointerWanted != state.pointerShown) {
        state.pointerShown = state.pointerWanted;
        WebShowPointer(state.pointerShown ? 1 : 0);
    }
}

void Enqueue(const InputEvent& event) {
    if (event.kind == InputKind::MOVE && state.queueCount > 0) {
        // Moves in a row: only where the pointer ended up matters.
        InputEvent& last = state.queue[(state.queueHead + state.queueCount - 1) % EVENT_QUEUE_SLOTS];
        if (last.kind == InputKind::MOVE) {
            last = event;
            return;
        }
    }
    if (state.queueCount == EVENT_QUEUE_SLOTS) return;  // a flood: the newest is lost
    state.queue[(state.queueHead + state.queueCount) % EVENT_QUEUE_SLOTS] = event;
    ++state.queueCount;
    WebWakeUp();
}

void ApplyEvent(const InputEvent& event) {
    switch (event.kind) {
        case InputKind::KEY: KeyBufferPut(state.keys, event.key); return;
        case InputKind::WHEEL: DriverModelWheel(state.mouse, event.button); return;
        default: break;
    }
    state.mouse.x = static_cast<std::uint16_t>(2 * event.column);
    state.mouse.y = static_cast<std::uint16_t>(event.row);
    if (event.kind != InputKind::MOVE) DriverModelButton(state.mouse, event.button, event.kind == InputKind::PRESS);
}

// What every service call does first: the browser's input reaches the
// program. The canvas needs nothing here: the browser shows it only when
// the program gives it its turn, and the program draws it before that.
void KeepUp() {
    if (state.queueCount == 0) return;
    double nowMs = emscripten_get_now();
    while (state.queueCount > 0 && state.queue[state.queueHead].dueMs <= nowMs) {
        NoteActivity();
        InputEvent event = state.queue[state.queueHead];
        state.queueHead = (state.queueHead + 1) % EVENT_QUEUE_SLOTS;
        --state.queueCount;
        ApplyEvent(event);
    }
}

// A poll found nothing new: the browser gets its turn until input comes or
// the program may see something else change (see QUIET_AFTER_US). Not
// while the program animates (see ANIMATING_WITHIN_US).
void IdleSleep() {
    std::uint64_t now = NowUs();
    if (!state.sleptSinceRetrace && now - state.retrace.frameUs < ANIMATING_WITHIN_US &&
        ++state.pollsSinceRetrace <= ANIMATING_POLLS) {
        return;
    }
    BeforeSleeping();
    unsigned milliseconds = QUIET_WAKE_MS;
    if (now - state.lastActivityUs < QUIET_AFTER_US || state.mouse.buttons != 0) {
        std::uint64_t nextTick = BiosTickStart(BiosTicksAt(now) + std::uint64_t{1});
        milliseconds = static_cast<unsigned>(std::max<std::uint64_t>((nextTick - now + 999) / 1000, 1));
    }
    if (state.queueCount > 0) {  // input that waits for its moment
        double waitMs = std::ceil(state.queue[state.queueHead].dueMs - emscripten_get_now());
        milliseconds = std::min(milliseconds, static_cast<unsigned>(std::max(waitMs, 1.0)));
    }
    WebSleep(milliseconds);
    state.sleptSinceRetrace = true;
    KeepUp();
}

// ---- The browser's events ----

// A key by the browser's name for it.
struct NamedKey {
    const char* name;
    std::uint8_t code;  // the scan code of an extended key, the character of a control key
};

// The BIOS's extended keys: character 0 and the scan code.

constexpr NamedKey EXTENDED_KEYS[] = {
    {"ArrowUp", SCAN_UP},    {"ArrowDown", SCAN_DOWN}, {"ArrowLeft", SCAN_LEFT}, {"ArrowRight", SCAN_RIGHT},
    {"Home", SCAN_HOME},     {"End", SCAN_END},        {"PageUp", SCAN_PAGE_UP}, {"PageDown", SCAN_PAGE_DOWN},
    {"Insert", SCAN_INSERT}, {"Delete", SCAN_DELETE},  {"F1", SCAN_F1},          {"F2", SCAN_F1 + 1},
    {"F3", SCAN_F1 + 2},     {"F4", SCAN_F1 + 3},      {"F5", SCAN_F1 + 4},      {"F6", SCAN_F1 + 5},
    {"F7", SCAN_F1 + 6},     {"F8", SCAN_F1 + 7},      {"F9", SCAN_F1 + 8},      {"F10", SCAN_F1 + 9},
    {"F11", SCAN_F11},       {"F12", SCAN_F12},
};

// Characters that come as named keys rather than as text.
constexpr NamedKey CONTROL_CHARACTERS[] = {
    {"Enter", KEY_ENTER}, {"Escape", KEY_ESCAPE}, {"Backspace", KEY_BACKSPACE}, {"Tab", KEY_TAB}};

// Browser shortcuts that stay the browser's even though the program hears them.
constexpr const char* BROWSER_KEYS[] = {"F5", "F11", "F12"};

template <std::size_t N>
const NamedKey* FindKey(const NamedKey (&table)[N], const char* name) {
    for (const NamedKey& key : table) {
        if (std::strcmp(key.name, name) == 0) return &key;
    }
    return nullptr;
}

// The BIOS key word for the browser's key name; 0 when it gives nothing.
std::uint16_t KeyWordFor(const char* name) {
    auto word = [](std::uint8_t character, std::uint8_t scanCode) { return PcKeyWord(scanCode, character); };
    auto character = static_cast<unsigned char>(name[0]);
    if (character >= 32 && character < 127 && name[1] == '\0') return word(character, ScanCodeForCharacter(character));
    if (const NamedKey* key = FindKey(CONTROL_CHARACTERS, name)) {
        return word(key->code, ScanCodeForCharacter(key->code));
    }
    if (const NamedKey* key = FindKey(EXTENDED_KEYS, name)) return word(0, key->code);
    return 0;
}

bool KeepsBrowserShortcut(const char* name) {
    return std::any_of(std::begin(BROWSER_KEYS), std::end(BROWSER_KEYS),
                       [name](const char* key) { return std::strcmp(key, name) == 0; });
}

// Returns whether the browser must not act on the key too.
EM_BOOL KeyDown(int /*eventType*/, const EmscriptenKeyboardEvent* event, void* /*userData*/) {
    if (event->ctrlKey || event->metaKey) return EM_FALSE;
    if (event->altKey) {
        if (std::strcmp(event->key, "Enter") != 0) return EM_FALSE;
        if (!event->repeat) WebToggleFullScreen();
        return EM_TRUE;
    }
    std::uint16_t word = KeyWordFor(event->key);
    if (word == 0) return EM_FALSE;
    Enqueue({InputKind::KEY, word, 0, 0, 0});
    return KeepsBrowserShortcut(event->key) ? EM_FALSE : EM_TRUE;
}

// The picture pixel under a page position, clamped to the picture.
InputEvent PointerAt(InputKind kind, long clientX, long clientY, int button = 0) {
    InputEvent input{kind, 0, button, 0, 0};
    WebPicturePixel(static_cast<int>(clientX), static_cast<int>(clientY), &input.column, &input.row);
    input.column = std::clamp(input.column, 0, PICTURE_WIDTH - 1);
    input.row = std::clamp(input.row, 0, PICTURE_HEIGHT - 1);
    return input;
}

int DriverButton(unsigned short browserButton) {
    switch (browserButton) {
        case 0: return 0;  // left
        case 2: return 1;  // right
        case 1: return 2;  // middle
        default: return -1;
    }
}

EM_BOOL MouseEvent(int eventType, const EmscriptenMouseEvent* event, void* /*userData*/) {
    InputEvent input = PointerAt(InputKind::MOVE, event->clientX, event->clientY);
    if (eventType != EMSCRIPTEN_EVENT_MOUSEMOVE) {
        input.button = DriverButton(event->button);
        if (input.button < 0) return EM_FALSE;
        input.kind = eventType == EMSCRIPTEN_EVENT_MOUSEDOWN ? InputKind::PRESS : InputKind::RELEASE;
    }
    Enqueue(input);
    return eventType == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

void TurnWheel(int notches) {
    if (notches != 0) Enqueue({InputKind::WHEEL, 0, notches, 0, 0});
}

// Over the picture the wheel is the driver's and the page does not scroll;
// with Ctrl it zooms the page, as everywhere.
EM_BOOL WheelEvent(int /*eventType*/, const EmscriptenWheelEvent* event, void* /*userData*/) {
    if (event->mouse.ctrlKey) return EM_FALSE;
    double unit = 1;
    if (event->deltaMode == DOM_DELTA_LINE) unit = WHEEL_PIXELS_A_NOTCH / WHEEL_LINES_A_NOTCH;
    if (event->deltaMode == DOM_DELTA_PAGE) unit = WHEEL_PIXELS_A_NOTCH;
    double delta = event->deltaY * unit;
    double nowMs = emscripten_get_now();
    if (nowMs - state.lastWheelMs > WHEEL_REST_MS || delta * state.wheelLeft < 0) state.wheelLeft = 0;
    state.lastWheelMs = nowMs;
    state.wheelLeft += delta;
    auto notches = static_cast<int>(state.wheelLeft / WHEEL_PIXELS_A_NOTCH);  // towards zero
    state.wheelLeft -= notches * WHEEL_PIXELS_A_NOTCH;
    Enqueue(PointerAt(InputKind::MOVE, event->mouse.clientX, event->mouse.clientY));
    TurnWheel(notches);
    return EM_TRUE;
}

// ---- Touch ----

const EmscriptenTouchPoint* FindTouch(const EmscriptenTouchEvent& event, long identifier) {
    for (int i = 0; i < event.numTouches; ++i) {
        if (event.touches[i].identifier == identifier) return &event.touches[i];
    }
    return nullptr;
}

double PinchDistance(const EmscriptenTouchPoint& a, const EmscriptenTouchPoint& b) {
    return std::hypot(static_cast<double>(a.clientX - b.clientX), static_cast<double>(a.clientY - b.clientY));
}

// A finger's press that still waits for its moment (TOUCH_PRESS_WAIT_MS).
InputEvent* WaitingPress() {
    for (int i = 0; i < state.queueCount; ++i) {
        InputEvent& event = state.queue[(state.queueHead + i) % EVENT_QUEUE_SLOTS];
        if (event.kind == InputKind::PRESS && event.dueMs > 0) return &event;
    }
    return nullptr;
}

// Two fingers on the picture: a finger's press that waits is not made, one
// that was made lets go where the finger is, and the pinch starts from the
// two fingers' distance.
void StartPinch(const EmscriptenTouchPoint& a, const EmscriptenTouchPoint& b) {
    Touches& touches = state.touches;
    if (touches.pressing >= 0) {
        if (InputEvent* press = WaitingPress()) {
            press->kind = InputKind::MOVE;  // never pressed: the pointer only goes there
        } else {
            const EmscriptenTouchPoint& held = a.identifier == touches.pressing ? a : b;
            Enqueue(PointerAt(InputKind::RELEASE, held.clientX, held.clientY));
        }
        touches.pressing = -1;
    }
    touches.pinching[0] = a.identifier;
    touches.pinching[1] = b.identifier;
    touches.pinchDistance = std::max(PinchDistance(a, b), 1.0);
}

// The pinch's notches so far, turned at the point between the fingers:
// apart is away from the user (zoom in), closer towards the user.
void MovePinch(const EmscriptenTouchPoint& a, const EmscriptenTouchPoint& b) {
    Touches& touches = state.touches;
    double distance = PinchDistance(a, b);
    int notches = 0;
    while (distance >= touches.pinchDistance * PINCH_FACTOR_A_NOTCH) {
        touches.pinchDistance *= PINCH_FACTOR_A_NOTCH;
        --notches;
    }
    while (distance * PINCH_FACTOR_A_NOTCH <= touches.pinchDistance) {
        touches.pinchDistance /= PINCH_FACTOR_A_NOTCH;
        ++notches;
    }
    if (notches == 0) return;
    Enqueue(PointerAt(InputKind::MOVE, (a.clientX + b.clientX) / 2, (a.clientY + b.clientY) / 2));
    TurnWheel(notches);
}

// One finger is the left button: down where it touches, moving the
// pointer with it, up where it leaves; two pinch. The browser neither
// scrolls nor zooms the page for them, nor makes them mouse clicks.
EM_BOOL TouchEvent(int eventType, const EmscriptenTouchEvent* event, void* /*userData*/) {
    Touches& touches = state.touches;
    const EmscriptenTouchPoint* pinchA = FindTouch(*event, touches.pinching[0]);
    const EmscriptenTouchPoint* pinchB = FindTouch(*event, touches.pinching[1]);
    const EmscriptenTouchPoint* pressing = FindTouch(*event, touches.pressing);
    switch (eventType) {
        case EMSCRIPTEN_EVENT_TOUCHSTART: {
            bool fresh = touches.fingers == 0;
            touches.fingers = event->numTouches;
            if (fresh && event->numTouches == 1) {
                const EmscriptenTouchPoint& finger = event->touches[0];
                touches.pressing = finger.identifier;
                Enqueue(PointerAt(InputKind::MOVE, finger.clientX, finger.clientY));
                InputEvent press = PointerAt(InputKind::PRESS, finger.clientX, finger.clientY);
                press.dueMs = emscripten_get_now() + TOUCH_PRESS_WAIT_MS;
                Enqueue(press);
            } else if (event->numTouches >= 2 && touches.pinching[0] < 0) {
                const EmscriptenTouchPoint* first = pressing != nullptr ? pressing : &event->touches[0];
                const EmscriptenTouchPoint* second = &event->touches[first == &event->touches[0] ? 1 : 0];
                StartPinch(*first, *second);
            }
            break;
        }
        case EMSCRIPTEN_EVENT_TOUCHMOVE:
            if (pressing != nullptr && pressing->isChanged) {
                Enqueue(PointerAt(InputKind::MOVE, pressing->clientX, pressing->clientY));
            } else if (pinchA != nullptr && pinchB != nullptr) {
                MovePinch(*pinchA, *pinchB);
            }
            break;
        default: {  // end or cancel: the changed touches have left
            int left = 0;
            for (int i = 0; i < event->numTouches; ++i) left += event->touches[i].isChanged ? 1 : 0;
            touches.fingers = std::max(event->numTouches - left, 0);
            if (pressing != nullptr && pressing->isChanged) {
                Enqueue(PointerAt(InputKind::RELEASE, pressing->clientX, pressing->clientY));
                touches.pressing = -1;
            }
            if ((pinchA != nullptr && pinchA->isChanged) || (pinchB != nullptr && pinchB->isChanged)) {
                touches.pinching[0] = touches.pinching[1] = -1;
            }
            break;
        }
    }
    return EM_TRUE;
}

// The page's zoom: the player's own zoom keys, '+' in and '-' out, one a step.
void Zoom(int steps) {
    steps = std::clamp(steps, -ZOOM_STEPS_AT_MOST, ZOOM_STEPS_AT_MOST);
    auto character = static_cast<std::uint8_t>(steps > 0 ? '+' : '-');
    std::uint16_t word = PcKeyWord(ScanCodeForCharacter(character), character);
    for (int i = 0; i < std::abs(steps); ++i) Enqueue({InputKind::KEY, word, 0, 0, 0});
}

void StopListening() {
    emscripten_html5_remove_all_event_listeners();
}

void ListenToTheBrowser() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, KeyDown);
    emscripten_set_mousedown_callback(CANVAS, nullptr, EM_FALSE, MouseEvent);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, MouseEvent);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, MouseEvent);
    emscripten_set_wheel_callback(CANVAS, nullptr, EM_FALSE, WheelEvent);
    emscripten_set_touchstart_callback(CANVAS, nullptr, EM_FALSE, TouchEvent);
    emscripten_set_touchmove_callback(CANVAS, nullptr, EM_FALSE, TouchEvent);
    emscripten_set_touchend_callback(CANVAS, nullptr, EM_FALSE, TouchEvent);
    emscripten_set_touchcancel_callback(CANVAS, nullptr, EM_FALSE, TouchEvent);
    std::atexit(StopListening);
}

// ---- The video services, and the hooks of the shared ones (pc_backend.h) ----

void SetVideoMode(std::uint8_t mode) {
    KeepUp();
    state.videoMode = mode;
    if (mode == VIDEO_MODE_13H) {
        PcScreenSetMode13h(state.core);
        WebShowPicture(1);
        ShowPicture();
    } else {
        WebShowPicture(0);
    }
}

std::uint8_t* Memory() {
    return state.core.screen;
}

void SetDacEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    if (PcScreenSetDacEntry(state.core, index, red, green, blue)) {
        state.core.pictureStale = true;
        NoteActivity();
    }
    KeepUp();
}

// The page has no retrace of its own: the core's pace (pc_screen_core.h),
// meeting one at once only after the browser had its turn. A program that
// drew for longer than a frame without waiting still gives the browser its
// turn here, or the page would show nothing.
void WaitRetrace() {
    KeepUp();
    std::uint64_t now = NowUs();
    NoteActivity();
    if (!PcRetraceMetAtOnce(state.retrace, now, state.sleptSinceRetrace)) {
        std::uint64_t target = state.retrace.frameUs;
        BeforeSleeping();
        do {
            WebSleep(static_cast<unsigned>((target - now + 999) / 1000));
            now = NowUs();
        } while (now < target);
    }
    state.sleptSinceRetrace = false;
    state.pollsSinceRetrace = 0;
    WebRetraceWaited();
    KeepUp();
}

// The browser always has a mouse.
bool DriverPresent() {
    return true;
}

void SetWindowTitle(const char* title) {
    WebSetTitle(title);
}

constexpr PcBackend WEB_BACKEND = {
    .setVideoMode = SetVideoMode,
    .vgaMemory = Memory,
    .setDacEntry = SetDacEntry,
    .waitRetrace = WaitRetrace,
    .setWindowTitle = SetWindowTitle,
    .mouse = &state.mouse,
    .keys = &state.keys,
    .keepUp = KeepUp,
    .nowUs = NowUs,
    .driverPresent = DriverPresent,
    .pointerChanged = UpdatePointer,
    .pollFoundNothing = IdleSleep,
    .awaitKey = IdleSleep,
};
}  // namespace

// For the page's zoom buttons (web_backend.js makes it Module.zoom).
extern "C" EMSCRIPTEN_KEEPALIVE void WebZoom(int steps) {
    Zoom(steps);
}

void UseWebBackend(const char* windowTitle) {
    state.originMs = emscripten_get_now();
    WebPreparePicture(PC_SCREEN_WIDTH, PC_SCREEN_HEIGHT);
    WebShowPicture(0);
    WebSetTitle(windowTitle);
    PcScreenLoadDefaultPalette(state.core);
    ListenToTheBrowser();
    PcInstallBackend(WEB_BACKEND);
}

void WebTypeCharacter(std::uint8_t character) {
    Enqueue({InputKind::KEY, PcKeyWord(0, character), 0, 0, 0});
}

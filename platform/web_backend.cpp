#include "web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "pc_backend.h"
#include "pc_key_buffer.h"
#include "pc_mouse_model.h"
#include "pc_scan_codes.h"
#include "pc_timing.h"
#include "vga_default_palette.h"

// The JavaScript glue of web_backend.js.
extern "C" {
void WebPreparePicture();
void WebShowPicture(int shown);
void WebDrawPicture(const void* rgbaPixels);
void WebShowPointer(int shown);
void WebToggleFullScreen();
void WebSetTitle(const char* title);
void WebPicturePixel(int clientX, int clientY, int* column, int* row);
void WebSleep(unsigned milliseconds);  // gives the browser its turn (ASYNCIFY)
void WebRetraceWaited();
void WebWakeUp();  // ends the current sleep early
}

namespace {
constexpr int PICTURE_WIDTH = 320;
constexpr int PICTURE_HEIGHT = 200;
constexpr int PICTURE_PIXELS = PICTURE_WIDTH * PICTURE_HEIGHT;
constexpr char CANVAS[] = "#screen";
// A poll that finds nothing new sleeps: 2 ms while the program is busy
// (input came, it waited for a retrace to animate, or a button is held,
// within the last quarter second); once it has only been waiting for
// input, until the BIOS timer's next tick, the next moment at which
// anything but input can change for it. New input ends a sleep at once.
// Every wake-up costs the browser about a third of a millisecond, so the
// long sleeps keep a waiting page near 1% of a core.
constexpr unsigned IDLE_SLEEP_MS = 2;
constexpr std::uint64_t LONG_IDLE_AFTER_US = 250000;
constexpr std::uint64_t ANIMATING_WITHIN_US = 20000;  // since the last retrace wait
constexpr int EVENT_QUEUE_SLOTS = 64;

// What the browser reported between two service calls, applied in order
// at the next one: a press must reach the program's handler inside a
// service call, never inside the browser's event handler.
enum class InputKind : std::uint8_t { KEY, MOVE, PRESS, RELEASE };

struct InputEvent {
    InputKind kind;
    std::uint16_t key;  // KEY: scan code high, character low
    int button;         // PRESS, RELEASE: 0 left, 1 right, 2 middle
    int column;         // MOVE, PRESS, RELEASE: the picture pixel
    int row;
};

struct WebState {
    double originMs = 0;
    std::uint8_t videoMode = VIDEO_MODE_TEXT;
    std::uint8_t screen[PICTURE_PIXELS] = {};
    std::uint8_t shownScreen[PICTURE_PIXELS] = {};
    std::uint32_t colours[VGA_PALETTE_ENTRIES] = {};  // RGBA bytes in memory order
    std::uint32_t pixels[PICTURE_PIXELS] = {};        // what the canvas gets
    bool pictureStale = true;                         // the palette changed since the last refresh
    std::uint64_t refreshedFrame = 0;
    std::uint64_t lastActivityUs = 0;  // the last input event or retrace wait
    std::uint64_t lastRetraceUs = 0;   // the end of the last retrace wait
    bool pointerShown = true;
    InputEvent queue[EVENT_QUEUE_SLOTS] = {};
    int queueHead = 0;
    int queueCount = 0;
    MouseDriverModel mouse;
    PcKeyBuffer keys;
};

WebState state;

std::uint64_t NowUs() {
    return static_cast<std::uint64_t>((emscripten_get_now() - state.originMs) * 1000.0);
}

std::uint32_t ColourOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    auto expand = [](std::uint8_t v) { return static_cast<std::uint32_t>(VgaComponentTo8Bits(v)); };
    // Wasm memory is little-endian: red is the first byte the canvas reads.
    return 0xFF000000u | expand(blue) << 16 | expand(green) << 8 | expand(red);
}

void LoadDefaultPalette() {
    std::uint8_t palette[VGA_PALETTE_ENTRIES * 3];
    VgaDefaultPalette(palette);
    for (int i = 0; i < VGA_PALETTE_ENTRIES; ++i) {
        state.colours[i] = ColourOf(palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]);
    }
    state.pictureStale = true;
}

void Refresh() {
    for (int i = 0; i < PICTURE_PIXELS; ++i) state.pixels[i] = state.colours[state.screen[i]];
    std::memcpy(state.shownScreen, state.screen, sizeof state.screen);
    WebDrawPicture(state.pixels);
    state.pictureStale = false;
}

void RefreshIfDue() {
    if (state.videoMode != VIDEO_MODE_13H) return;
    std::uint64_t frame = NowUs() * VGA_FRAMES_PER_SECOND / 1000000;
    if (frame <= state.refreshedFrame) return;
    state.refreshedFrame = frame;
    if (state.pictureStale || std::memcmp(state.screen, state.shownScreen, sizeof state.screen) != 0) Refresh();
}

void UpdatePointer() {
    bool wanted = state.mouse.pointerCounter == 0;
    if (wanted != state.pointerShown) {
        state.pointerShown = wanted;
        WebShowPointer(wanted ? 1 : 0);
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
    if (event.kind == InputKind::KEY) {
        KeyBufferPut(state.keys, event.key);
        return;
    }
    state.mouse.x = static_cast<std::uint16_t>(2 * event.column);
    state.mouse.y = static_cast<std::uint16_t>(event.row);
    if (event.kind != InputKind::MOVE) DriverModelButton(state.mouse, event.button, event.kind == InputKind::PRESS);
}

// What every service call does first: the browser's input reaches the
// program, and the canvas keeps up with the screen memory.
void KeepUp() {
    while (state.queueCount > 0) {
        InputEvent event = state.queue[state.queueHead];
        state.queueHead = (state.queueHead + 1) % EVENT_QUEUE_SLOTS;
        --state.queueCount;
        state.lastActivityUs = NowUs();
        ApplyEvent(event);
    }
    RefreshIfDue();
}

// A poll found nothing new: the browser gets its turn for a moment. Not
// while the program animates, though: it comes back to the retrace wait
// within the frame, and a sleep here (however short, a browser's timer
// takes longer than asked) would cost it frames.
void IdleSleep() {
    std::uint64_t now = NowUs();
    if (now - state.lastRetraceUs < ANIMATING_WITHIN_US) return;
    unsigned milliseconds = IDLE_SLEEP_MS;
    if (now - state.lastActivityUs > LONG_IDLE_AFTER_US && state.mouse.buttons == 0) {
        std::uint64_t nextTick = BiosTickStart(BiosTicksAt(now) + std::uint64_t{1});
        milliseconds = static_cast<unsigned>(std::max<std::uint64_t>((nextTick - now + 999) / 1000, 1));
    }
    WebSleep(milliseconds);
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
constexpr NamedKey CONTROL_CHARACTERS[] = {{"Enter", 13}, {"Escape", 27}, {"Backspace", 8}, {"Tab", 9}};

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
    auto word = [](std::uint8_t character, std::uint8_t scanCode) {
        return static_cast<std::uint16_t>(scanCode << 8 | character);
    };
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
void PicturePixel(const EmscriptenMouseEvent& event, int& column, int& row) {
    WebPicturePixel(event.clientX, event.clientY, &column, &row);
    column = std::clamp(column, 0, PICTURE_WIDTH - 1);
    row = std::clamp(row, 0, PICTURE_HEIGHT - 1);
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
    InputEvent input{InputKind::MOVE, 0, 0, 0, 0};
    PicturePixel(*event, input.column, input.row);
    if (eventType != EMSCRIPTEN_EVENT_MOUSEMOVE) {
        input.button = DriverButton(event->button);
        if (input.button < 0) return EM_FALSE;
        input.kind = eventType == EMSCRIPTEN_EVENT_MOUSEDOWN ? InputKind::PRESS : InputKind::RELEASE;
    }
    Enqueue(input);
    return eventType == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

void StopListening() {
    emscripten_html5_remove_all_event_listeners();
}

void ListenToTheBrowser() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, KeyDown);
    emscripten_set_mousedown_callback(CANVAS, nullptr, EM_FALSE, MouseEvent);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, MouseEvent);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, MouseEvent);
    std::atexit(StopListening);
}

// ---- The video services, and the hooks of the shared ones (pc_backend.h) ----

void SetVideoMode(std::uint8_t mode) {
    KeepUp();
    state.videoMode = mode;
    if (mode == VIDEO_MODE_13H) {
        std::memset(state.screen, 0, sizeof state.screen);
        LoadDefaultPalette();
        WebShowPicture(1);
        Refresh();
    } else {
        WebShowPicture(0);
    }
}

std::uint8_t* Memory() {
    return state.screen;
}

void SetDacEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    state.colours[index] = ColourOf(red & 0x3F, green & 0x3F, blue & 0x3F);
    state.pictureStale = true;
    KeepUp();
}

void WaitRetrace() {
    KeepUp();
    state.lastActivityUs = NowUs();
    std::uint64_t target = VgaNextFrameStart(NowUs());
    for (std::uint64_t now = NowUs(); now < target; now = NowUs()) {
        WebSleep(static_cast<unsigned>((target - now + 999) / 1000));
    }
    state.lastRetraceUs = NowUs();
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

void UseWebBackend(const char* windowTitle) {
    state.originMs = emscripten_get_now();
    WebPreparePicture();
    WebShowPicture(0);
    WebSetTitle(windowTitle);
    LoadDefaultPalette();
    ListenToTheBrowser();
    PcInstallBackend(WEB_BACKEND);
}

void WebTypeCharacter(std::uint8_t character) {
    Enqueue({InputKind::KEY, character, 0, 0, 0});
}

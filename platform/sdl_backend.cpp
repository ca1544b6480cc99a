#include "sdl_backend.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "pc_backend.h"
#include "pc_key_buffer.h"
#include "pc_machine.h"
#include "pc_mouse_model.h"
#include "pc_scan_codes.h"
#include "pc_screen_core.h"
#include "pc_timing.h"
#include "program_exit.h"
#include "vga_default_palette.h"

namespace {
constexpr int PICTURE_WIDTH = PC_SCREEN_WIDTH;
constexpr int PICTURE_HEIGHT = PC_SCREEN_HEIGHT;
constexpr int SHOWN_HEIGHT = PC_SHOWN_HEIGHT;  // the 4:3 monitor's shape
constexpr int INITIAL_WIDTH = 960;
constexpr int INITIAL_HEIGHT = 720;
// A poll that finds nothing new sleeps until the window system has an
// event, at most briefly while the program is busy (input came, or it
// waited for a retrace to animate, within the last quarter second), longer
// once it has only been waiting for input: input ends the sleep anyway.
constexpr Uint32 IDLE_SLEEP_MS = 2;
constexpr Uint32 LONG_IDLE_SLEEP_MS = 20;
constexpr std::uint64_t LONG_IDLE_AFTER_US = 250000;
constexpr std::uint64_t PUMP_INTERVAL_US = 1000;

using Clock = std::chrono::steady_clock;

// The picture as it lies in the window's own pixels: where, and which
// window pixels each picture column and row covers (nearest-neighbour:
// window column c shows picture column c * 320 / width, likewise rows).
struct WindowPicture {
    SDL_Surface* surface = nullptr;  // the window's pixels; SDL renews it when the window's size changes
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    Uint32 format = 0;
    SDL_Rect rect = {};
    int columnStart[PICTURE_WIDTH + 1] = {};
    int rowStart[PICTURE_HEIGHT + 1] = {};
    Uint32 palette[VGA_PALETTE_ENTRIES] = {};  // in the window's pixel format
};

struct SdlState {
    std::string title;
    Clock::time_point origin;
    bool displayOpen = false;
    int x11Socket = -1;  // the X server's connection while the window is on X, else -1
    SDL_Window* window = nullptr;
    WindowPicture picture;
    std::uint8_t videoMode = VIDEO_MODE_TEXT;
    PcScreenCore core;  // stale also when the window changed
    std::uint64_t refreshedFrame = 0;
    PcRetracePace retrace;
    std::uint64_t lastPumpUs = 0;
    std::uint64_t lastActivityUs = 0;  // the last input event or retrace wait
    bool cursorShown = true;
    bool overPicture = false;
    MouseDriverModel mouse;
    PcKeyBuffer keys;
};

SdlState state;

std::uint64_t NowUs() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - state.origin).count());
}

void ReportSdlFailure(const char* what) {
    std::fprintf(stderr, "%s: %s\n", what, SDL_GetError());
}

void CloseDisplay() {
    if (state.window != nullptr) SDL_DestroyWindow(state.window);
    state.window = nullptr;
    state.x11Socket = -1;
    state.picture = WindowPicture();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool DisplayFailed(const char* what) {
    ReportSdlFailure(what);
    CloseDisplay();
    return false;
}

bool TakeUpSurface();

// The socket of the window's X connection, or -1 when the window is not on X.
int X11Socket(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return -1;
    return ConnectionNumber(info.info.x11.display);
}

// SDL falls back to these when no display can be opened: they "succeed"
// without showing anything, and the program would run for ever in a window
// nobody sees. They serve only when SDL_VIDEODRIVER names one.
constexpr const char* INVISIBLE_VIDEO_DRIVERS[] = {"offscreen", "dummy", "evdev"};

bool InvisibleVideoDriver(const char* name) {
    for (const char* invisible : INVISIBLE_VIDEO_DRIVERS) {
        if (SDL_strcasecmp(name, invisible) == 0) return true;
    }
    return false;
}

// Starts SDL's video on the first driver, in SDL's order, that reaches a
// display a person can see.
bool InitVideo() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked != nullptr && *asked != '\0') {
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 || DisplayFailed("Cannot open the display");
    }
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (InvisibleVideoDriver(name)) continue;
        if (!drivers.empty()) drivers += ',';
        drivers += name;
    }
    if (!drivers.empty()) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    }
    const char* display = std::getenv("DISPLAY");
    std::string where = display != nullptr && *display != '\0' ? std::string("DISPLAY is ") + display
                                                               : std::string("DISPLAY is not set");
    std::fprintf(stderr, "Cannot open the display: no display could be opened (%s; tried %s)\n", where.c_str(),
                 drivers.empty() ? "no driver" : drivers.c_str());
    CloseDisplay();
    return false;
}

// Opens the display: SDL and a hidden window whose pixels can be drawn in.
// After a failure the next call tries again.
bool OpenDisplay() {
    if (state.displayOpen) return true;
    if (!InitVideo()) return false;
    static bool quitAtExit = false;
    if (!quitAtExit) {
        quitAtExit = true;
        std::atexit(SDL_Quit);
    }
    // A 320 x 200 picture needs no GPU: the picture is drawn straight into
    // the window's own pixels, which X shares with the program; that keeps
    // Mesa and LLVM out of the process. Elsewhere (Wayland) SDL provides the
    // pixels its own way.
    if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    } else {
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    }
    state.window = SDL_CreateWindow(state.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, INITIAL_WIDTH,
                                    INITIAL_HEIGHT, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (state.window == nullptr) return DisplayFailed("Cannot open a window");
    SDL_SetWindowMinimumSize(state.window, PICTURE_WIDTH, SHOWN_HEIGHT);
    if (!TakeUpSurface()) return DisplayFailed("Cannot draw in the window");
    SDL_StartTextInput();
    state.x11Socket = X11Socket(state.window);
    state.displayOpen = true;
    return true;
}

bool WindowShown() {
    return state.displayOpen && state.videoMode == VIDEO_MODE_13H;
}

// Where the 4:3 picture lies in an area of the given size: as large as fits,
// centred, the rest black bars.
SDL_Rect PictureRect(int width, int height) {
    SDL_Rect rect;
    if (width * SHOWN_HEIGHT > height * PICTURE_WIDTH) {
        rect.h = height;
        rect.w = height * PICTURE_WIDTH / SHOWN_HEIGHT;
    } else {
        rect.w = width;
        rect.h = width * SHOWN_HEIGHT / PICTURE_WIDTH;
    }
    rect.x = (width - rect.w) / 2;
    rect.y = (height - rect.h) / 2;
    return rect;
}

// Takes up the window's pixels after a change of the window: where the
// picture lies and the bars in black. Pixels of 1, 2 or 4 bytes are drawn;
// other windows cannot be drawn in.
bool TakeUpSurface() {
    WindowPicture& picture = state.picture;
    picture.surface = SDL_GetWindowSurface(state.window);
    if (picture.surface == nullptr) return false;
    int bytes = picture.surface->format->BytesPerPixel;
    if (bytes != 1 && bytes != 2 && bytes != 4) return false;
    picture.surfaceWidth = picture.surface->w;
    picture.surfaceHeight = picture.surface->h;
    picture.format = picture.surface->format->format;
    picture.rect = PictureRect(picture.surfaceWidth, picture.surfaceHeight);
    for (int column = 0; column <= PICTURE_WIDTH; ++column) {
        picture.columnStart[column] = (column * picture.rect.w + PICTURE_WIDTH - 1) / PICTURE_WIDTH;
    }
    for (int row = 0; row <= PICTURE_HEIGHT; ++row) {
        picture.rowStart[row] = (row * picture.rect.h + PICTURE_HEIGHT - 1) / PICTURE_HEIGHT;
    }
    const SDL_Rect& r = picture.rect;
    const SDL_Rect bars[] = {{0, 0, picture.surfaceWidth, r.y},
                             {0, r.y + r.h, picture.surfaceWidth, picture.surfaceHeight - r.y - r.h},
                             {0, r.y, r.x, r.h},
                             {r.x + r.w, r.y, picture.surfaceWidth - r.x - r.w, r.h}};
    SDL_FillRects(picture.surface, bars, 4, SDL_MapRGB(picture.surface->format, 0, 0, 0));
    return true;
}

void MapPalette() {
    for (int i = 0; i < VGA_PALETTE_ENTRIES; ++i) {
        const PcColour& colour = state.core.colours[i];
        state.picture.palette[i] = SDL_MapRGB(state.picture.surface->format, colour.red, colour.green, colour.blue);
    }
}

// Draws picture rows [first, end) into the window's pixels: each picture
// pixel once through the palette into its window columns, then the window
// row copied to the other window rows of the same picture row.
template <typename Pixel>
void DrawRows(int first, int end) {
    const WindowPicture& picture = state.picture;
    auto* base = static_cast<std::uint8_t*>(picture.surface->pixels);
    int pitch = picture.surface->pitch;
    std::size_t rowBytes = static_cast<std::size_t>(picture.rect.w) * sizeof(Pixel);
    for (int row = first; row < end; ++row) {
        int top = picture.rect.y + picture.rowStart[row];
        int bottom = picture.rect.y + picture.rowStart[row + 1];
        if (top == bottom) continue;
        Pixel* out = reinterpret_cast<Pixel*>(base + static_cast<std::ptrdiff_t>(top) * pitch) + picture.rect.x;
        const std::uint8_t* in = state.core.screen + row * PICTURE_WIDTH;
        for (int column = 0; column < PICTURE_WIDTH; ++column) {
            auto pixel = static_cast<Pixel>(picture.palette[in[column]]);
            for (int x = picture.columnStart[column]; x < picture.columnStart[column + 1]; ++x) out[x] = pixel;
        }
        for (int y = top + 1; y < bottom; ++y) {
            std::memcpy(base + static_cast<std::ptrdiff_t>(y) * pitch + picture.rect.x * sizeof(Pixel), out, rowBytes);
        }
    }
}

void DrawPictureRows(int first, int end) {
    switch (state.picture.surface->format->BytesPerPixel) {
        case 1: DrawRows<Uint8>(first, end); break;
        case 2: DrawRows<Uint16>(first, end); break;
        default: DrawRows<Uint32>(first, end); break;
    }
}

// Shows the screen memory in the window. After a change of the window (or
// of the whole palette) the whole window is drawn; otherwise only the picture
// rows that changed since the last refresh, or that show a palette entry that
// changed, are drawn and handed to the window system.
void Refresh() {
    WindowPicture& picture = state.picture;
    SDL_Surface* surface = SDL_GetWindowSurface(state.window);
    bool whole = state.core.pictureStale || surface != picture.surface || surface == nullptr ||
                 surface->w != picture.surfaceWidth || surface->h != picture.surfaceHeight ||
                 surface->format->format != picture.format;
    if (whole) {
        if (!TakeUpSurface()) {
            static bool reported = false;
            if (!reported) ReportSdlFailure("Cannot draw in the window");
            reported = true;
            return;
        }
        MapPalette();
    }
    if (SDL_MUSTLOCK(picture.surface) && SDL_LockSurface(picture.surface) != 0) return;
    SDL_Rect bands[PICTURE_HEIGHT];
    int bandCount = 0;
    if (whole) {
        DrawPictureRows(0, PICTURE_HEIGHT);
    } else {
        // The blinking colours lie on few rows.
        bool rowChanged[PICTURE_HEIGHT];
        for (int row = 0; row < PICTURE_HEIGHT; ++row) rowChanged[row] = PcScreenRowChanged(state.core, row);
        if (state.core.paletteChanged) MapPalette();
        for (int row = 0; row < PICTURE_HEIGHT;) {
            if (!rowChanged[row]) {
                ++row;
                continue;
            }
            int end = row + 1;
            while (end < PICTURE_HEIGHT && rowChanged[end]) ++end;
            DrawPictureRows(row, end);
            int top = picture.rect.y + picture.rowStart[row];
            bands[bandCount++] = {picture.rect.x, top, picture.rect.w, picture.rect.y + picture.rowStart[end] - top};
            row = end;
        }
    }
    if (SDL_MUSTLOCK(picture.surface)) SDL_UnlockSurface(picture.surface);
    PcScreenShown(state.core);
    if (whole) {
        SDL_UpdateWindowSurface(state.window);
    } else if (bandCount > 0) {
        SDL_UpdateWindowSurfaceRects(state.window, bands, bandCount);
    }
}

bool PictureChanged() {
    return PcScreenChanged(state.core);
}

void RefreshIfDue() {
    if (!WindowShown()) return;
    std::uint64_t frame = NowUs() * VGA_FRAMES_PER_SECOND / 1000000;
    if (frame <= state.refreshedFrame) return;
    state.refreshedFrame = frame;
    if (PictureChanged()) Refresh();
}

// The program is about to wait (for input or the retrace): what it has drawn
// so far is its picture, so it goes to the screen now rather than at the next
// frame.
void RefreshBeforeWaiting() {
    if (WindowShown() && PictureChanged()) Refresh();
}

void UpdateCursor() {
    bool wanted = state.mouse.pointerCounter == 0 || !state.overPicture;
    if (wanted != state.cursorShown) {
        state.cursorShown = wanted;
        SDL_ShowCursor(wanted ? SDL_ENABLE : SDL_DISABLE);
    }
}

// Takes a window position to the picture: the driver's x and y.
void MovePointer(int windowX, int windowY) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(state.window, &width, &height);
    SDL_Rect picture = PictureRect(width, height);
    if (picture.w <= 0 || picture.h <= 0) return;
    state.overPicture = windowX >= picture.x && windowX < picture.x + picture.w && windowY >= picture.y &&
                        windowY < picture.y + picture.h;
    int column = std::clamp((windowX - picture.x) * PICTURE_WIDTH / picture.w, 0, PICTURE_WIDTH - 1);
    int row = std::clamp((windowY - picture.y) * PICTURE_HEIGHT / picture.h, 0, PICTURE_HEIGHT - 1);
    state.mouse.x = static_cast<std::uint16_t>(2 * column);
    state.mouse.y = static_cast<std::uint16_t>(row);
    UpdateCursor();
}

void MouseButton(const SDL_MouseButtonEvent& event, bool pressed) {
    int button;
    switch (event.button) {
        case SDL_BUTTON_LEFT: button = 0; break;
        case SDL_BUTTON_RIGHT: button = 1; break;
        case SDL_BUTTON_MIDDLE: button = 2; break;
        default: return;
    }
    MovePointer(event.x, event.y);
    DriverModelButton(state.mouse, button, pressed);
}

// The wheel's notches, as the wheel mice's DOS drivers counted them:
// positive towards the user.
void MouseWheel(const SDL_MouseWheelEvent& event) {
    DriverModelWheel(state.mouse, event.direction == SDL_MOUSEWHEEL_FLIPPED ? event.y : -event.y);
}

void PutKey(std::uint8_t character, std::uint8_t scanCode) {
    KeyBufferPut(state.keys, PcKeyWord(scanCode, character));
}

// The BIOS's extended keys: character 0 and the scan code.
std::uint8_t ExtendedScanCode(SDL_Keycode key) {
    switch (key) {
        case SDLK_UP: return SCAN_UP;
        case SDLK_DOWN: return SCAN_DOWN;
        case SDLK_LEFT: return SCAN_LEFT;
        case SDLK_RIGHT: return SCAN_RIGHT;
        case SDLK_HOME: return SCAN_HOME;
        case SDLK_END: return SCAN_END;
        case SDLK_PAGEUP: return SCAN_PAGE_UP;
        case SDLK_PAGEDOWN: return SCAN_PAGE_DOWN;
        case SDLK_INSERT: return SCAN_INSERT;
        case SDLK_DELETE: return SCAN_DELETE;
        case SDLK_F11: return SCAN_F11;
        case SDLK_F12: return SCAN_F12;
        default: break;
    }
    if (key >= SDLK_F1 && key <= SDLK_F10) return static_cast<std::uint8_t>(SCAN_F1 + (key - SDLK_F1));
    return 0;
}

// With Num Lock off the keypad's digits are the cursor and editing keys.
SDL_Keycode KeypadAsCursorKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_KP_8: return SDLK_UP;
        case SDLK_KP_2: return SDLK_DOWN;
        case SDLK_KP_4: return SDLK_LEFT;
        case SDLK_KP_6: return SDLK_RIGHT;
        case SDLK_KP_7: return SDLK_HOME;
        case SDLK_KP_1: return SDLK_END;
        case SDLK_KP_9: return SDLK_PAGEUP;
        case SDLK_KP_3: return SDLK_PAGEDOWN;
        case SDLK_KP_0: return SDLK_INSERT;
        case SDLK_KP_PERIOD: return SDLK_DELETE;
        default: return key;
    }
}

// Characters that come as key presses rather than as text.
std::uint8_t ControlCharacter(SDL_Keycode key) {
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KEY_ENTER;
        case SDLK_ESCAPE: return KEY_ESCAPE;
        case SDLK_BACKSPACE: return KEY_BACKSPACE;
        case SDLK_TAB: return KEY_TAB;
        default: return 0;
    }
}

void KeyDown(const SDL_KeyboardEvent& event) {
    SDL_Keycode key = event.keysym.sym;
    if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (event.keysym.mod & KMOD_ALT) != 0) {
        if (event.repeat == 0) {
            bool full = (SDL_GetWindowFlags(state.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            SDL_SetWindowFullscreen(state.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            state.core.pictureStale = true;
        }
        return;
    }
    if (std::uint8_t character = ControlCharacter(key); character != 0) {
        PutKey(character, ScanCodeForCharacter(character));
    } else if (std::uint8_t scanCode =
                   ExtendedScanCode((event.keysym.mod & KMOD_NUM) != 0 ? key : KeypadAsCursorKey(key));
               scanCode != 0) {
        PutKey(0, scanCode);
    }
}

void TextInput(const SDL_TextInputEvent& event) {
    for (const char* c = event.text; *c != '\0'; ++c) {
        auto character = static_cast<std::uint8_t>(*c);
        if (character >= 32 && character < 127) PutKey(character, ScanCodeForCharacter(character));
    }
}

void WindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE: ExitProgram(EXIT_OK);
        case SDL_WINDOWEVENT_LEAVE:
            state.overPicture = false;
            UpdateCursor();
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED: state.core.pictureStale = true; break;
        default: break;
    }
}

void TakeEvent(const SDL_Event& event) {
    state.lastActivityUs = NowUs();
    switch (event.type) {
        case SDL_QUIT: ExitProgram(EXIT_OK);
        case SDL_WINDOWEVENT: WindowEvent(event.window); break;
        case SDL_MOUSEMOTION: MovePointer(event.motion.x, event.motion.y); break;
        case SDL_MOUSEBUTTONDOWN: MouseButton(event.button, true); break;
        case SDL_MOUSEBUTTONUP: MouseButton(event.button, false); break;
        case SDL_MOUSEWHEEL: MouseWheel(event.wheel); break;
        case SDL_KEYDOWN: KeyDown(event.key); break;
        case SDL_TEXTINPUT: TextInput(event.text); break;
        default: break;
    }
}

// Takes every event the window system has for the program; says whether
// there was any.
bool PumpEvents() {
    if (!state.displayOpen) return false;
    SDL_Event event;
    bool taken = false;
    while (SDL_PollEvent(&event) != 0) {
        TakeEvent(event);
        taken = true;
    }
    return taken;
}

// Sleeps until the X connection has something to read, at most the time
// given. SDL's own wait cannot serve on X: each event it takes in its wait
// makes it send the window a wake-up message over a second connection, and
// when Esc was that event the window may be gone before the server reads
// the message; the server answers with BadWindow, which Xlib finds when SDL
// closes that connection at the end, and ends the program with exit code 1.
// Having just taken every event (Xlib holds none unread), the socket tells
// all there is.
void WaitForX(Uint32 ms) {
    if (PumpEvents()) return;
    pollfd connection = {.fd = state.x11Socket, .events = POLLIN, .revents = 0};
    if (poll(&connection, 1, static_cast<int>(ms)) > 0) PumpEvents();
}

// What every service call does first: the display keeps up with the
// program, as the VGA and the interrupts did on their own. Asking the
// window system for events costs microseconds, so a program that calls
// services in a tight loop asks at most once a millisecond.
void KeepUp() {
    std::uint64_t now = NowUs();
    if (now - state.lastPumpUs >= PUMP_INTERVAL_US) {
        state.lastPumpUs = now;
        PumpEvents();
    }
    RefreshIfDue();
}

// A poll found nothing new: the picture drawn so far goes to the screen,
// then the processor is given away for a moment, or until the window system
// has something for the program, and the program looks again.
void IdleSleep() {
    RefreshBeforeWaiting();
    bool longIdle = NowUs() - state.lastActivityUs > LONG_IDLE_AFTER_US;
    Uint32 sleepMs = longIdle ? LONG_IDLE_SLEEP_MS : IDLE_SLEEP_MS;
    SDL_Event event;
    if (!state.displayOpen) {
        SDL_Delay(sleepMs);
    } else if (state.x11Socket >= 0) {
        WaitForX(sleepMs);
    } else if (SDL_WaitEventTimeout(&event, static_cast<int>(sleepMs)) != 0) {
        TakeEvent(event);
        PumpEvents();
    }
    state.lastPumpUs = NowUs();  // the wait has just asked the window system
    RefreshIfDue();
}

void SetVideoMode(std::uint8_t mode) {
    KeepUp();
    state.videoMode = mode;
    if (!OpenDisplay()) return;
    if (mode == VIDEO_MODE_13H) {
        PcScreenSetMode13h(state.core);
        SDL_ShowWindow(state.window);
        SDL_RaiseWindow(state.window);
        // The first picture is the one the program has drawn when it first
        // waits (or at the next frame): a cleared screen shown before it
        // would only cost start-up time.
        state.refreshedFrame = NowUs() * VGA_FRAMES_PER_SECOND / 1000000;
    } else {
        SDL_HideWindow(state.window);
    }
}

std::uint8_t* Memory() {
    return state.core.screen;
}

void SetDacEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    PcScreenSetDacEntry(state.core, index, red, green, blue);
    KeepUp();
}

// The window has no retrace of its own: the core's pace (pc_screen_core.h),
// sleeping until the next frame where the wait does not meet one at once.
// Before the window shows there is no retrace to wait for.
void WaitRetrace() {
    KeepUp();
    if (!WindowShown()) return;
    std::uint64_t now = NowUs();
    state.lastActivityUs = now;
    RefreshBeforeWaiting();
    if (!PcRetraceMetAtOnce(state.retrace, now, true)) {
        std::this_thread::sleep_until(state.origin + std::chrono::microseconds(state.retrace.frameUs));
    }
    KeepUp();
}

// The first reset opens the display; without one there is no driver.
bool DriverPresent() {
    return OpenDisplay();
}

void SetWindowTitle(const char* title) {
    state.title = title;
    if (state.window != nullptr) SDL_SetWindowTitle(state.window, title);
}

constexpr PcBackend SDL_BACKEND = {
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
    .pointerChanged = UpdateCursor,
    .pollFoundNothing = IdleSleep,
    .awaitKey = IdleSleep,
};
}  // namespace

void UseSdlBackend(const char* windowTitle) {
    state.title = windowTitle;
    state.origin = Clock::now();
    PcScreenLoadDefaultPalette(state.core);
    PcInstallBackend(SDL_BACKEND);
}

unsigned long SdlBackendX11Window() {
    if (state.window == nullptr) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(state.window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<unsigned long>(info.info.x11.window);
}

bool SdlBackendWindowShown() {
    KeepUp();
    return state.window != nullptr && (SDL_GetWindowFlags(state.window) & SDL_WINDOW_SHOWN) != 0 &&
           (SDL_GetWindowFlags(state.window) & SDL_WINDOW_HIDDEN) == 0;
}

void SdlBackendSetWindowSize(int width, int height) {
    if (state.window == nullptr) return;
    SDL_SetWindowSize(state.window, width, height);
    state.core.pictureStale = true;
    KeepUp();
}

void SdlBackendRefreshNow() {
    if (!WindowShown()) return;
    PumpEvents();
    Refresh();
}

bool SdlBackendFullScreen() {
    return state.window != nullptr && (SDL_GetWindowFlags(state.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool SdlBackendPointerVisible() {
    return state.displayOpen && SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

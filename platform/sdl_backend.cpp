#include "sdl_backend.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "pc_backend.h"
#include "pc_key_buffer.h"
#include "pc_mouse_model.h"
#include "pc_scan_codes.h"
#include "pc_timing.h"
#include "program_exit.h"
#include "vga_default_palette.h"

namespace {
constexpr int PICTURE_WIDTH = 320;
constexpr int PICTURE_HEIGHT = 200;
constexpr int SHOWN_HEIGHT = 240;  // the 4:3 monitor's shape
constexpr int INITIAL_WIDTH = 960;
constexpr int INITIAL_HEIGHT = 720;
// A poll that finds nothing new sleeps: briefly while the program is busy
// (input came, or it waited for a retrace to animate, within the last
// quarter second), longer once it has only been waiting for input.
constexpr Uint32 IDLE_SLEEP_MS = 2;
constexpr Uint32 LONG_IDLE_SLEEP_MS = 5;
constexpr std::uint64_t LONG_IDLE_AFTER_US = 250000;
constexpr std::uint64_t PUMP_INTERVAL_US = 1000;
constexpr std::uint16_t DRIVER_PRESENT = 0xFFFF;

using Clock = std::chrono::steady_clock;

struct SdlState {
    std::string title;
    Clock::time_point origin;
    bool displayOpen = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::uint8_t videoMode = VIDEO_MODE_TEXT;
    std::uint8_t screen[PICTURE_WIDTH * PICTURE_HEIGHT] = {};
    std::uint8_t shownScreen[PICTURE_WIDTH * PICTURE_HEIGHT] = {};
    Uint32 colours[VGA_PALETTE_ENTRIES] = {};  // ARGB8888
    bool pictureStale = true;                  // palette or window changed since the last refresh
    std::uint64_t refreshedFrame = 0;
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

Uint32 ColourOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    auto expand = [](std::uint8_t v) { return static_cast<Uint32>(VgaComponentTo8Bits(v)); };
    return 0xFF000000u | expand(red) << 16 | expand(green) << 8 | expand(blue);
}

void LoadDefaultPalette() {
    std::uint8_t palette[VGA_PALETTE_ENTRIES * 3];
    VgaDefaultPalette(palette);
    for (int i = 0; i < VGA_PALETTE_ENTRIES; ++i) {
        state.colours[i] = ColourOf(palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]);
    }
    state.pictureStale = true;
}

void ReportSdlFailure(const char* what) {
    std::fprintf(stderr, "%s: %s\n", what, SDL_GetError());
}

void CloseDisplay() {
    if (state.texture != nullptr) SDL_DestroyTexture(state.texture);
    if (state.renderer != nullptr) SDL_DestroyRenderer(state.renderer);
    if (state.window != nullptr) SDL_DestroyWindow(state.window);
    state.texture = nullptr;
    state.renderer = nullptr;
    state.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool DisplayFailed(const char* what) {
    ReportSdlFailure(what);
    CloseDisplay();
    return false;
}

// Opens the display: SDL, a hidden window, its renderer and texture. After a
// failure the next call tries again.
bool OpenDisplay() {
    if (state.displayOpen) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return DisplayFailed("Cannot open the display");
    static bool quitAtExit = false;
    if (!quitAtExit) {
        quitAtExit = true;
        std::atexit(SDL_Quit);
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // A 320 x 200 picture needs no GPU: SDL's own software renderer keeps
    // Mesa and LLVM out of the process (about 13 MB resident instead of 100).
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    state.window = SDL_CreateWindow(state.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    INITIAL_WIDTH, INITIAL_HEIGHT, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (state.window == nullptr) return DisplayFailed("Cannot open a window");
    SDL_SetWindowMinimumSize(state.window, PICTURE_WIDTH, SHOWN_HEIGHT);
    state.renderer = SDL_CreateRenderer(state.window, -1, 0);
    if (state.renderer == nullptr) return DisplayFailed("Cannot draw in the window");
    state.texture = SDL_CreateTexture(state.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                      PICTURE_WIDTH, PICTURE_HEIGHT);
    if (state.texture == nullptr) return DisplayFailed("Cannot draw in the window");
    SDL_SetTextureScaleMode(state.texture, SDL_ScaleModeNearest);
    SDL_StartTextInput();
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

void Refresh() {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(state.texture, nullptr, &pixels, &pitch) == 0) {
        for (int row = 0; row < PICTURE_HEIGHT; ++row) {
            auto* out = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(pixels) + row * pitch);
            const std::uint8_t* in = state.screen + row * PICTURE_WIDTH;
            for (int column = 0; column < PICTURE_WIDTH; ++column) out[column] = state.colours[in[column]];
        }
        SDL_UnlockTexture(state.texture);
    }
    std::memcpy(state.shownScreen, state.screen, sizeof state.screen);
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(state.renderer, &width, &height);
    SDL_Rect target = PictureRect(width, height);
    SDL_SetRenderDrawColor(state.renderer, 0, 0, 0, 255);
    SDL_RenderClear(state.renderer);
    SDL_RenderCopy(state.renderer, state.texture, nullptr, &target);
    SDL_RenderPresent(state.renderer);
    state.pictureStale = false;
}

void RefreshIfDue() {
    if (!WindowShown()) return;
    std::uint64_t frame = NowUs() * VGA_FRAMES_PER_SECOND / 1000000;
    if (frame <= state.refreshedFrame) return;
    state.refreshedFrame = frame;
    if (state.pictureStale || std::memcmp(state.screen, state.shownScreen, sizeof state.screen) != 0) Refresh();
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

void PutKey(std::uint8_t character, std::uint8_t scanCode) {
    KeyBufferPut(state.keys, static_cast<std::uint16_t>(scanCode << 8 | character));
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
        case SDLK_KP_ENTER: return 13;
        case SDLK_ESCAPE: return 27;
        case SDLK_BACKSPACE: return 8;
        case SDLK_TAB: return 9;
        default: return 0;
    }
}

void KeyDown(const SDL_KeyboardEvent& event) {
    SDL_Keycode key = event.keysym.sym;
    if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (event.keysym.mod & KMOD_ALT) != 0) {
        if (event.repeat == 0) {
            bool full = (SDL_GetWindowFlags(state.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            SDL_SetWindowFullscreen(state.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            state.pictureStale = true;
        }
        return;
    }
    if (std::uint8_t character = ControlCharacter(key); character != 0) {
        PutKey(character, ScanCodeForCharacter(character));
    } else if (std::uint8_t scanCode = ExtendedScanCode((event.keysym.mod & KMOD_NUM) != 0 ? key : KeypadAsCursorKey(key));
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
        case SDL_WINDOWEVENT_CLOSE: ExitProgram(0);
        case SDL_WINDOWEVENT_LEAVE:
            state.overPicture = false;
            UpdateCursor();
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED: state.pictureStale = true; break;
        default: break;
    }
}

void PumpEvents() {
    if (!state.displayOpen) return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        state.lastActivityUs = NowUs();
        switch (event.type) {
            case SDL_QUIT: ExitProgram(0);
            case SDL_WINDOWEVENT: WindowEvent(event.window); break;
            case SDL_MOUSEMOTION: MovePointer(event.motion.x, event.motion.y); break;
            case SDL_MOUSEBUTTONDOWN: MouseButton(event.button, true); break;
            case SDL_MOUSEBUTTONUP: MouseButton(event.button, false); break;
            case SDL_KEYDOWN: KeyDown(event.key); break;
            case SDL_TEXTINPUT: TextInput(event.text); break;
            default: break;
        }
    }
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

// A poll found nothing new: give the processor away for a moment, then
// look again.
void IdleSleep() {
    bool longIdle = NowUs() - state.lastActivityUs > LONG_IDLE_AFTER_US;
    SDL_Delay(longIdle ? LONG_IDLE_SLEEP_MS : IDLE_SLEEP_MS);
    state.lastPumpUs = NowUs();
    PumpEvents();
    RefreshIfDue();
}

void SetVideoMode(std::uint8_t mode) {
    KeepUp();
    state.videoMode = mode;
    if (!OpenDisplay()) return;
    if (mode == VIDEO_MODE_13H) {
        std::memset(state.screen, 0, sizeof state.screen);
        LoadDefaultPalette();
        SDL_ShowWindow(state.window);
        SDL_RaiseWindow(state.window);
        Refresh();
    } else {
        SDL_HideWindow(state.window);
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
    std::this_thread::sleep_until(state.origin + std::chrono::microseconds(VgaNextFrameStart(NowUs())));
    KeepUp();
}

std::uint16_t MouseReset() {
    if (!OpenDisplay()) return 0;
    KeepUp();
    state.mouse.pointerCounter = -1;
    UpdateCursor();
    return DRIVER_PRESENT;
}

void MouseShow() {
    KeepUp();
    DriverModelShow(state.mouse);
    UpdateCursor();
}

void MouseHide() {
    KeepUp();
    DriverModelHide(state.mouse);
    UpdateCursor();
}

std::uint16_t MouseState(std::uint16_t& x, std::uint16_t& y) {
    KeepUp();
    bool changed = false;
    std::uint16_t buttons = DriverModelReport(state.mouse, x, y, changed);
    if (!changed) IdleSleep();
    return buttons;
}

void MouseSwapHandler(MouseDriverHandler& handler, std::uint16_t& mask) {
    KeepUp();
    DriverModelSwapHandler(state.mouse, handler, mask);
}

std::uint16_t ReadKey() {
    KeepUp();
    while (KeyBufferCount(state.keys) == 0) IdleSleep();
    return KeyBufferTake(state.keys);
}

bool KeyWaiting() {
    KeepUp();
    if (KeyBufferCount(state.keys) != 0) return true;
    IdleSleep();
    return KeyBufferCount(state.keys) != 0;
}

std::uint32_t TickCount() {
    KeepUp();
    return BiosTicksAt(NowUs());
}

void SetWindowTitle(const char* title) {
    state.title = title;
    if (state.window != nullptr) SDL_SetWindowTitle(state.window, title);
}

constexpr PcBackend SDL_BACKEND = {
    SetVideoMode, Memory,    SetDacEntry, WaitRetrace, MouseReset,    MouseShow, MouseHide,
    MouseState,   MouseSwapHandler, ReadKey, KeyWaiting, TickCount, SetWindowTitle,
};
}  // namespace

void UseSdlBackend(const char* windowTitle) {
    state.title = windowTitle;
    state.origin = Clock::now();
    LoadDefaultPalette();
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
    state.pictureStale = true;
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

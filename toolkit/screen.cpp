// The screen itself: the visible surface, the drawing surface, modes,
// palette, retrace and presenting the back buffer.
#include "screen.h"

#include <cstring>

#include "pc_services.h"
#include "toolkit_state.h"

namespace {
// The platform's screen memory is only known once a backend is chosen, so the
// surfaces are (re)bound at every mode switch. A drawing surface that still
// names the visible picture follows it; a back buffer stays.
void BindScreenSurface() {
    std::uint8_t* screen = VgaMemory();
    if (Toolkit().drawSurface == nullptr || Toolkit().drawSurface == Toolkit().screenSurface) {
        Toolkit().drawSurface = screen;
    }
    Toolkit().screenSurface = screen;
}
}  // namespace

void WaitRetrace() {
    VgaWaitRetrace();
}

void SetGraphicsMode() {
    WaitRetrace();
    BiosSetVideoMode(VIDEO_MODE_13H);
    BindScreenSurface();
}

void SetTextMode() {
    WaitRetrace();
    BiosSetVideoMode(VIDEO_MODE_TEXT);
}

void SetPaletteEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    VgaSetDacEntry(index, red, green, blue);
}

void Present() {
    if (Toolkit().useBackBuffer && Toolkit().drawSurface != Toolkit().screenSurface &&
        Toolkit().screenSurface != nullptr) {
        std::memcpy(Toolkit().screenSurface, Toolkit().drawSurface, SCREEN_BYTES);
    }
}

void ClearSurface(std::int16_t colour) {
    std::memset(Toolkit().drawSurface, static_cast<std::uint8_t>(colour), SCREEN_BYTES);
}

// What every backend that shows the screen in true-colour pixels does alike
// (the SDL window and the browser page; a new one the same): the screen
// memory and the DAC's palette as 8-bit colours, what changed since the
// picture was last shown, palette indices turned into RGBA pixels, and the
// pacing of the retrace at 70 frames a second. Such a backend adds only how
// it presents the pixels, its input and its clock.
//
// The core is a plain record that the backend keeps in its own state; these
// functions never call the backend or a service.
#pragma once

#include <cstdint>

#include "pc_machine.h"
#include "vga_default_palette.h"

// A colour as a true-colour picture has it: four bytes in memory, red first,
// alpha 255 in every colour DacColour gives; an array of them is an RGBA
// image.
struct PcColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    // Nothing but zeros by default: the backends' screens of these, tens
    // of thousands of them, then take no room in the program's file.
    std::uint8_t alpha = 0;
    bool operator==(const PcColour&) const = default;
};
static_assert(sizeof(PcColour) == 4);

struct PcScreenCore {
    std::uint8_t screen[PC_SCREEN_BYTES] = {};       // VgaMemory
    std::uint8_t shownScreen[PC_SCREEN_BYTES] = {};  // what the picture shows
    PcColour colours[VGA_PALETTE_ENTRIES] = {};
    // The whole picture is to be drawn again (from the backends' start on,
    // which loads the default palette); false by default, so that the
    // record, all zeros, takes no room in the program's file.
    bool pictureStale = false;
    bool entryChanged[VGA_PALETTE_ENTRIES] = {};  // entries set to a new colour since it was shown
    bool paletteChanged = false;                  // any of them
};

// A DAC entry's components as written (only their low 6 bits count) in
// 8-bit colour.
PcColour DacColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// Mode 13h's default palette in the DAC; the whole picture is stale.
void PcScreenLoadDefaultPalette(PcScreenCore& core);

// Mode 13h: the screen memory cleared and the default palette.
void PcScreenSetMode13h(PcScreenCore& core);

// VgaSetDacEntry; true when the entry's colour changed (it is marked).
bool PcScreenSetDacEntry(PcScreenCore& core, std::uint8_t index, std::uint8_t red, std::uint8_t green,
                         std::uint8_t blue);

// Whether the picture shown differs from what it would show now.
bool PcScreenChanged(const PcScreenCore& core);

// Whether a row of the picture shown differs from the screen memory, or shows
// a palette entry whose colour changed.
bool PcScreenRowChanged(const PcScreenCore& core, int row);

// A rectangle of the screen, its edges inclusive; empty when right < left.
struct PcScreenArea {
    int left = PC_SCREEN_WIDTH;
    int right = -1;
    int top = PC_SCREEN_HEIGHT;
    int bottom = -1;
};
constexpr PcScreenArea PC_WHOLE_SCREEN = {0, PC_SCREEN_WIDTH - 1, 0, PC_SCREEN_HEIGHT - 1};

// The rectangle around the pixels of the screen memory that differ from the
// picture shown (palette changes aside).
PcScreenArea PcScreenChangedArea(const PcScreenCore& core);

// The area's pixels through the palette into an RGBA image of the screen's
// size, and the area marked shown.
void PcScreenShowArea(PcScreenCore& core, const PcScreenArea& area, PcColour* image);

// The picture shows the palette as it is now: nothing is stale or changed.
void PcScreenPaletteShown(PcScreenCore& core);

// The whole picture is shown as the screen memory and the palette are now.
void PcScreenShown(PcScreenCore& core);

// The retrace of a screen that has none of its own: its frames keep the
// program's animation at 70 a second. A wait that comes within a frame of
// the last retrace met waits for the next frame; one that comes later (the
// program was waiting for input, or its pass took longer than a frame) meets
// a retrace at once where the backend allows it, and the frames are counted
// from there: a key's picture does not wait for a frame boundary that nothing
// else depends on.
struct PcRetracePace {
    bool met = false;           // a retrace wait has returned
    std::uint64_t frameUs = 0;  // the start of the frame that the last wait met
};

// A retrace wait at nowUs (the backend's clock): true when it meets a
// retrace at once; otherwise the backend waits until pace.frameUs (which may
// be nowUs itself when the backend did not allow meeting at once).
bool PcRetraceMetAtOnce(PcRetracePace& pace, std::uint64_t nowUs, bool mayMeetAtOnce);

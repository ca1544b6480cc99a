#include "pc_screen_core.h"

#include <algorithm>
#include <cstring>

#include "pc_timing.h"

PcColour DacColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return {VgaComponentTo8Bits(DacComponent(red)), VgaComponentTo8Bits(DacComponent(green)),
            VgaComponentTo8Bits(DacComponent(blue)), 0xFF};
}

void PcScreenLoadDefaultPalette(PcScreenCore& core) {
    std::uint8_t palette[VGA_PALETTE_ENTRIES * 3];
    VgaDefaultPalette(palette);
    for (int i = 0; i < VGA_PALETTE_ENTRIES; ++i) {
        core.colours[i] = DacColour(palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]);
    }
    core.pictureStale = true;
}

void PcScreenSetMode13h(PcScreenCore& core) {
    std::memset(core.screen, 0, sizeof core.screen);
    PcScreenLoadDefaultPalette(core);
}

bool PcScreenSetDacEntry(PcScreenCore& core, std::uint8_t index, std::uint8_t red, std::uint8_t green,
                         std::uint8_t blue) {
    PcColour colour = DacColour(red, green, blue);
    if (colour == core.colours[index]) return false;
    core.colours[index] = colour;
    core.entryChanged[index] = true;
    core.paletteChanged = true;
    return true;
}

bool PcScreenChanged(const PcScreenCore& core) {
    return core.pictureStale || core.paletteChanged ||
           std::memcmp(core.screen, core.shownScreen, sizeof core.screen) != 0;
}

bool PcScreenRowChanged(const PcScreenCore& core, int row) {
    const std::uint8_t* shown = core.shownScreen + row * PC_SCREEN_WIDTH;
    if (std::memcmp(core.screen + row * PC_SCREEN_WIDTH, shown, PC_SCREEN_WIDTH) != 0) return true;
    for (int column = 0; core.paletteChanged && column < PC_SCREEN_WIDTH; ++column) {
        if (core.entryChanged[shown[column]]) return true;
    }
    return false;
}

PcScreenArea PcScreenChangedArea(const PcScreenCore& core) {
    PcScreenArea area;
    for (int row = 0; row < PC_SCREEN_HEIGHT; ++row) {
        const std::uint8_t* now = core.screen + row * PC_SCREEN_WIDTH;
        const std::uint8_t* shown = core.shownScreen + row * PC_SCREEN_WIDTH;
        if (std::memcmp(now, shown, PC_SCREEN_WIDTH) == 0) continue;
        area.top = std::min(area.top, row);
        area.bottom = row;
        int first = 0;
        while (now[first] == shown[first]) ++first;
        int last = PC_SCREEN_WIDTH - 1;
        while (now[last] == shown[last]) --last;
        area.left = std::min(area.left, first);
        area.right = std::max(area.right, last);
    }
    return area;
}

void PcScreenShowArea(PcScreenCore& core, const PcScreenArea& area, PcColour* image) {
    for (int row = area.top; row <= area.bottom; ++row) {
        for (int column = area.left; column <= area.right; ++column) {
            int i = row * PC_SCREEN_WIDTH + column;
            image[i] = core.colours[core.screen[i]];
            core.shownScreen[i] = core.screen[i];
        }
    }
}

void PcScreenPaletteShown(PcScreenCore& core) {
    core.pictureStale = false;
    core.paletteChanged = false;
    std::memset(core.entryChanged, 0, sizeof core.entryChanged);
}

void PcScreenShown(PcScreenCore& core) {
    std::memcpy(core.shownScreen, core.screen, sizeof core.screen);
    PcScreenPaletteShown(core);
}

bool PcRetraceMetAtOnce(PcRetracePace& pace, std::uint64_t nowUs, bool mayMeetAtOnce) {
    const std::uint64_t frame = VgaFrameStart(1);
    if (!pace.met || (mayMeetAtOnce && nowUs - pace.frameUs >= frame)) {
        pace.met = true;
        pace.frameUs = nowUs;
        return true;
    }
    pace.frameUs = std::max(pace.frameUs + frame, nowUs);
    return false;
}

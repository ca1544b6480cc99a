/*
 * Keeps a copy of the picture last shown beside the live screen memory, and tells what to redraw
 * by comparing the two and by the flags that palette changes set. PcScreenShowArea brings only its
 * area of the copy up to date and leaves the flags, so PcScreenPaletteShown has to follow once the
 * whole picture has the new colours. The retrace pacing shares none of this and works on a record
 * of its own.
 */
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
    // Rewriting a colour already there leaves the flags alone; a component of 64 counts as 0,
    // since only six bits are kept.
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
    // The row shown equals the screen memory by now, so either would serve for the lookup.
    // pictureStale is not consulted: the caller has to check it.
    for (int column = 0; core.paletteChanged && column < PC_SCREEN_WIDTH; ++column) {
        if (core.entryChanged[shown[column]]) return true;
    }
    return false;
}

namespace {

// Whether a row of the screen memory equals the row shown, eight bytes at
// a time: the browser's build has only a byte-by-byte memcmp, and the
// changed area is looked for over the whole screen at every picture of
// play (a fifth of what the page spends on the player's pass went there).
bool SameRow(const std::uint8_t* now, const std::uint8_t* shown) {
    static_assert(PC_SCREEN_WIDTH % sizeof(std::uint64_t) == 0);
    for (int at = 0; at < PC_SCREEN_WIDTH; at += static_cast<int>(sizeof(std::uint64_t))) {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::memcpy(&a, now + at, sizeof a);
        std::memcpy(&b, shown + at, sizeof b);
        if (a != b) return false;
    }
    return true;
}

}  // namespace

PcScreenArea PcScreenChangedArea(const PcScreenCore& core) {
    PcScreenArea area;
    for (int row = 0; row < PC_SCREEN_HEIGHT; ++row) {
        const std::uint8_t* now = core.screen + row * PC_SCREEN_WIDTH;
        const std::uint8_t* shown = core.shownScreen + row * PC_SCREEN_WIDTH;
        if (SameRow(now, shown)) continue;
        area.top = std::min(area.top, row);
        area.bottom = row;
        // The row is known to differ somewhere, so both scans stop inside it without a bounds
        // check.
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
    // With right < left the width could wrap to a huge unsigned count.
    if (area.right < area.left) return;
    const auto width = static_cast<std::size_t>(area.right - area.left + 1);
    for (int row = area.top; row <= area.bottom; ++row) {
        const int start = row * PC_SCREEN_WIDTH + area.left;
        const std::uint8_t* indices = core.screen + start;
        PcColour* pixels = image + start;
        for (std::size_t i = 0; i < width; ++i) pixels[i] = core.colours[indices[i]];
        std::memcpy(core.shownScreen + start, indices, width);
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
    // The first wait is met at once even when mayMeetAtOnce is false. The subtraction is unsigned,
    // so a nowUs before frameUs wraps and counts as late: the backend must wait until frameUs
    // before asking again.
    if (!pace.met || (mayMeetAtOnce && nowUs - pace.frameUs >= frame)) {
        pace.met = true;
        pace.frameUs = nowUs;
        return true;
    }
    // With frameUs 1000 and a frame of F, a wait at 1000 + F/2 gets 1000 + F. One at 1000 + 3F
    // that may not meet at once gets its own time, so missed frames are dropped, not caught up.
    pace.frameUs = std::max(pace.frameUs + frame, nowUs);
    return false;
}

// What the window and the page share: the retrace's pace and what of
// the picture is to be drawn again. A fault here shows in both as a
// player that runs fast or slow, or a picture that keeps an old pixel.
#include "pc_screen_core.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pc_timing.h"

namespace {

constexpr std::uint64_t FRAME = 1000000 / 70;  // 14285 us

struct RetraceWait {
    std::uint64_t nowUs;
    bool mayMeetAtOnce;
    bool metAtOnce;
    std::uint64_t frameUs;  // where the wait ends
};

struct PaceCase {
    const char* name;
    std::vector<RetraceWait> waits;
};

TEST(PcScreenCoreTest, RetraceWaitsKeepSeventyFramesASecondAndMeetOneAtOnceAfterAPause) {
    ASSERT_EQ(VgaFrameStart(1), FRAME);
    const PaceCase cases[] = {
        {"the first wait meets a retrace at once, even where the backend waits otherwise", {{5000, false, true, 5000}}},
        {"waits within a frame follow the frame grid from the first",
         {{1000, true, true, 1000},
          {2000, true, false, 1000 + FRAME},
          {1000 + FRAME + 10, true, false, 1000 + 2 * FRAME}}},
        {"a wait a frame or more later meets one at once, and the grid starts there",
         {{0, true, true, 0}, {FRAME, true, true, FRAME}, {FRAME + 5, true, false, 2 * FRAME}}},
        {"where the backend does not allow it, a late wait ends at once but not met",
         {{0, true, true, 0}, {3 * FRAME, false, false, 3 * FRAME}, {3 * FRAME + 1, false, false, 4 * FRAME}}},
    };
    for (const PaceCase& c : cases) {
        PcRetracePace pace;
        for (const RetraceWait& wait : c.waits) {
            EXPECT_EQ(PcRetraceMetAtOnce(pace, wait.nowUs, wait.mayMeetAtOnce), wait.metAtOnce)
                << c.name << " at " << wait.nowUs;
            EXPECT_EQ(pace.frameUs, wait.frameUs) << c.name << " at " << wait.nowUs;
        }
    }
}

TEST(PcScreenCoreTest, WhatChangedIsDrawnAgainAndNothingElse) {
    PcScreenCore core;
    PcScreenSetMode13h(core);
    std::vector<PcColour> image(PC_SCREEN_BYTES);
    PcScreenShowArea(core, PC_WHOLE_SCREEN, image.data());
    PcScreenPaletteShown(core);
    EXPECT_FALSE(PcScreenChanged(core));
    EXPECT_EQ(image[0], DacColour(0, 0, 0));

    // Two pixels far apart: the rectangle around both, and only their rows.
    core.screen[10 * PC_SCREEN_WIDTH + 7] = 4;
    core.screen[20 * PC_SCREEN_WIDTH + PC_SCREEN_WIDTH - 1] = 5;
    PcScreenArea area = PcScreenChangedArea(core);
    EXPECT_EQ(area.left, 7);
    EXPECT_EQ(area.right, PC_SCREEN_WIDTH - 1);
    EXPECT_EQ(area.top, 10);
    EXPECT_EQ(area.bottom, 20);
    EXPECT_TRUE(PcScreenRowChanged(core, 10));
    EXPECT_FALSE(PcScreenRowChanged(core, 15));
    PcScreenShowArea(core, area, image.data());
    EXPECT_EQ(image[10 * PC_SCREEN_WIDTH + 7], core.colours[4]);
    EXPECT_EQ(PcScreenChangedArea(core).bottom, -1);

    // A colour set to what it is changes nothing; a new one marks the rows
    // that show it, only the low 6 bits of each component counting.
    EXPECT_FALSE(
        PcScreenSetDacEntry(core, 4, core.colours[4].red >> 2, core.colours[4].green >> 2, core.colours[4].blue >> 2));
    EXPECT_FALSE(PcScreenChanged(core));
    EXPECT_TRUE(PcScreenSetDacEntry(core, 4, 0x40 | 63, 0, 0));
    EXPECT_EQ(core.colours[4], (PcColour{255, 0, 0, 255}));
    EXPECT_TRUE(PcScreenRowChanged(core, 10));
    EXPECT_FALSE(PcScreenRowChanged(core, 20));
    PcScreenShown(core);
    EXPECT_FALSE(PcScreenChanged(core));
}

}  // namespace

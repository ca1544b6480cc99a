// A run of the player is a value: a new one is the player at program start
// whatever the runs before it did, a run inside another leaves the outer
// one as it was, and a heap handed from run to run starts empty each time.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <utility>

#include "controls.h"
#include "heap.h"
#include "page_control.h"
#include "player_state.h"
#include "toolkit_state.h"

namespace {

// What every run changes as it plays: the view, play, the steps, the movie's
// name, the toolkit's look and the heap.
void PlaySome() {
    View().ViewX = 123;
    Panel().paused = 0;
    Panel().playDirection = 'R';
    Stepper().motionSteps = 7;
    Stepper().turnsRead = 9;
    Stepper().ships[5].x = 77;
    SetMovieName("other.zat");
    Toolkit().bevelDepth = 1;
    Toolkit().ringHead = 3;
    Dialogs().dialogUnattended = true;
    HeapAllocate(1000);
}

void ExpectAtProgramStart() {
    EXPECT_EQ(View().ViewX, INITIAL_VIEW_X);
    EXPECT_EQ(Panel().paused, 1);
    EXPECT_EQ(Panel().playDirection, 'F');
    EXPECT_EQ(Stepper().motionSteps, DEFAULT_MOTION_STEPS);
    EXPECT_EQ(Stepper().turnsRead, 0);
    EXPECT_EQ(Stepper().ships[5].x, 0);
    EXPECT_EQ(MovieNames().movieFileName, DEFAULT_MOVIE_FILE_NAME);
    EXPECT_EQ(Toolkit().bevelDepth, 2);
    EXPECT_EQ(Toolkit().ringHead, 0);
    EXPECT_FALSE(Dialogs().dialogUnattended);
    EXPECT_EQ(HeapMarkNow(), 0u);
    // The sliders set the stepper's counters of this run, not a run gone.
    EXPECT_EQ(Panel().stepsSlider.target, &Stepper().motionSteps);
    EXPECT_EQ(Panel().turnSlider.target, &Stepper().targetTurn);
    EXPECT_EQ(Panel().stepsSlider.next, &Panel().turnUpButton);
}

TEST(PlayerRunValueTest, EachRunStartsAsTheProgramDoesWhateverTheRunsBeforeItDid) {
    struct Case {
        const char* name;
        bool reuseHeap;
    } cases[] = {{"on a heap of its own", false}, {"on the heap the run before left", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Heap left;
        {
            PlayerRun first;
            PlaySome();
            if (c.reuseHeap) left = std::move(first.heap);
        }
        std::optional<PlayerRun> second;
        if (c.reuseHeap) {
            const unsigned char* arena = left.arena.get();
            second.emplace(std::move(left));
            EXPECT_EQ(second->heap.arena.get(), arena) << "the arena is kept";
        } else {
            second.emplace();
        }
        ExpectAtProgramStart();
    }
}

TEST(PlayerRunValueTest, ARunInsideAnotherLeavesTheOuterRunAsItWas) {
    PlayerRun outer;
    PlaySome();
    const HeapMark outerMark = HeapMarkNow();
    {
        PlayerRun inner;
        ExpectAtProgramStart();
        PlaySome();
    }
    EXPECT_EQ(&Stepper(), &outer.stepper);
    EXPECT_EQ(&Toolkit(), &outer.toolkit);
    EXPECT_EQ(View().ViewX, 123);
    EXPECT_EQ(Toolkit().ringHead, 3);
    EXPECT_EQ(HeapMarkNow(), outerMark);
    HeapAllocate(16);  // from the outer run's own arena
    EXPECT_GT(HeapMarkNow(), outerMark);
}

TEST(PlayerRunValueTest, AHeapMovedOutBeforeGetsAFreshArena) {
    Heap moved = MakeHeap();
    Heap taken = std::move(moved);
    PlayerRun run(std::move(moved));  // the heap moved from, as a run that stopped half-way leaves it
    ASSERT_NE(run.heap.arena, nullptr);
    EXPECT_NE(HeapAllocate(16), nullptr);
}

// The page asks for a link's picture before the player has started: the
// request waits for the run that starts next, and goes with the run that
// was to carry it out.
TEST(PlayerRunPageTest, ARequestMadeBeforeAnyRunWaitsForTheNextRunAndGoesWithIt) {
    ASSERT_EQ(playerRunInUse, nullptr);
    RequestPageJumpStep(3, 4);
    EXPECT_TRUE(PageRequestWaits());
    {
        PlayerRun run;
        EXPECT_TRUE(PageRequestWaits());
    }
    EXPECT_FALSE(PageRequestWaits());
}

}  // namespace

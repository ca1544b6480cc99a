#include "heap.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "test_support.h"

namespace {
class HeapTest : public ::testing::Test {
protected:
    void SetUp() override { start = HeapMarkNow(); }
    void TearDown() override { HeapRelease(start); }
    HeapMark start = 0;
};

TEST_F(HeapTest, BlocksAreAlignedAndDoNotOverlap) {
    auto* a = static_cast<unsigned char*>(HeapAllocate(3));
    auto* b = static_cast<unsigned char*>(HeapAllocate(100));
    auto* c = static_cast<unsigned char*>(HeapAllocate(1));
    for (auto* p : {a, b, c}) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
    // Only a lower bound, as rounding up for alignment may leave a gap after the 3 bytes.
    EXPECT_GE(b, a + 3);
    EXPECT_GE(c, b + 100);
}

TEST_F(HeapTest, ReleaseGivesBackEverythingSinceTheMark) {
    HeapAllocate(1000);
    HeapMark mark = HeapMarkNow();
    std::size_t freeAtMark = HeapBytesFree();
    void* first = HeapAllocate(5000);
    HeapAllocate(70000);
    HeapRelease(mark);
    EXPECT_EQ(HeapBytesFree(), freeAtMark);
    EXPECT_EQ(HeapAllocate(5000), first);  // the same memory again
    std::size_t freeNow = HeapBytesFree();
    HeapRelease(HeapMarkNow() + 4096);  // a mark above the top changes nothing
    EXPECT_EQ(HeapBytesFree(), freeNow);
}

TEST_F(HeapTest, ExhaustionIsRunTimeError203) {
    HeapAllocate(HeapBytesFree());  // the last byte can be had
    EXPECT_EQ(HeapBytesFree(), 0u);
    RunResult run = RunCapturingExit([] { HeapAllocate(1); });
    EXPECT_EQ(run.exitCode, 203);
    EXPECT_EQ(run.output, "Runtime error 203 at heap allocation.\r\n");
    // Empties the heap first, so that the next request fails by its size alone.
    HeapRelease(start);
    RunResult huge = RunCapturingExit([] { HeapAllocate(HEAP_ARENA_BYTES + 1); });
    EXPECT_EQ(huge.exitCode, 203);
}
}  // namespace

namespace {
// A heap made for one run of a player: its blocks come from its own arena,
// the process's heap stays where it was, and the heap in use before comes
// back when the run puts it back.
TEST_F(HeapTest, AHeapOfItsOwnTakesNothingFromTheProcesssHeap) {
    HeapAllocate(100);
    const std::size_t processFree = HeapBytesFree();
    Heap own = MakeHeap();
    Heap* before = UseHeap(&own);
    EXPECT_EQ(before, nullptr);
    EXPECT_EQ(HeapBytesFree(), HEAP_ARENA_BYTES);
    auto* block = static_cast<unsigned char*>(HeapAllocate(HEAP_ARENA_BYTES));  // all of it
    EXPECT_EQ(block, own.arena.get());
    EXPECT_EQ(own.top, HEAP_ARENA_BYTES);
    RunResult full = RunCapturingExit([] { HeapAllocate(1); });
    EXPECT_EQ(full.exitCode, 203);
    EXPECT_EQ(UseHeap(before), &own);
    EXPECT_EQ(HeapBytesFree(), processFree);
}
}  // namespace

/*
 * Hands out memory by moving one offset up a static arena; release moves it back down, so
 * everything allocated after the mark goes at once.
 */
#include "heap.h"

#include <cstddef>

#include "program_exit.h"

namespace {
alignas(std::max_align_t) unsigned char arena[HEAP_ARENA_BYTES];
std::size_t top = 0;  // offset of the first free byte

constexpr std::size_t ALIGNMENT = alignof(std::max_align_t);
}  // namespace

void* HeapAllocate(std::size_t bytes) {
    std::size_t start = (top + ALIGNMENT - 1) / ALIGNMENT * ALIGNMENT;
    // Compared by subtraction because start + bytes could wrap around for a huge request.
    if (start > HEAP_ARENA_BYTES || bytes > HEAP_ARENA_BYTES - start) {
        RuntimeError(RUNTIME_OUT_OF_MEMORY, "heap allocation");
    }
    top = start + bytes;
    return arena + start;
}

HeapMark HeapMarkNow() {
    return top;
}

void HeapRelease(HeapMark mark) {
    if (mark < top) top = mark;
}

std::size_t HeapBytesFree() {
    return HEAP_ARENA_BYTES - top;
}

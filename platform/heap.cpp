#include "heap.h"

#include <cstddef>
#include <memory>

#include "program_exit.h"

namespace {
constexpr std::size_t ALIGNMENT = alignof(std::max_align_t);
static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= ALIGNMENT, "an arena from new must be aligned for any object");

// The process's own arena is static, as the DOS program's was: the player
// that runs once a process never asks for it.
alignas(std::max_align_t) unsigned char processArena[HEAP_ARENA_BYTES];
std::size_t processTop = 0;

unsigned char* arena = processArena;
std::size_t* top = &processTop;
Heap* inUse = nullptr;
}  // namespace

Heap MakeHeap() {
    // Left uncleared (not make_unique's zeroes): pages that no block reaches
    // are never touched.
    return Heap{std::unique_ptr<unsigned char[]>(new unsigned char[HEAP_ARENA_BYTES]), 0};
}

Heap* UseHeap(Heap* heap) {
    Heap* before = inUse;
    inUse = heap;
    arena = heap != nullptr ? heap->arena.get() : processArena;
    top = heap != nullptr ? &heap->top : &processTop;
    return before;
}

void* HeapAllocate(std::size_t bytes) {
    std::size_t start = (*top + ALIGNMENT - 1) / ALIGNMENT * ALIGNMENT;
    if (start > HEAP_ARENA_BYTES || bytes > HEAP_ARENA_BYTES - start) {
        RuntimeError(RUNTIME_OUT_OF_MEMORY, "heap allocation");
    }
    *top = start + bytes;
    return arena + start;
}

HeapMark HeapMarkNow() {
    return *top;
}

void HeapRelease(HeapMark mark) {
    if (mark < *top) *top = mark;
}

std::size_t HeapBytesFree() {
    return HEAP_ARENA_BYTES - *top;
}

// The program's heap as DOS programs had it: allocation from one arena, and
// release of everything allocated since a mark. Exhaustion ends the program
// with run-time error 203. Blocks are aligned for any object and are not
// cleared.
//
// Allocation takes from the heap in use: the process's own, or one that a
// program made for a single run of the player (zattool's, one a movie), so
// that what a run took goes back whole with its heap.
#pragma once

#include <cstddef>
#include <memory>

using HeapMark = std::size_t;

// The arena: a fixed block, about what a DOS program had left for its heap.
constexpr std::size_t HEAP_ARENA_BYTES = 1024 * 1024;

// A heap of its own: its arena (untouched memory until blocks are taken
// from it) and the offset of its first free byte.
struct Heap {
    std::unique_ptr<unsigned char[]> arena;
    std::size_t top = 0;
};
Heap MakeHeap();

// Allocation takes from the heap given from now on (nullptr: the process's
// own); the heap in use before is returned. The heap must stay until
// another is put in use.
Heap* UseHeap(Heap* heap);

void* HeapAllocate(std::size_t bytes);
HeapMark HeapMarkNow();
void HeapRelease(HeapMark mark);  // a mark above the current top changes nothing
std::size_t HeapBytesFree();

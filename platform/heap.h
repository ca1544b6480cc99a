// The program's heap as DOS programs had it: allocation from one arena, and
// release of everything allocated since a mark. Exhaustion ends the program
// with run-time error 203. Blocks are aligned for any object and are not
// cleared.
#pragma once

#include <cstddef>

using HeapMark = std::size_t;

// The arena: a fixed block, about what a DOS program had left for its heap.
constexpr std::size_t HEAP_ARENA_BYTES = 1024 * 1024;

void* HeapAllocate(std::size_t bytes);
HeapMark HeapMarkNow();
void HeapRelease(HeapMark mark);  // a mark above the current top changes nothing
std::size_t HeapBytesFree();

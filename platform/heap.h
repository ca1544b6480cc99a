// The program's heap as DOS programs had it: allocation from one arena, and
// release of everything allocated since a mark. Exhaustion ends the program
// with run-time error 203.
#pragma once

#include <cstddef>

using HeapMark = std::size_t;

void* HeapAllocate(std::size_t bytes);
HeapMark HeapMarkNow();
void HeapRelease(HeapMark mark);

// All of the player's program-wide state at once.
#pragma once

#include "heap.h"

// One run of the player in a process that runs it many times (zattool's
// pictures, one movie each; the tests, one a test): from its making on, the player and the toolkit
// are as at program start and take their heap memory from the run's own
// heap; when it goes, the movie is closed, the toolkit stopped, and the
// heap, with all that the player took from it, goes back whole.
struct PlayerRun {
    PlayerRun();
    ~PlayerRun();
    PlayerRun(const PlayerRun&) = delete;
    PlayerRun& operator=(const PlayerRun&) = delete;

    Heap heap;
    Heap* heapBefore = nullptr;  // in use again once the run goes
};

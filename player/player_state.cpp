#include "player_state.h"

#include <utility>

#include "dos_file.h"
#include "page_control.h"
#include "program_exit.h"
#include "toolkit_start.h"

PlayerRun* playerRunInUse = nullptr;

namespace {
// A heap with nothing taken from it; one moved out before (by a program
// whose run stopped half-way) gets an arena anew.
Heap Emptied(Heap heap) {
    if (heap.arena == nullptr) heap = MakeHeap();
    heap.top = 0;
    return heap;
}
}  // namespace

PlayerRun::PlayerRun() : PlayerRun(MakeHeap()) {}

PlayerRun::PlayerRun(Heap reused)
    : heap(Emptied(std::move(reused))),
      runBefore(playerRunInUse),
      toolkitBefore(UseToolkit(&toolkit)),
      heapBefore(UseHeap(&heap)) {
    playerRunInUse = this;
    AimPanel(panel, stepper);
}

// A run that goes cannot stop on a failed close of the movie it only read:
// the file is let go all the same.
PlayerRun::~PlayerRun() {
    if (toolkit.toolkitStarted) ToolkitStop();
    DosTryClose(stepper.movieFile);
    SetRuntimeErrorCleanup(nullptr);
    DropPageRequests();
    UseHeap(heapBefore);
    UseToolkit(toolkitBefore);
    playerRunInUse = runBefore;
}

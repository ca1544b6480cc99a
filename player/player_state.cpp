#include "player_state.h"

#include "dos_file.h"
#include "program_exit.h"
#include "toolkit_start.h"

PlayerRun* playerRunInUse = nullptr;

PlayerRun::PlayerRun()
    : heap(MakeHeap()), runBefore(playerRunInUse), toolkitBefore(UseToolkit(&toolkit)), heapBefore(UseHeap(&heap)) {
    playerRunInUse = this;
    AimPanel(panel, stepper);
}

// A run that goes cannot stop on a failed close of the movie it only read:
// the file is let go all the same.
PlayerRun::~PlayerRun() {
    if (toolkit.toolkitStarted) ToolkitStop();
    DosTryClose(stepper.movieFile);
    SetRuntimeErrorCleanup(nullptr);
    UseHeap(heapBefore);
    UseToolkit(toolkitBefore);
    playerRunInUse = runBefore;
}

#include "player_state.h"

#include "control_panel.h"
#include "dos_file.h"
#include "map_view.h"
#include "page_control.h"
#include "player_start.h"
#include "program_exit.h"
#include "start_dialog.h"
#include "toolkit_start.h"
#include "turn_stepper.h"

namespace {
// Every player variable back at its value at program start, the movie file
// closed when it is open. A run that goes cannot stop on a failed close
// of the movie it only read: the file is let go all the same.
void ResetPlayerState() {
    DosTryClose(movieFile);
    movieFile.name.clear();
    SetRuntimeErrorCleanup(nullptr);
    ResetTurnStepper();
    ResetMapView();
    ResetControlPanel();
    ResetPlayerStart();
    ResetPageControl();
    SetStartDialogUnattended(false);
}
}  // namespace

PlayerRun::PlayerRun() : heap(MakeHeap()) {
    ResetToolkit();
    ResetPlayerState();
    heapBefore = UseHeap(&heap);
}

PlayerRun::~PlayerRun() {
    ResetToolkit();
    ResetPlayerState();
    UseHeap(heapBefore);
}

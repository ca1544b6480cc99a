// All of the player's state at once: the run's records, one a module.
#pragma once

#include "control_panel.h"
#include "heap.h"
#include "map_view.h"
#include "movie_name.h"
#include "page_control.h"
#include "player_start.h"
#include "start_dialog.h"
#include "toolkit_state.h"
#include "turn_stepper.h"

// One run of the player, as a program makes it for each movie it plays
// (zatplay once; zattool's pictures, one a movie; the tests, one a test).
// From its making on, the player and the toolkit work on its records,
// fresh as at program start, and take their heap memory from its own heap;
// when it goes, the movie is closed, the toolkit stopped, and the records
// and the heap, with all that the player took from it, go back whole. The
// run, the toolkit and the heap in use before are in use again then.
struct PlayerRun {
    PlayerRun();
    // On a heap that an earlier run left, emptied: a program that makes run
    // after run (the fuzz target, one an input) keeps one arena for all of
    // them by moving the heap out of each run as it ends, when nothing is
    // taken from the heap any more, instead of paying for fresh pages.
    explicit PlayerRun(Heap reused);
    ~PlayerRun();
    PlayerRun(const PlayerRun&) = delete;
    PlayerRun& operator=(const PlayerRun&) = delete;

    Heap heap;
    ToolkitState toolkit;
    TurnStepperState stepper;
    MapViewState view;
    ControlPanelState panel;
    MovieNameState names;
    PlayerStartState startup;
    StartDialogState dialogs;
    PageControlState page;

    PlayerRun* runBefore = nullptr;
    ToolkitState* toolkitBefore = nullptr;
    Heap* heapBefore = nullptr;
};

// The run in use: the player's code reaches its records through these.
extern PlayerRun* playerRunInUse;
inline TurnStepperState& Stepper() {
    return playerRunInUse->stepper;
}
inline MapViewState& View() {
    return playerRunInUse->view;
}
inline ControlPanelState& Panel() {
    return playerRunInUse->panel;
}
inline MovieNameState& MovieNames() {
    return playerRunInUse->names;
}
inline PlayerStartState& Startup() {
    return playerRunInUse->startup;
}
inline StartDialogState& Dialogs() {
    return playerRunInUse->dialogs;
}
inline PageControlState& Page() {
    return playerRunInUse->page;
}

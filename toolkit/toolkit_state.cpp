/*
 * Keeps the pointer Toolkit() dereferences, null until UseToolkit sets it.
 */
#include "toolkit_state.h"

ToolkitState* toolkitInUse = nullptr;

ToolkitState* UseToolkit(ToolkitState* state) {
    ToolkitState* before = toolkitInUse;
    toolkitInUse = state;
    return before;
}

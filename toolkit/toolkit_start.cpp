// Bringing the toolkit up and down.
#include "toolkit_start.h"

#include <algorithm>
#include <iterator>

#include "console.h"
#include "controls.h"
#include "event_loop.h"
#include "fonts.h"
#include "heap.h"
#include "input.h"
#include "program_exit.h"
#include "screen.h"
#include "toolkit_state.h"

namespace {
// The back buffer is taken from the heap as the three blocks the program has
// always taken; the middle one holds the picture, the other two are never
// used. None of them is ever freed.
constexpr std::size_t BACK_BUFFER_LEAD_BYTES = 16;
constexpr std::size_t BACK_BUFFER_BYTES = 65500;
constexpr std::size_t BACK_BUFFER_TRAIL_BYTES = 48;
static_assert(BACK_BUFFER_BYTES >= SCREEN_BYTES);

std::uint8_t* TakeBackBuffer() {
    HeapAllocate(BACK_BUFFER_LEAD_BYTES);
    auto* picture = static_cast<std::uint8_t*>(HeapAllocate(BACK_BUFFER_BYTES));
    HeapAllocate(BACK_BUFFER_TRAIL_BYTES);
    return picture;
}
}  // namespace

void ToolkitStart(std::uint16_t idle, std::uint16_t poll, bool backBuffer, bool showPointer) {
    if (MouseReset() == 0) {
        ConsoleWriteLine("Mouse not installed");
        ExitProgram(EXIT_HALT);
    }
    Toolkit().useBackBuffer = backBuffer;
    InstallMouseHandler(MouseHandler, POINTER_EVENT_MASK);
    SetGraphicsMode();
    Toolkit().toolkitStarted = 1;
    Toolkit().idleTicks = idle;
    Toolkit().pollTicks = poll;
    // Without a back buffer the primitives draw on the screen, also after an
    // earlier start with one (whose buffer nothing would present any more).
    Toolkit().drawSurface = backBuffer ? TakeBackBuffer() : Toolkit().screenSurface;
    ClearSurface(0);
    DrawControlList(Toolkit().activeList);
    if (showPointer) MouseShow();
}

void ToolkitStop() {
    SetTextMode();
    RestoreMouseHandler();
    Toolkit().toolkitStarted = 0;
}

// The toolkit's one modal input loop.
#pragma once

#include <cstdint>

#include "controls.h"

// A mouse button held on a button or toggle without CF_CLICK acts once at
// once, and again at every look only from REPEAT_DELAY_TICKS on (0.38 to
// 0.44 s), like a key's repeat: a quick click acts once, however fast the
// machine passes. Sliders and areas follow a held button at every look.
constexpr std::uint16_t REPEAT_DELAY_TICKS = 8;

// The loop's state is the toolkit's (toolkit_state.h): the buttons held and
// since when; the mouse wheel's notches that the driver reported and the
// loop has not yet handed out, each look handing out one (positive: towards
// the user); and what came with the code that the last call returned: the
// wheel's notch (-1 a notch away from the user, 1 towards the user, 0 none),
// and whether the code is the call's idle default rather than something
// typed or hit.

// What a look of the loop leaves of its timing, for a host that runs a pass
// of a program without its loop (zattool's turns skipped undrawn): the look
// at the mouse and keyboard that found nothing, and the idle default taken.
void NoteLoopLookedNow();
void NoteLoopIdleNow();

// Returns the next key code, never 0.
std::uint8_t RunEventLoop(std::uint8_t defaultKey, ControlList list);

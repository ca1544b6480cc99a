// The toolkit's one modal input loop.
#pragma once

#include <cstdint>

#include "controls.h"

extern std::uint16_t idleTicks;
extern std::uint16_t pollTicks;
extern std::uint16_t lastIdleTick;
extern std::uint16_t lastPollTick;

// Returns the next key code, never 0.
std::uint8_t RunEventLoop(std::uint8_t defaultKey, ControlList list);

// Bringing the toolkit up (mouse check, handler, mode 13h, intervals, back
// buffer) and down (text mode, the previous handler back).
#pragma once

#include <cstdint>

// Ends the program with "Mouse not installed" and EXIT_HALT (99) when there is
// no mouse driver (on this system: when no display can be had).
void ToolkitStart(std::uint16_t idleTicks, std::uint16_t pollTicks, bool backBuffer, bool showPointer);
void ToolkitStop();

// Bringing the toolkit up (mouse check, handler, mode 13h, intervals, back
// buffer) and down (text mode, the previous handler back).
#pragma once

#include <cstdint>

extern std::uint8_t toolkitStarted;

// Ends the program with "Mouse not installed" and EXIT_HALT (99) when there is
// no mouse driver (on this system: when no display can be had).
void ToolkitStart(std::uint16_t idleTicks, std::uint16_t pollTicks, bool backBuffer, bool showPointer);
void ToolkitStop();

// Stops the toolkit when it is started and puts every setting of it back to
// its value at program start, so that one process can run a program on it
// many times (zattool's player, one a movie). The surfaces are forgotten:
// a back buffer lay in a heap that is given back.
void ResetToolkit();

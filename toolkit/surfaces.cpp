// The screen's program-wide state: which surface is visible, which one the
// primitives write, and whether a back buffer is in use.
#include "screen.h"

std::uint8_t* screenSurface = nullptr;
std::uint8_t* drawSurface = nullptr;
bool useBackBuffer = false;

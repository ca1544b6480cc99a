// The controls' look and the toolkit's control state, one set for the program.
#include "controls.h"

std::uint8_t controlColours[4] = {7, 8, 1, 14};
std::uint16_t bevelDepth = 2;
std::uint16_t sliderThickness = 4;
Control* currentControl = nullptr;
ControlList activeList = nullptr;

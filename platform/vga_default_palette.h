// The palette that setting mode 13h loads into the DAC, the same in every
// backend: the 16 EGA colours in entries 0-15, a grey ramp in 16-31, three
// intensities of a 24-hue wheel at three saturations each in 32-247, and
// black in 248-255, in the layout of the VGA BIOS's default palette.
#pragma once

#include <cstdint>

#include "pc_machine.h"  // the DAC's width and VgaComponentTo8Bits

constexpr int VGA_PALETTE_ENTRIES = 256;

// Fills 256 x (red, green, blue), 6-bit components.
void VgaDefaultPalette(std::uint8_t (&palette)[VGA_PALETTE_ENTRIES * 3]);

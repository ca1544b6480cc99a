// The palette that setting mode 13h loads into the DAC, the same in every
// backend: the 16 EGA colours in entries 0-15, a grey ramp in 16-31, three
// intensities of a 24-hue wheel at three saturations each in 32-247, and
// black in 248-255, in the layout of the VGA BIOS's default palette.
#pragma once

#include <cstdint>

constexpr int VGA_PALETTE_ENTRIES = 256;

// Fills 256 x (red, green, blue), 6-bit components.
void VgaDefaultPalette(std::uint8_t (&palette)[VGA_PALETTE_ENTRIES * 3]);

// A 6-bit DAC component as the 8-bit value a true-colour picture shows it
// with (0 stays 0, 63 becomes 255).
constexpr std::uint8_t VgaComponentTo8Bits(std::uint8_t value) {
    return static_cast<std::uint8_t>((value * 255 + 31) / 63);
}

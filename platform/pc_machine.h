// The PC that the programs were written for, as the code above the platform
// sees it: the screen of mode 13h and the shape a monitor gave it, the width
// of the VGA DAC's colour components, and the BIOS's key word with the
// character codes of the keys that programs wait for. The backends, the
// toolkit, the player and zattool's pictures take these facts from here; the
// page's script and style name them once each, and a test compares those
// with these.
#pragma once

#include <cstdint>

// ---- The screen: mode 13h, one byte (a palette index) a pixel, row by row.

constexpr int PC_SCREEN_WIDTH = 320;
constexpr int PC_SCREEN_HEIGHT = 200;
constexpr int PC_SCREEN_BYTES = PC_SCREEN_WIDTH * PC_SCREEN_HEIGHT;

// A monitor drew the 200 rows over the height of a 4:3 tube, so a picture
// shown as it looked then is 320 x 240: a pixel 1 wide by 1.2 tall.
constexpr int PC_SHOWN_HEIGHT = PC_SCREEN_WIDTH * 3 / 4;

// ---- The DAC: 6 bits a colour component.

constexpr int DAC_COMPONENT_BITS = 6;
constexpr std::uint8_t DAC_COMPONENT_MAX = (1 << DAC_COMPONENT_BITS) - 1;
// The bits of a component that the DAC keeps of what a program writes.
constexpr std::uint8_t DAC_COMPONENT_MASK = DAC_COMPONENT_MAX;

constexpr std::uint8_t DacComponent(std::uint8_t written) {
    return static_cast<std::uint8_t>(written & DAC_COMPONENT_MASK);
}

// A DAC component as the 8-bit value a true-colour picture shows it with (0
// stays 0, the brightest becomes 255, rounded to the nearest).
constexpr std::uint8_t VgaComponentTo8Bits(std::uint8_t value) {
    return static_cast<std::uint8_t>((value * 255 + DAC_COMPONENT_MAX / 2) / DAC_COMPONENT_MAX);
}

// ---- The keyboard: the BIOS's key word holds the scan code in its high
// byte and the character code in its low byte (0 for an extended key).

constexpr std::uint16_t PcKeyWord(std::uint8_t scanCode, std::uint8_t character) {
    return static_cast<std::uint16_t>(scanCode << 8 | character);
}

constexpr std::uint8_t KeyWordScanCode(std::uint16_t word) {
    return static_cast<std::uint8_t>(word >> 8);
}

constexpr std::uint8_t KeyWordCharacter(std::uint16_t word) {
    return static_cast<std::uint8_t>(word & 0xFF);
}

// The character codes of the control keys: what the BIOS gives in a key
// word's low byte for them.
constexpr std::uint8_t KEY_EXTENDED = 0;  // an extended key: its scan code tells it
constexpr std::uint8_t KEY_BACKSPACE = 8;
constexpr std::uint8_t KEY_TAB = 9;
constexpr std::uint8_t KEY_ENTER = 13;
constexpr std::uint8_t KEY_ESCAPE = 27;

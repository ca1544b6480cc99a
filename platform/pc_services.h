// Our stand-ins for the PC's BIOS, VGA and mouse-driver services, with the
// shape the toolkit calls them in. Three backends provide them (pc_backend.h):
// a real window (SDL) for zatplay, the browser page for zatplay built with
// emscripten, and a scripted headless screen for the tests. The code above
// this interface is the same for all three.
#pragma once

#include <cstdint>

// BIOS video service 00h: 0x13 for 320 x 200 x 256 graphics, 0x03 for text.
constexpr std::uint8_t VIDEO_MODE_13H = 0x13;
constexpr std::uint8_t VIDEO_MODE_TEXT = 0x03;
void BiosSetVideoMode(std::uint8_t mode);

// The 64000 bytes of mode 13h screen memory; what is written here is shown
// on the next refresh, as VGA memory always is.
std::uint8_t* VgaMemory();

// One DAC colour register, 6-bit components (0-63).
void VgaSetDacEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// Returns at the start of the next vertical retrace (70 a second).
void VgaWaitRetrace();

// Mouse driver (interrupt 33h).
std::uint16_t MouseDriverReset();  // function 0: 0 when there is no driver
void MouseDriverShow();            // function 1
void MouseDriverHide();            // function 2
// Function 3: buttons held in the low byte (bit 0 left, bit 1 right, bit 2
// middle); in the high byte, as the wheel mice's drivers gave it, the
// wheel's notches since the last call, a signed byte, positive towards the
// user; x 0..639, y 0..199. Function 0 clears the notches.
std::uint16_t MouseDriverState(std::uint16_t& x, std::uint16_t& y);
// The routine the driver calls for the events of its mask: condition holds the
// event bits (bit 1 left pressed, bit 3 right pressed), then buttons and position.
using MouseDriverHandler = void (*)(std::uint16_t condition, std::uint16_t buttons, std::uint16_t x, std::uint16_t y);
// Function 14h: installs handler and mask, and hands back the previous ones in them.
void MouseDriverSwapHandler(MouseDriverHandler& handler, std::uint16_t& mask);

// BIOS keyboard (interrupt 16h). Function 0 waits for a key and gives the
// scan code in the high byte and the character code in the low byte
// (character 0 for extended keys); function 1 tells whether a key waits.
std::uint16_t BiosReadKey();
bool BiosKeyWaiting();

// BIOS timer tick count (0040:006C): 18.2065 ticks a second.
std::uint32_t BiosTickCount();

// Not a PC service: the title of the window that shows the screen (the
// browser's page title; the headless backend keeps it for the tests).
void PlatformSetWindowTitle(const char* title);

// Mouse and keyboard: the mouse handler with its ten-slot ring of presses,
// pointer show and hide, the mouse state, and keys (extended keys as 0, then
// the PC keyboard scan code).
#pragma once

#include <cstdint>

struct MouseEvent {
    std::uint16_t buttons;  // bit 0 left, bit 1 right, bit 2 middle
    std::uint16_t x;        // the driver's 0..639
    std::uint16_t y;        // 0..199
};

constexpr int EVENT_RING_SLOTS = 10;
constexpr std::uint16_t POINTER_EVENT_MASK = 0x000A;  // left and right presses

std::uint16_t MouseReset();
void MouseShow();
void MouseHide();
// Function 3's word, as wheel mice's drivers give it: the buttons held in
// the low byte, the wheel's notches since the last call in the high byte
// (signed, positive towards the user).
std::uint16_t MouseState(std::uint16_t& x, std::uint16_t& y);
constexpr std::uint16_t MOUSE_BUTTONS = 0x0007;  // left, right, middle
inline std::uint16_t MouseStateButtons(std::uint16_t state) {
    return static_cast<std::uint16_t>(state & MOUSE_BUTTONS);
}
inline std::int8_t MouseStateWheel(std::uint16_t state) {
    return static_cast<std::int8_t>(state >> 8);
}
// The handler the driver calls on a press; condition is the driver's event bits.
void MouseHandler(std::uint16_t condition, std::uint16_t buttons, std::uint16_t x, std::uint16_t y);
using MouseHandlerRoutine = void (*)(std::uint16_t condition, std::uint16_t buttons, std::uint16_t x, std::uint16_t y);
void InstallMouseHandler(MouseHandlerRoutine handler, std::uint16_t eventMask);
void RestoreMouseHandler();
bool NextMouseEvent(std::uint16_t& buttons, std::uint16_t& x, std::uint16_t& y);
std::uint8_t ReadKey();
bool KeyPressed();

// The mouse driver's own bookkeeping, the same whichever backend moves the
// pointer: the position in driver units, the buttons held, the wheel's
// notches, the show counter, and the handler that presses and releases are
// reported to.
#pragma once

#include <cstdint>
#include <utility>

#include "pc_services.h"

struct MouseDriverModel {
    std::uint16_t x = 0;  // 0..638: two driver units a picture column
    std::uint16_t y = 0;
    std::uint16_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
    std::int8_t wheel = 0;      // notches since the last report, positive towards the user
    int pointerCounter = -1;    // the pointer shows at 0; reset hides it
    std::uint16_t lastReportedX = 0;
    std::uint16_t lastReportedY = 0;
    std::uint16_t lastReportedButtons = 0;
    MouseDriverHandler handler = nullptr;
    std::uint16_t handlerMask = 0;
};

// Show never raises the counter above 0; hides nest below it.
inline void DriverModelShow(MouseDriverModel& mouse) {
    if (mouse.pointerCounter < 0) ++mouse.pointerCounter;
}

inline void DriverModelHide(MouseDriverModel& mouse) {
    --mouse.pointerCounter;
}

// A press or release of button 0 (left), 1 (right) or 2 (middle) at the
// current position. The driver's event bits: 2/4 left, 8/16 right, 32/64
// middle (press/release); the handler hears of the event when its mask has
// that bit, with the buttons as they are after it.
inline void DriverModelButton(MouseDriverModel& mouse, int button, bool pressed) {
    auto buttonBit = static_cast<std::uint16_t>(1u << button);
    auto condition = static_cast<std::uint16_t>((pressed ? 2u : 4u) << (2 * button));
    if (pressed) {
        mouse.buttons |= buttonBit;
    } else {
        mouse.buttons &= static_cast<std::uint16_t>(~buttonBit);
    }
    if (mouse.handler != nullptr && (mouse.handlerMask & condition) != 0) {
        mouse.handler(condition, mouse.buttons, mouse.x, mouse.y);
    }
}

// The wheel turned by some notches (positive towards the user), counted as
// the wheel mice's DOS drivers count them: a signed byte that stops at its
// ends until function 3 reads it.
inline void DriverModelWheel(MouseDriverModel& mouse, int notches) {
    int counted = mouse.wheel + notches;
    if (counted > 127) counted = 127;
    if (counted < -128) counted = -128;
    mouse.wheel = static_cast<std::int8_t>(counted);
}

// Function 0 forgets the wheel's notches.
inline void DriverModelReset(MouseDriverModel& mouse) {
    mouse.pointerCounter = -1;
    mouse.wheel = 0;
}

// Function 3, as wheel mice's drivers extended it: the buttons in the low
// byte and the wheel's notches since the last call in the high byte (which
// clears them), and the position; changed tells whether anything differs
// from the previous report (any notch does).
inline std::uint16_t DriverModelReport(MouseDriverModel& mouse, std::uint16_t& x, std::uint16_t& y, bool& changed) {
    changed = mouse.buttons != mouse.lastReportedButtons || mouse.x != mouse.lastReportedX ||
              mouse.y != mouse.lastReportedY || mouse.wheel != 0;
    mouse.lastReportedButtons = mouse.buttons;
    mouse.lastReportedX = mouse.x;
    mouse.lastReportedY = mouse.y;
    x = mouse.x;
    y = mouse.y;
    const auto wheel = static_cast<std::uint8_t>(mouse.wheel);
    mouse.wheel = 0;
    return static_cast<std::uint16_t>(wheel << 8 | (mouse.buttons & 0x00FF));
}

// Function 14h: the new handler and mask in, the previous ones out.
inline void DriverModelSwapHandler(MouseDriverModel& mouse, MouseDriverHandler& handler, std::uint16_t& mask) {
    std::swap(handler, mouse.handler);
    std::swap(mask, mouse.handlerMask);
}

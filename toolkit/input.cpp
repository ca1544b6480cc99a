// The mouse handler with its ring of presses, pointer show and hide, the
// mouse state and the keyboard.
//
// The driver calls MouseHandler between any two steps of the program, and
// the event loop alone takes from the ring. On this system every backend
// calls the handler synchronously from inside a service call, on the
// program's one thread, so a put and a take are each one indivisible step
// and the ring needs no lock.
#include "input.h"

#include "pc_services.h"
#include "screen.h"

std::uint16_t ringHead = 0;
std::uint16_t ringTail = 0;
std::uint8_t pendingScanCode = 0;

namespace {
std::uint16_t ringButtons[EVENT_RING_SLOTS];
std::uint16_t ringX[EVENT_RING_SLOTS];
std::uint16_t ringY[EVENT_RING_SLOTS];

MouseDriverHandler previousHandler = nullptr;
std::uint16_t previousMask = 0;

std::uint16_t NextSlot(std::uint16_t slot) {
    return slot >= EVENT_RING_SLOTS - 1 ? 0 : static_cast<std::uint16_t>(slot + 1);
}
}  // namespace

std::uint16_t MouseReset() {
    return MouseDriverReset();
}

void MouseShow() {
    Present();  // where the back buffer's picture reaches the screen: the pointer comes back over it
    MouseDriverShow();
}

void MouseHide() {
    MouseDriverHide();
}

std::uint16_t MouseState(std::uint16_t& x, std::uint16_t& y) {
    return MouseDriverState(x, y);
}

void MouseHandler(std::uint16_t /*condition*/, std::uint16_t buttons, std::uint16_t x, std::uint16_t y) {
    const std::uint16_t slot = NextSlot(ringHead);
    if (slot == ringTail) {
        // Full: the oldest waiting press makes room; the newest is kept.
        std::uint16_t lostButtons, lostX, lostY;
        NextMouseEvent(lostButtons, lostX, lostY);
    }
    ringHead = slot;
    ringButtons[slot] = buttons;
    ringX[slot] = x;
    ringY[slot] = y;
}

void InstallMouseHandler(MouseHandlerRoutine handler, std::uint16_t eventMask) {
    previousHandler = handler;
    previousMask = eventMask;
    MouseDriverSwapHandler(previousHandler, previousMask);
}

void RestoreMouseHandler() {
    MouseDriverHandler handler = previousHandler;
    std::uint16_t mask = previousMask;
    MouseDriverSwapHandler(handler, mask);
}

bool NextMouseEvent(std::uint16_t& buttons, std::uint16_t& x, std::uint16_t& y) {
    if (ringHead == ringTail) return false;
    ringTail = NextSlot(ringTail);
    buttons = ringButtons[ringTail];
    x = ringX[ringTail];
    y = ringY[ringTail];
    return true;
}

std::uint8_t ReadKey() {
    if (pendingScanCode != 0) {
        const std::uint8_t scanCode = pendingScanCode;
        pendingScanCode = 0;
        return scanCode;
    }
    const std::uint16_t key = BiosReadKey();
    const std::uint8_t character = KeyWordCharacter(key);
    if (character == KEY_EXTENDED) pendingScanCode = KeyWordScanCode(key);
    return character;
}

bool KeyPressed() {
    return pendingScanCode != 0 || BiosKeyWaiting();
}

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
#include "toolkit_state.h"

namespace {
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
    const std::uint16_t slot = NextSlot(Toolkit().ringHead);
    if (slot == Toolkit().ringTail) {
        // Full: the oldest waiting press makes room; the newest is kept.
        std::uint16_t lostButtons, lostX, lostY;
        NextMouseEvent(lostButtons, lostX, lostY);
    }
    Toolkit().ringHead = slot;
    Toolkit().ringButtons[slot] = buttons;
    Toolkit().ringX[slot] = x;
    Toolkit().ringY[slot] = y;
}

void InstallMouseHandler(MouseHandlerRoutine handler, std::uint16_t eventMask) {
    Toolkit().previousHandler = handler;
    Toolkit().previousMask = eventMask;
    MouseDriverSwapHandler(Toolkit().previousHandler, Toolkit().previousMask);
}

void RestoreMouseHandler() {
    MouseDriverHandler handler = Toolkit().previousHandler;
    std::uint16_t mask = Toolkit().previousMask;
    MouseDriverSwapHandler(handler, mask);
}

bool NextMouseEvent(std::uint16_t& buttons, std::uint16_t& x, std::uint16_t& y) {
    if (Toolkit().ringHead == Toolkit().ringTail) return false;
    Toolkit().ringTail = NextSlot(Toolkit().ringTail);
    buttons = Toolkit().ringButtons[Toolkit().ringTail];
    x = Toolkit().ringX[Toolkit().ringTail];
    y = Toolkit().ringY[Toolkit().ringTail];
    return true;
}

std::uint8_t ReadKey() {
    if (Toolkit().pendingScanCode != 0) {
        const std::uint8_t scanCode = Toolkit().pendingScanCode;
        Toolkit().pendingScanCode = 0;
        return scanCode;
    }
    const std::uint16_t key = BiosReadKey();
    const std::uint8_t character = KeyWordCharacter(key);
    if (character == KEY_EXTENDED) Toolkit().pendingScanCode = KeyWordScanCode(key);
    return character;
}

bool KeyPressed() {
    return Toolkit().pendingScanCode != 0 || BiosKeyWaiting();
}

// The scripted headless backend for the tests: a virtual clock (nothing
// really waits), input given as a script of timed events, and the screen
// memory and palette readable at any moment. A program that waits for input
// after the script has run out ends the test with HeadlessScriptExhausted
// instead of hanging.
//
// How it behaves, exactly:
// - Clock: virtual microseconds since UseHeadlessBackend. Only these move it:
//   VgaWaitRetrace, a poll that finds nothing new, BiosReadKey on an empty
//   buffer, and HeadlessAdvance.
// - VgaWaitRetrace moves the clock to the start of the next 70 Hz frame,
//   frame k starting at k * 1000000 / 70 us (rounded down); at a frame's very
//   start it waits for the following one.
// - Polls: MouseDriverState moves the clock on by 1 ms when it reports the
//   same buttons and position as its previous call; BiosKeyWaiting moves it
//   on by 1 ms when no key waits. So spinning loops see time pass.
// - BiosTickCount = floor(now_us * 18.2065 / 1000000), not wrapped (the
//   callers take the low 16 bits).
// - Script events take effect in time order (events of the same time in the
//   order they were given): every service call first applies the events
//   whose time has come, and a call that moves the clock applies each event
//   on the way at its own time (a mouse handler sees the clock of its press).
// - Keys go into a type-ahead buffer like the BIOS's: 15 keys; a key beyond
//   that is dropped (the newest is lost). BiosReadKey with an empty buffer
//   moves the clock to the next key of the script and returns it; when the
//   script holds no key any more it throws HeadlessScriptExhausted.
// - A poll that finds nothing new while no script event is left and the
//   clock is past the last event's time plus the idle limit throws
//   HeadlessScriptExhausted ("the program waited for input after the script
//   ran out").
// - Mouse: positions are picture pixels; the driver reports x = 2 * column
//   (0..638) and y = row. A press or release calls the installed handler at
//   that moment when its mask has the event's bit (1 moved is never raised,
//   2 left pressed, 4 left released, 8 right pressed, 16 right released,
//   32 middle pressed, 64 middle released), with the buttons held after the
//   event (a press includes its own button) and the position. With the
//   toolkit's mask 000Ah only left and right presses call it. Moves change
//   the state only. Wheel notches add up in the driver's signed byte (which
//   stops at -128 and 127) until MouseDriverState reports and clears them;
//   a report with notches counts as news, not as a poll that found nothing.
// - Pointer visibility: the driver's counter, -1 (hidden) after reset;
//   show raises it up to 0 (shown) and no further, hide lowers it.
// - MouseDriverReset returns 0xFFFF (driver present) and sets the counter to
//   -1 and forgets the wheel's notches, or returns 0 and changes nothing
//   after HeadlessSetMousePresent(false).
//   It keeps the handler, the position and the buttons.
// - MouseDriverSwapHandler exchanges handler and mask with the driver's.
// - BiosSetVideoMode records the mode; 13h also clears the screen memory and
//   loads the default VGA palette (vga_default_palette.h). Text mode leaves
//   memory and palette as they are.
// - VgaSetDacEntry stores the low 6 bits of each component.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

struct HeadlessScriptExhausted : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Makes the headless backend the current one and resets it: clock at 0, text
// mode, screen and palette zero, no script, pointer at (0, 0) with no button
// held and hidden, driver present, empty keyboard buffer, no handler, idle
// limit 60000 ms.
void UseHeadlessBackend();

// Whether MouseDriverReset finds a driver (default: yes).
void HeadlessSetMousePresent(bool present);

// Script events, at a virtual time in milliseconds since UseHeadlessBackend.
// Events take effect in time order once the clock reaches them.
void HeadlessKey(std::uint32_t atMs, std::uint8_t character, std::uint8_t scanCode = 0);
void HeadlessExtendedKey(std::uint32_t atMs, std::uint8_t scanCode);  // character 0
// One key per character, 1 ms apart, each with its US keyboard scan code.
void HeadlessType(std::uint32_t atMs, std::string_view text);
void HeadlessMouseMove(std::uint32_t atMs, int column, int row);  // picture pixels 0..319, 0..199 (clamped)
void HeadlessMousePress(std::uint32_t atMs, int button);          // 0 left, 1 right, 2 middle
void HeadlessMouseRelease(std::uint32_t atMs, int button);
// The wheel turned by some notches: positive towards the user (down), negative away (up).
void HeadlessMouseWheel(std::uint32_t atMs, int notches);

// How long (virtual ms) the program may poll without anything left in the
// script before HeadlessScriptExhausted is thrown (default 60000).
void HeadlessSetIdleLimit(std::uint32_t ms);

std::uint32_t HeadlessNowMs();
std::uint64_t HeadlessNowUs();
void HeadlessAdvance(std::uint32_t ms);  // moves the clock on, applying due events
std::uint8_t HeadlessVideoMode();
const std::uint8_t* HeadlessScreen();   // PC_SCREEN_BYTES (pc_machine.h)
const std::uint8_t* HeadlessPalette();  // 256 x (red, green, blue), 6-bit
int HeadlessPointerShown();             // the driver's show counter: 0 shown, below 0 hidden
bool HeadlessHandlerInstalled();        // a handler other than none is in place
int HeadlessKeysBuffered();             // keys in the type-ahead buffer
const char* HeadlessWindowTitle();      // as PlatformSetWindowTitle last set it ("" at first)

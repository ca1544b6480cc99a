// The browser: zatplay's backend for the services of pc_services.h when it
// is built with emscripten. Only web_backend.cpp and its JavaScript glue
// (web_backend.js) talk to the browser.
//
// How it behaves:
// - The picture is the page's <canvas id="screen">, 320 x 200 pixels that
//   the page's style sheet shows at 4:3, nearest-neighbour, letterboxed.
//   Mode 13h shows it (clearing the screen memory and loading the default
//   VGA palette, as the other backends do); text mode hides it.
// - The screen memory is drawn through the 256-entry palette, each 6-bit
//   component widened by VgaComponentTo8Bits (vga_default_palette.h),
//   inside the service calls, at most once per 70 Hz frame and only when
//   the memory or the palette changed.
// - The program's blocking loops stay as they are: VgaWaitRetrace and a
//   poll that finds nothing new (MouseDriverState unchanged, BiosKeyWaiting
//   false, BiosReadKey on an empty buffer) give the browser its turn
//   (ASYNCIFY): the retrace wait until the start of the next 70 Hz frame
//   (frame k at k * 1000000 / 70 us after UseWebBackend), a poll for 2 ms,
//   or, once neither input nor a retrace wait came for a quarter of a
//   second and no button is held, until the BIOS timer's next tick. New
//   input ends a poll's sleep at once. Within 20 ms after a retrace wait
//   (the program animates) a poll does not sleep: the program is back at
//   the retrace wait within the frame. The browser's events are taken in
//   order at the next service call.
// - Keyboard (on the whole page): printable ASCII as typed, Enter 13,
//   Esc 27, Backspace 8, Tab 9, each with its US scan code; arrows, Home,
//   End, PgUp, PgDn, Ins, Del and F1-F12 as character 0 with their PC scan
//   code; a 15-key type-ahead buffer as the BIOS's. Keys the program takes
//   do not reach the browser (no scrolling, no focus moves), except F5, F11
//   and F12, which the browser keeps as well; keys with Ctrl or the Meta
//   key, and Alt with anything but Enter, are the browser's alone.
//   Alt+Enter toggles full screen.
// - Mouse: a press on the picture, and moves and releases anywhere on the
//   page, map back to the picture, clamped to it; the driver reports
//   x = 2 * column, y = row, and presses and releases call the installed
//   handler as in the other backends. The browser's arrow shows over the
//   picture while the driver's counter is 0; the picture has no context
//   menu. The driver is always there.
// - BiosTickCount counts 18.2065 ticks a second from UseWebBackend.
// - The program's end (ExitProgram) removes the backend's event listeners;
//   the page learns the exit code from the runtime.
#pragma once

#include <cstdint>

// Makes the browser backend the current one. The page's title becomes the
// given one, and whatever the program sets later.
void UseWebBackend(const char* windowTitle);

// A character typed by the page around the program (scan code 0), as if
// from the keyboard: how the page wakes the program for its requests.
void WebTypeCharacter(std::uint8_t character);

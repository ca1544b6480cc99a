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
//   whenever the program gives the browser its turn (the browser shows
//   nothing before that): only the rectangle around the pixels that changed
//   since, or all of it after a palette change.
// - The program's blocking loops stay as they are: VgaWaitRetrace and a
//   poll that finds nothing new (MouseDriverState unchanged, BiosKeyWaiting
//   false, BiosReadKey on an empty buffer) give the browser its turn
//   (ASYNCIFY). A retrace wait sleeps until the next 70 Hz frame counted
//   from the retrace it met last, or meets one at once when the program
//   waited for input since and that frame is over. A poll sleeps until
//   input comes or the BIOS timer's next tick, and after a second in which
//   the program did nothing (no input, retrace wait, drawing or colour
//   change) and with no button held, until input comes, or a second at
//   most. Polls right after a retrace wait (the program animates) do not
//   sleep. New input ends a sleep at once; the browser's events are taken
//   in order at the next service call.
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
//   picture while the driver's counter is 0 when the browser has its turn;
//   the picture has no context menu. The driver is always there.
// - The wheel over the picture moves the pointer there and turns the
//   driver's wheel: a notch for every 100 pixels, 3 lines or page of the
//   browser's vertical delta (a touchpad's small deltas add up), positive
//   towards the user; the page does not scroll for it. With Ctrl it is the
//   browser's (page zoom).
// - Touch on the picture: one finger is the left button, pressed where it
//   touches (60 ms later, in case a second finger comes), moving the
//   pointer as it moves, released where it leaves, so that sliders drag and
//   held buttons repeat. Two fingers pinch: a notch of the wheel, at the
//   point between them, for every 16/15 by which their distance grows (away
//   from the user: zoom in) or shrinks; the first finger's press is not
//   made, or lets go if it was. The page neither scrolls nor zooms for
//   touches on the picture, nor makes mouse clicks of them.
// - Module.zoom(steps), for the page's own zoom buttons: the player's '+'
//   (steps > 0) or '-' key, typed |steps| times (8 at most).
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

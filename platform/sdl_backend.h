// The real window: zatplay's backend for the services of pc_services.h.
// Only sdl_backend.cpp includes SDL headers.
//
// How it behaves:
// - The display is opened by the first MouseDriverReset (or mode set): a
//   hidden, resizable 960 x 720 window. When that fails, MouseDriverReset
//   returns 0 and the reason goes to standard error. SDL's drivers that
//   show nothing (offscreen, dummy) are used only when SDL_VIDEODRIVER
//   names one; otherwise no display is no display. Mode 13h shows the
//   window (clearing the screen memory and loading the default VGA palette,
//   as the headless backend does); text mode hides it.
// - The screen memory is shown through the 256-entry palette, each 6-bit
//   component widened by VgaComponentTo8Bits (vga_default_palette.h),
//   scaled nearest-neighbour to the 4:3 shape (320 x 200 as 320 x 240) and
//   letterboxed in black. Alt+Enter toggles full screen and never reaches
//   the program.
// - Refresh: only when the screen memory, the palette or the window changed
//   since the last one; at once when the program starts to wait (a retrace
//   wait, a poll that finds nothing new), else inside the service calls at
//   most once per 70 Hz frame of the monotonic clock. The picture is drawn
//   straight into the window's own pixels, and only its rows that changed
//   (or that show a palette entry that changed) are drawn and handed on.
// - VgaWaitRetrace keeps an animation at 70 frames a second: a wait within
//   a frame of the last retrace met sleeps until the next frame (one frame,
//   1000000 / 70 us, after it); a later one (after waiting for input, or a
//   pass longer than a frame) meets a retrace at once, and the frames are
//   counted from there. It returns at once while the window is not shown.
//   BiosTickCount counts 18.2065 ticks a second from UseSdlBackend.
// - Mouse: window positions map back to the picture and are clamped to it;
//   the driver reports x = 2 * column, y = row. Presses and releases call
//   the installed handler for the events of its mask, as the headless
//   backend does, with the buttons and position of that moment. The system's
//   arrow is the pointer: over the picture it shows while the driver's
//   counter is 0; over the black bars it always shows.
// - Keyboard: printable ASCII as typed, Enter 13, Esc 27, Backspace 8,
//   Tab 9, each with its US scan code; arrows, Home, End, PgUp, PgDn, Ins,
//   Del and F1-F12 (and the keypad's cursor keys with Num Lock off) as
//   character 0 with their PC scan code; a 15-key type-ahead buffer as the
//   BIOS's. Other keys and combinations give nothing.
// - Window events are taken in every service call, at most once a
//   millisecond (and after every idle sleep), so presses reach the handler
//   within about a millisecond.
// - Waiting costs nothing: a poll that finds nothing new (MouseDriverState
//   unchanged since its previous call, BiosKeyWaiting false, BiosReadKey on
//   an empty buffer) sleeps until the window system has an event, at most
//   2 ms, or 20 ms once neither an input event nor a retrace wait came for
//   a quarter of a second; a program that only polls takes under 1% of a
//   core, and input still reaches it at once.
// - Closing the window ends the program at once with ExitProgram(0).
#pragma once

// Makes the SDL window backend the current one. The window opens when mode
// 13h is set, titled as given, and closes again in text mode. When no display
// can be had, MouseDriverReset reports no driver and the reason goes to
// standard error. Closing the window ends the program with exit code 0.
void UseSdlBackend(const char* windowTitle);

// For the tests and benchmarks of the backend itself.
unsigned long SdlBackendX11Window();  // the window's X11 id, 0 without one
bool SdlBackendWindowShown();         // mapped and not hidden
bool SdlBackendFullScreen();
bool SdlBackendPointerVisible();  // the system's arrow over the window
void SdlBackendSetWindowSize(int width, int height);
void SdlBackendRefreshNow();  // draws and presents the picture at once

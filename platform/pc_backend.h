// The table through which the services of pc_services.h reach the backend in
// use. Three backends fill one: the SDL window (sdl_backend.h), the scripted
// headless screen of the tests (headless_backend.h) and the browser page
// (web_backend.h); UseSdlBackend, UseHeadlessBackend and UseWebBackend
// install theirs. The code above pc_services.h never sees it.
//
// The screen, the palette and the retrace are each backend's own: the video
// members below are those services themselves. The backends that show
// true-colour pixels build them on pc_screen_core.h, which they share. The mouse driver, the
// keyboard and the timer behave alike everywhere, so pc_services.cpp writes
// them once, over the backend's driver model and key buffer, and calls the
// backend only through its hooks: to keep up with the moment, to learn the
// time, and to wait when the program finds nothing new.
//
// For every member: it is set (none is null); it is called on the program's
// one thread, from inside a service call; it may call the mouse handler
// (through DriverModelButton) as input arrives, but never a service.
#pragma once

#include <cstdint>

#include "pc_key_buffer.h"
#include "pc_mouse_model.h"
#include "pc_services.h"

struct PcBackend {
    // ---- Video: the services of the same name, as the backend provides them.

    // BiosSetVideoMode. Mode 13h clears the screen memory and loads the
    // default VGA palette (vga_default_palette.h), and shows the picture
    // where the backend has one; text mode hides it and leaves memory and
    // palette as they are.
    void (*setVideoMode)(std::uint8_t mode);
    // VgaMemory: the same 64000 bytes for the backend's whole life, written
    // by the program at any time and shown from there.
    std::uint8_t* (*vgaMemory)();
    // VgaSetDacEntry, with components of up to 8 bits of which only the low
    // 6 count; the new colour shows on the next displayed picture.
    void (*setDacEntry)(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // VgaWaitRetrace: returns at the start of a 70 Hz frame; what the
    // program drew before it is its picture.
    void (*waitRetrace)();
    // PlatformSetWindowTitle; may come before the window exists.
    void (*setWindowTitle)(const char* title);

    // ---- The driver's and the keyboard's state, the backend's own records
    // (living as long as the program), which its input feeds and the shared
    // services read and change.

    MouseDriverModel* mouse;
    PcKeyBuffer* keys;

    // ---- Hooks of the shared mouse, keyboard and timer services.

    // Called first by each of them: brings the backend up to the present.
    // Input that has arrived is applied to mouse and keys (a press calls the
    // handler now), and the picture goes out if one is due. Called in tight
    // loops, so it must cost little when nothing is due.
    void (*keepUp)();
    // The backend's clock in microseconds since it was made current; it
    // never goes back. BiosTickCount counts the BIOS ticks from it.
    std::uint64_t (*nowUs)();
    // Called by MouseDriverReset before keepUp: whether a mouse driver is
    // there. The backend may open its display here (the first reset opens
    // the window); when it says no, the reset returns 0 and leaves the
    // driver's state as it is.
    bool (*driverPresent)();
    // Called after every reset, show and hide, whether or not the driver's
    // counter changed: the backend shows its pointer while the counter is 0
    // and hides it otherwise, where it has one.
    void (*pointerChanged)();
    // A poll found nothing new: MouseDriverState reported what it reported
    // last time, or BiosKeyWaiting found no key. The program is spinning on
    // its polls, so this is where time passes: the backend may give the
    // processor away for a moment (input arriving may end that early) or
    // move its clock on. Input that came meanwhile is applied before it
    // returns; BiosKeyWaiting then looks at the buffer again.
    void (*pollFoundNothing)();
    // BiosReadKey found the buffer empty: called until a key is in it. The
    // backend waits for input, applies it and returns; when no key can come
    // any more it ends the program (or, headless, the test) rather than
    // return with nothing having changed for ever.
    void (*awaitKey)();
};

// The table must live as long as the program (a static of the backend).
void PcInstallBackend(const PcBackend& backend);

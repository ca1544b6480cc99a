// The PC services over the backend in use: the video services go straight
// to it; the mouse driver, the keyboard and the timer, alike on every
// backend, are written here once over its driver model, key buffer and
// hooks (pc_backend.h).
#include "pc_services.h"

#include <cstdio>
#include <cstdlib>

#include "pc_backend.h"
#include "pc_timing.h"

namespace {
// What function 0 returns when a driver is there.
constexpr std::uint16_t DRIVER_PRESENT = 0xFFFF;

const PcBackend* currentBackend = nullptr;

const PcBackend& Current() {
    if (currentBackend == nullptr) {
        // A programming error, not a run-time condition: say so and stop.
        std::fputs("PC services called before UseSdlBackend, UseHeadlessBackend or UseWebBackend\n", stderr);
        std::abort();
    }
    return *currentBackend;
}

// The backend, brought up to the present: what every mouse, keyboard and
// timer service does first.
const PcBackend& KeptUp() {
    const PcBackend& backend = Current();
    backend.keepUp();
    return backend;
}
}  // namespace

void PcInstallBackend(const PcBackend& backend) {
    currentBackend = &backend;
}

void BiosSetVideoMode(std::uint8_t mode) {
    Current().setVideoMode(mode);
}

std::uint8_t* VgaMemory() {
    return Current().vgaMemory();
}

void VgaSetDacEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    Current().setDacEntry(index, red, green, blue);
}

void VgaWaitRetrace() {
    Current().waitRetrace();
}

std::uint16_t MouseDriverReset() {
    const PcBackend& backend = Current();
    bool present = backend.driverPresent();
    backend.keepUp();
    if (!present) return 0;
    DriverModelReset(*backend.mouse);
    backend.pointerChanged();
    return DRIVER_PRESENT;
}

void MouseDriverShow() {
    const PcBackend& backend = KeptUp();
    DriverModelShow(*backend.mouse);
    backend.pointerChanged();
}

void MouseDriverHide() {
    const PcBackend& backend = KeptUp();
    DriverModelHide(*backend.mouse);
    backend.pointerChanged();
}

std::uint16_t MouseDriverState(std::uint16_t& x, std::uint16_t& y) {
    const PcBackend& backend = KeptUp();
    bool changed = false;
    std::uint16_t buttons = DriverModelReport(*backend.mouse, x, y, changed);
    if (!changed) backend.pollFoundNothing();
    return buttons;
}

void MouseDriverSwapHandler(MouseDriverHandler& handler, std::uint16_t& mask) {
    DriverModelSwapHandler(*KeptUp().mouse, handler, mask);
}

std::uint16_t BiosReadKey() {
    const PcBackend& backend = KeptUp();
    while (KeyBufferCount(*backend.keys) == 0) backend.awaitKey();
    return KeyBufferTake(*backend.keys);
}

bool BiosKeyWaiting() {
    const PcBackend& backend = KeptUp();
    if (KeyBufferCount(*backend.keys) != 0) return true;
    backend.pollFoundNothing();
    return KeyBufferCount(*backend.keys) != 0;
}

std::uint32_t BiosTickCount() {
    return BiosTicksAt(KeptUp().nowUs());
}

void PlatformSetWindowTitle(const char* title) {
    Current().setWindowTitle(title);
}

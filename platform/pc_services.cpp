#include "pc_services.h"

#include <cstdio>
#include <cstdlib>

#include "pc_backend.h"

namespace {
const PcBackend* currentBackend = nullptr;

const PcBackend& Current() {
    if (currentBackend == nullptr) {
        // A programming error, not a run-time condition: say so and stop.
        std::fputs("PC services called before UseSdlBackend or UseHeadlessBackend\n", stderr);
        std::abort();
    }
    return *currentBackend;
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
    return Current().mouseReset();
}

void MouseDriverShow() {
    Current().mouseShow();
}

void MouseDriverHide() {
    Current().mouseHide();
}

std::uint16_t MouseDriverState(std::uint16_t& x, std::uint16_t& y) {
    return Current().mouseState(x, y);
}

void MouseDriverSwapHandler(MouseDriverHandler& handler, std::uint16_t& mask) {
    Current().mouseSwapHandler(handler, mask);
}

std::uint16_t BiosReadKey() {
    return Current().readKey();
}

bool BiosKeyWaiting() {
    return Current().keyWaiting();
}

std::uint32_t BiosTickCount() {
    return Current().tickCount();
}

void PlatformSetWindowTitle(const char* title) {
    Current().setWindowTitle(title);
}

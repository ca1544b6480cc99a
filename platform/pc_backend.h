// The table through which the services of pc_services.h reach the backend in
// use. UseHeadlessBackend and UseSdlBackend install theirs; the code above
// pc_services.h never sees it.
#pragma once

#include <cstdint>

#include "pc_services.h"

struct PcBackend {
    void (*setVideoMode)(std::uint8_t mode);
    std::uint8_t* (*vgaMemory)();
    void (*setDacEntry)(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    void (*waitRetrace)();
    std::uint16_t (*mouseReset)();
    void (*mouseShow)();
    void (*mouseHide)();
    std::uint16_t (*mouseState)(std::uint16_t& x, std::uint16_t& y);
    void (*mouseSwapHandler)(MouseDriverHandler& handler, std::uint16_t& mask);
    std::uint16_t (*readKey)();
    bool (*keyWaiting)();
    std::uint32_t (*tickCount)();
    void (*setWindowTitle)(const char* title);
};

// The table must live as long as the program (a static of the backend).
void PcInstallBackend(const PcBackend& backend);

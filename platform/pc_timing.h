// The PC's two clocks in microseconds: the BIOS timer's 18.2065 ticks a
// second and the VGA's 70 frames a second.
#pragma once

#include <cstdint>

constexpr std::uint64_t VGA_FRAMES_PER_SECOND = 70;

inline std::uint32_t BiosTicksAt(std::uint64_t microseconds) {
    return static_cast<std::uint32_t>(microseconds * 182065 / 10000000000ULL);
}

// The first microsecond at which the BIOS timer shows the given tick count.
inline std::uint64_t BiosTickStart(std::uint64_t tick) {
    return (tick * 10000000000ULL + 182064) / 182065;
}

inline std::uint64_t VgaFrameStart(std::uint64_t frame) {
    return frame * 1000000 / VGA_FRAMES_PER_SECOND;
}

// The start of the first frame that begins after the given moment.
inline std::uint64_t VgaNextFrameStart(std::uint64_t microseconds) {
    std::uint64_t frame = microseconds * VGA_FRAMES_PER_SECOND / 1000000 + 1;
    while (VgaFrameStart(frame) <= microseconds) ++frame;
    return VgaFrameStart(frame);
}

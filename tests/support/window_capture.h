// Screenshots of one X window, as the window tests compare them with the
// headless backend's picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WindowImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3

    const std::uint8_t* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

// The window's content as the X server holds it (through ImageMagick's
// import); window is the X window id, in any form import takes.
bool CaptureWindow(const std::string& window, WindowImage& image);

/*
 * Runs ImageMagick's import through a shell and reads the binary PPM picture from its output.
 */
#include "window_capture.h"

#include <cstdio>

bool CaptureWindow(const std::string& window, WindowImage& image) {
    std::string command = "import -window " + window + " -depth 8 ppm:- 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return false;
    int maxValue = 0;
    // The fgetc takes the single whitespace byte between header and pixels; without it the colours
    // would shift by one byte.
    bool ok = std::fscanf(pipe, "P6 %d %d %d", &image.width, &image.height, &maxValue) == 3 && maxValue == 255 &&
              std::fgetc(pipe) != EOF;
    if (ok) {
        image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
        ok = std::fread(image.rgb.data(), 1, image.rgb.size(), pipe) == image.rgb.size();
    }
    pclose(pipe);
    return ok;
}

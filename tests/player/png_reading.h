// Indexed PNG files read back with libpng, for the tests of saved pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;  // width * height
    std::vector<std::uint8_t> palette;  // 8-bit red, green, blue per entry
};

// False when the file is not an 8-bit indexed PNG.
bool ReadIndexedPng(const std::string& path, IndexedImage& image);

// The headless screen's 6-bit palette entry as the 8-bit colour a saved
// picture shows.
std::vector<std::uint8_t> HeadlessColours(int entries);

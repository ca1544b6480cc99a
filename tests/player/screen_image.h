// Pictures of the screen for the player's tests: the 320 x 200 palette
// indices compared with checked-in golden images (binary PGM of the
// indices), and written as colour PPM files for a person to look at.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

constexpr int IMAGE_WIDTH = 320;
constexpr int IMAGE_HEIGHT = 200;

// The visible screen of the headless backend, one index per pixel.
std::string HeadlessScreenIndices();

bool ReadIndexImage(const std::string& path, std::string& indices);
void WriteIndexImage(const std::string& path, const std::string& indices);
// The picture through a palette of 256 6-bit (red, green, blue) entries.
void WriteColourImage(const std::string& path, const std::string& indices, const std::uint8_t* palette);

// Compares the headless screen with golden/<name>.pgm. With the environment
// variable ZAT_UPDATE_GOLDEN set it writes the golden image instead; either
// way the picture is also written as <name>.ppm into the test build folder.
testing::AssertionResult ScreenMatchesGolden(const std::string& name);

// The picture the player shows, as a record that can be saved: the screen's
// palette indices and the palette the DAC holds while it is shown. Saved
// pictures keep the screen's own 320 x 200 pixels or are enlarged, nearest
// neighbour, to the 4:3 shape a monitor gives mode 13h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen.h"
#include "vga_default_palette.h"

struct ScreenPicture {
    std::uint8_t pixels[SCREEN_BYTES];
    std::uint8_t palette[VGA_PALETTE_ENTRIES * 3];  // red, green, blue, 6-bit
};

// The DAC as the player leaves it: the mode's default palette, the player's
// 32 colours over entries 0 to 31, and entries 16 to 31 in the half of the
// blink that CyclePalette wrote last.
void ShownPalette(std::uint8_t (&palette)[VGA_PALETTE_ENTRIES * 3]);

// The visible screen (what the window shows) with ShownPalette.
void CaptureShownPicture(ScreenPicture& picture);

// Scale 0: the screen's 320 x 200 pixels; scale K from 1: K x 320 by K x 240.
constexpr int PICTURE_MAX_SCALE = 12;
struct PictureSize {
    int width;
    int height;
};
PictureSize ScaledPictureSize(int scale);
// Nearest neighbour: output pixel (x, y) shows screen pixel
// (x * 320 / width, y * 200 / height). out gets width * height indices.
void ScalePicture(const std::uint8_t* pixels, int scale, std::vector<std::uint8_t>& out);

// The highest palette index the pixels use, plus one (at least the player's 32).
int PaletteEntriesUsed(const std::uint8_t* pixels, std::size_t count);

// An indexed PNG of the picture at the scale; false with a reason in error.
bool WritePicturePng(const std::string& hostPath, const ScreenPicture& picture, int scale, std::string& error);
// The same PNG into memory.
bool EncodePicturePng(const ScreenPicture& picture, int scale, std::vector<std::uint8_t>& png, std::string& error);
